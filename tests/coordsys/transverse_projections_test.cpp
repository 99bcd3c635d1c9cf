// Transverse Mercator, Cassini and the oblique Mercator entries, against PROJ and the manual.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "coordsys/geodesy.h"
#include "coordsys/map_projection.h"
#include "tests/coordsys/proj_oracle.h"
#include "tests/coordsys/projection_check.h"
#include "tests/main/test_support.h"

namespace {

using coordsystest::AcrossTheMeridian;
using coordsystest::ExpectAgreesWithProj;
using coordsystest::ExpectFactorsAgreeWithProj;
using coordsystest::FactorCheck;
using coordsystest::FamilyCase;
using coordsystest::kGrs80A;
using coordsystest::kGrs80B;
using coordsystest::MakeSettings;
using coordsystest::PositionGrid;
using coordsystest::ProjAxes;
using coordsystest::ProjScale;

constexpr double kIntA = 6378388.0;
constexpr double kIntB = 6356911.946127947;

std::vector<FamilyCase> TransverseMercatorCases()
{
    const std::string grs80 = ProjAxes(kGrs80A, kGrs80B);
    return {
        {"utm-31", MakeSettings("TM", {3}, 0, 0, 500000, 0, 0.9996, kGrs80A, kGrs80B),
            "+proj=tmerc +approx +lon_0=3 +lat_0=0 +k_0=0.9996 +x_0=500000 +y_0=0 " + grs80,
            PositionGrid(0, 6, -80, 84, 20)},
        {"origin-latitude-49",
            MakeSettings("TM", {-2}, 0, 49, 400000, -100000, 0.9996012717, 6377563.396, 6356256.909),
            "+proj=tmerc +approx +lon_0=-2 +lat_0=49 +k_0=0.9996012717 +x_0=400000 +y_0=-100000 "
                + ProjAxes(6377563.396, 6356256.909),
            PositionGrid(-5, 1, 49, 61, 12)},
        {"across-the-date-line", MakeSettings("TM", {178}, 0, 0, 500000, 10000000, 0.9996, kIntA, kIntB),
            "+proj=tmerc +approx +lon_0=178 +k_0=0.9996 +x_0=500000 +y_0=10000000 " + ProjAxes(kIntA, kIntB),
            PositionGrid(175, 181, -50, 0, 12)},
        {"sphere", MakeSettings("TM", {10}, 0, 30, 1000, 2000, 0.9999, 6371000, 6371000),
            "+proj=tmerc +lon_0=10 +lat_0=30 +k_0=0.9999 +x_0=1000 +y_0=2000 +R=6371000",
            // Off the equator: PROJ's spherical y comes from an arccosine that loses a decimetre there.
            PositionGrid(-60, 80, -85, 85, 15)},
    };
}

TEST(TransverseMercator, AgreesWithProjBothWays)
{
    for (const FamilyCase& c : TransverseMercatorCases()) {
        ExpectAgreesWithProj(c);
    }
}

TEST(TransverseMercator, ScaleAndConvergenceAgreeWithProj)
{
    for (const FamilyCase& c : TransverseMercatorCases()) {
        FactorCheck check;
        // PROJ's factors are numerical derivatives: a few parts in a million off where the sphere's
        // scale reaches 2.
        check.tolerance = c.settings.a == c.settings.b ? 3e-6 : 1e-7;
        ExpectFactorsAgreeWithProj(c, check);
    }
}

constexpr double kClarke80A = 6378249.145;
constexpr double kClarke80B = 6356514.870;

// Far from the central meridian, where the series in the longitude difference part from the
// projection by metres: PROJ's exact transverse Mercator.
std::vector<FamilyCase> WideTransverseMercatorCases()
{
    return {
        {"thirty-degrees-either-side", MakeSettings("TM", {-8}, 0, 0, 500000, 0, 0.9996, kGrs80A, kGrs80B),
            "+proj=tmerc +lon_0=-8 +lat_0=0 +k_0=0.9996 +x_0=500000 +y_0=0 " + ProjAxes(kGrs80A, kGrs80B),
            PositionGrid(-38, 22, -80, 80, 16)},
        {"southern-origin-clarke-1880",
            MakeSettings("TM", {30}, 0, -20, 100000, 200000, 1, kClarke80A, kClarke80B),
            "+proj=tmerc +lon_0=30 +lat_0=-20 +k_0=1 +x_0=100000 +y_0=200000 "
                + ProjAxes(kClarke80A, kClarke80B),
            PositionGrid(0, 60, -80, 10, 12)},
        {"northern-origin-across-the-date-line", MakeSettings("TM", {178}, 0, 45, 0, 0, 0.9999, kIntA, kIntB),
            "+proj=tmerc +lon_0=178 +lat_0=45 +k_0=0.9999 " + ProjAxes(kIntA, kIntB),
            PositionGrid(158, 198, 20, 80, 10)},
    };
}

TEST(TransverseMercator, FarFromTheCentralMeridianAgreesWithExactProjBothWays)
{
    for (const FamilyCase& c : WideTransverseMercatorCases()) {
        ExpectAgreesWithProj(c);
    }
}

TEST(TransverseMercator, FarFromTheCentralMeridianScaleAndConvergenceAgreeWithExactProj)
{
    for (const FamilyCase& c : WideTransverseMercatorCases()) {
        ExpectFactorsAgreeWithProj(c, FactorCheck {});
    }
}

TEST(TransverseMercator, SeriesAndExactMeetWithinATenthOfAMillimetre)
{
    // The series in the longitude difference serve up to 3 degrees from the central meridian;
    // either side of that meridian grid, scale and grid north hardly move, and points on both
    // sides come back.
    int result = 1;
    for (const auto& [a, b] : {std::pair {kGrs80A, kGrs80B}, std::pair {kClarke80A, kClarke80B}}) {
        const CMapProjection projection(MakeSettings("TM", {10}, 0, 40, 500000, 0, 0.9996, a, b), result);
        ASSERT_EQ(result, 0);
        const CoordinateSystem& cs = projection.System();
        for (double lat = -89.0; lat <= 89.0; lat += 4.45) {
            for (const double side : {-1.0, 1.0}) {
                const CoordinatePair near {10 + side * (3 - 1e-11), lat}, far {10 + side * (3 + 1e-11), lat};
                SCOPED_TRACE(std::to_string(far[0]) + " " + std::to_string(lat));
                const CoordinatePair g1 = coordsystest::ForwardOf(projection, near);
                const CoordinatePair g2 = coordsystest::ForwardOf(projection, far);
                EXPECT_LT(std::hypot(g1[0] - g2[0], g1[1] - g2[1]), 1.2e-4);
                EXPECT_NEAR(
                    cs.operations.Scale(cs.derived, near), cs.operations.Scale(cs.derived, far), 1e-10);
                EXPECT_NEAR(cs.operations.Convergence(cs.derived, near),
                    cs.operations.Convergence(cs.derived, far), 1e-7);
                // A point within the jump of the seam may come back from its other side.
                for (const auto& [position, grid] : {std::pair {near, g1}, std::pair {far, g2}}) {
                    const CoordinatePair back = coordsystest::InverseOf(projection, grid);
                    EXPECT_NEAR(back[0], position[0], 2e-9);
                    EXPECT_NEAR(back[1], position[1], 2e-9);
                }
            }
        }
    }
}

TEST(TransverseMercator, InverseReturnsEveryPositionOfTheForward)
{
    // One pass of the series' inverse within 3 degrees of the central meridian, Krueger's beyond
    // (refined on the forward only far out). Within the series' reach the round trip keeps the
    // forward's own departure from the projection (a tenth of a millimetre at 3 degrees, see
    // below for the inverse's); beyond it a micrometre, also near the poles far from the central
    // meridian, where the series' inverse diverges.
    int result = 1;
    for (const auto& [a, b] : {std::pair {kGrs80A, kGrs80B}, std::pair {kClarke80A, kClarke80B}}) {
        const CMapProjection projection(MakeSettings("TM", {10}, 0, 40, 500000, 0, 0.9996, a, b), result);
        ASSERT_EQ(result, 0);
        for (const double dlon : {0.0, 1e-3, 1.0, 2.5, 2.99, 3.01, 4.0, 8.0, 15.0, 25.0, 35.0, 50.0, 70.0}) {
            for (const double side : {-1.0, 1.0}) {
                for (double lat = -89.999; lat <= 89.999; lat += 89.999 / 36) {
                    const CoordinatePair position {10 + side * dlon, lat};
                    const CoordinatePair back
                        = coordsystest::InverseOf(projection, coordsystest::ForwardOf(projection, position));
                    coordsystest::ExpectSamePosition(back, position, dlon <= 3 ? 1e-4 : 1e-6,
                        "at " + std::to_string(position[0]) + " " + std::to_string(position[1]));
                }
            }
        }
    }
}

TEST(TransverseMercator, SeriesInverseIsWithinAHundredthOfAMillimetreOfTheExactInverse)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    // Grid points up to 3 degrees from the central meridian at the equator (320 km) from pole to
    // pole, against PROJ's exact inverse.
    int result = 1;
    const CMapProjection projection(
        MakeSettings("TM", {10}, 0, 0, 500000, 0, 0.9996, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    std::vector<CoordinatePair> grid;
    for (double x = 500000 - 320000; x <= 500000 + 320000; x += 16000) {
        for (double y = -9900000; y <= 9900000; y += 450000) {
            grid.push_back({x, y});
        }
    }
    const std::vector<CoordinatePair> exact = coordsystest::RunProj(
        "+proj=tmerc +lon_0=10 +k_0=0.9996 +x_0=500000 " + ProjAxes(kGrs80A, kGrs80B), grid, true);
    ASSERT_EQ(exact.size(), grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
        coordsystest::ExpectSamePosition(coordsystest::InverseOf(projection, grid[i]), exact[i], 1e-5,
            "at " + std::to_string(grid[i][0]) + " " + std::to_string(grid[i][1]));
    }
}

TEST(TransverseMercator, ManualValues)
{
    // The manual's worked example: Clarke 1866, central meridian 75 W, k0 = 0.9996.
    int result = 1;
    const CMapProjection clarke(MakeSettings("TM", {-75}, 0, 0, 0, 0, 0.9996, 6378206.4, 6356583.8), result);
    ASSERT_EQ(result, 0);
    const CoordinatePair grid = coordsystest::ForwardOf(clarke, {-73.5, 40.5});
    EXPECT_NEAR(grid[0], 127106.5, 0.05);
    EXPECT_NEAR(grid[1], 4484124.4, 0.05);
    const CoordinateSystem& cs = clarke.System();
    EXPECT_NEAR(cs.operations.Scale(cs.derived, {-73.5, 40.5}), 0.9997989, 1e-7);

    const CMapProjection utm(MakeSettings("TM", {3}, 0, 0, 500000, 0, 0.9996, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    const CoordinatePair origin = coordsystest::ForwardOf(utm, {3, 0});
    EXPECT_NEAR(origin[0], 500000.0, 1e-9);
    EXPECT_NEAR(origin[1], 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(utm.System().operations.Scale(utm.System().derived, {3, 0}), 0.9996);
    EXPECT_EQ(utm.System().operations.Convergence(utm.System().derived, {3, 0}), 0.0);

    const CMapProjection unit(MakeSettings("TM", {0}, 0, 0, 0, 0, 1, 1, 1), result);
    ASSERT_EQ(result, 0);
    const CoordinatePair one = coordsystest::ForwardOf(unit, {1, 0});
    EXPECT_NEAR(one[0], std::atanh(std::sin(kPi / 180)), 1e-15);
    EXPECT_NEAR(one[1], 0.0, 1e-15);
}

TEST(TransverseMercator, SphereKeepsTheFarHemisphereApart)
{
    // 120 degrees from the central meridian lies beyond the pole of the central great circle,
    // north of the near side's image of the same latitude.
    int result = 1;
    const CMapProjection sphere(MakeSettings("TM", {0}, 0, 0, 0, 0, 1, 1, 1), result);
    ASSERT_EQ(result, 0);
    const CoordinatePair far = coordsystest::ForwardOf(sphere, {120, 30});
    const CoordinatePair near = coordsystest::ForwardOf(sphere, {60, 30});
    EXPECT_NEAR(far[0], near[0], 1e-12);
    EXPECT_NEAR(far[1], kPi - near[1], 1e-12);
    const CoordinatePair back = coordsystest::InverseOf(sphere, far);
    EXPECT_NEAR(back[0], 120.0, 1e-9);
    EXPECT_NEAR(back[1], 30.0, 1e-9);
}

TEST(TransverseMercator, ZeroScaleReductionIsRefused)
{
    int result = 0;
    const CMapProjection projection(MakeSettings("TM", {3}, 0, 0, 0, 0, 0, kGrs80A, kGrs80B), result);
    EXPECT_EQ(result, -2);
}

std::vector<FamilyCase> CassiniCases()
{
    return {
        {"soldner-berlin",
            MakeSettings("CASSINI", {13.5}, 0, 52.4, 40000, 10000, 1, 6377397.155, 6356078.963),
            "+proj=cass +lon_0=13.5 +lat_0=52.4 +x_0=40000 +y_0=10000 " + ProjAxes(6377397.155, 6356078.963),
            PositionGrid(12.25, 14.75, 47, 60, 10)},
        {"southern-grs80", MakeSettings("CASSINI", {-60}, 0, -35, 0, 0, 1, kGrs80A, kGrs80B),
            "+proj=cass +lon_0=-60 +lat_0=-35 " + ProjAxes(kGrs80A, kGrs80B),
            PositionGrid(-61.25, -58.75, -80, 0, 16)},
        {"sphere", MakeSettings("CASSINI", {20}, 0, 10, 500, 600, 1, 6371000, 6371000),
            "+proj=cass +lon_0=20 +lat_0=10 +x_0=500 +y_0=600 +R=6371000",
            PositionGrid(-60, 100, -80, 80, 16)},
    };
}

TEST(Cassini, AgreesWithProjBothWays)
{
    for (const FamilyCase& c : CassiniCases()) {
        ExpectAgreesWithProj(c);
    }
}

TEST(Cassini, ScalesAndGridNorthAgreeWithProj)
{
    // The scale along the central meridian's direction is Tissot's largest axis (PROJ's areal
    // scale, as the smallest is 1); grid north comes from PROJ's own inverse.
    FactorCheck check;
    check.scale = ProjScale::s;
    check.parallelScale = ProjScale::minScale;
    check.meridianScale = ProjScale::s;
    check.tolerance = 2e-7;
    check.convergence = FactorCheck::Convergence::gridNorth;
    for (const FamilyCase& c : CassiniCases()) {
        ExpectFactorsAgreeWithProj(c, check);
    }
}

TEST(Cassini, ParallelScaleIsOneAndTheCentralMeridianTrue)
{
    int result = 1;
    const CMapProjection projection(
        MakeSettings("CASSINI", {13.5}, 0, 52.4, 0, 0, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    const CoordinateSystem& cs = projection.System();
    for (double lat : {-90.0, -30.0, 0.0, 52.4, 89.0, 90.0}) {
        EXPECT_EQ(cs.operations.ParallelScale(cs.derived, {14.0, lat}), 1.0);
        EXPECT_DOUBLE_EQ(cs.operations.MeridianScale(cs.derived, {13.5, lat}), 1.0);
    }
    // The pole lies on the central meridian.
    const CoordinatePair pole = coordsystest::ForwardOf(projection, {40.0, 90.0});
    EXPECT_NEAR(pole[0], 0.0, 1e-9);
}

constexpr double kClarke66A = 6378206.4;
constexpr double kClarke66B = 6356583.8;

constexpr double kBesselA = 6377397.155;
constexpr double kBesselB = 6356078.962818189;

std::vector<FamilyCase> ObliqueMercatorCases()
{
    const std::string clarke = ProjAxes(kClarke66A, kClarke66B);
    const std::string grs80 = ProjAxes(kGrs80A, kGrs80B);
    return {
        {"alaska-zone-1",
            MakeSettings("HOM-AZ", {-133.6666667, 57, -36.8698976458}, 0, 0, 5000000, -5000000, 0.9999,
                kClarke66A, kClarke66B),
            "+proj=omerc +lonc=-133.6666667 +lat_0=57 +alpha=-36.8698976458 +k_0=0.9999 +no_uoff "
            "+x_0=5000000 "
            "+y_0=-5000000 "
                + clarke,
            PositionGrid(-141, -129, 52, 62, 12)},
        {"southern-centre",
            MakeSettings("HOM-AZ", {150, -30, 120}, 0, 0, 100000, 200000, 0.9996, kGrs80A, kGrs80B),
            "+proj=omerc +lonc=150 +lat_0=-30 +alpha=120 +k_0=0.9996 +no_uoff +x_0=100000 +y_0=200000 "
                + grs80,
            PositionGrid(140, 160, -40, -20, 10)},
        {"centre-skew", MakeSettings("HOM-AZ-SKEW", {10, 47, 60}, 0, 0, 777, 888, 1, kGrs80A, kGrs80B),
            "+proj=omerc +lonc=10 +lat_0=47 +alpha=60 +no_uoff +no_rot +x_0=0 +y_0=0 " + grs80,
            PositionGrid(0, 20, 40, 54, 10)},
        {"two-points-skew",
            MakeSettings("HOM-2PT-SKEW", {-110, 40, -95, 50}, 0, 40, 0, 0, 0.9996, kClarke66A, kClarke66B),
            "+proj=omerc +lon_1=-110 +lat_1=40 +lon_2=-95 +lat_2=50 +lat_0=40 +k_0=0.9996 +no_rot +x_0=0 "
            "+y_0=0 "
                + clarke,
            PositionGrid(-115, -90, 35, 55, 10)},
        {"two-points-across-the-date-line",
            MakeSettings("HOM-2PT-SKEW", {175, -35, -170, -45}, 0, -40, 0, 0, 1, kGrs80A, kGrs80B),
            "+proj=omerc +lon_1=175 +lat_1=-35 +lon_2=-170 +lat_2=-45 +lat_0=-40 +no_rot +x_0=0 +y_0=0 "
                + grs80,
            PositionGrid(170, 195, -50, -30, 10)},
        // An azimuth of 90 degrees, where the central line's node lies a quarter of the aposphere
        // from the centre and the cosine in the forward's arctangent vanishes on the centre's
        // meridian: positions a metre either side of it. PROJ's double projection of the same
        // grid serves, its false easting the centre's u (A / B pi / 2 with the natural origin).
        {"azimuth-90-across-the-centres-meridian",
            MakeSettings("HOM-AZ", {7.439583333333333, 46.95240555555556, 90}, 0, 0, -10019820.590750868, 0,
                1, kBesselA, kBesselB),
            "+proj=somerc +lat_0=46.95240555555556 +lon_0=7.439583333333333 +k_0=1 +x_0=0 +y_0=0 "
                + ProjAxes(kBesselA, kBesselB),
            AcrossTheMeridian(7.439583333333333, {45.8, 46.95240555555556, 47.8})},
        {"sphere-centre", MakeSettings("HOM-AZ", {-100, 45, 30}, 0, 0, 0, 0, 1, 6371000, 6371000),
            "+proj=omerc +lonc=-100 +lat_0=45 +alpha=30 +no_uoff +R=6371000",
            PositionGrid(-115, -85, 30, 60, 10)},
        {"sphere-two-points-south-east",
            MakeSettings("HOM-2PT-SKEW", {-110, 40, -95, 30}, 0, 0, 0, 0, 1, 6371000, 6371000),
            "+proj=omerc +lon_1=-110 +lat_1=40 +lon_2=-95 +lat_2=30 +lat_0=0 +no_rot +x_0=0 +y_0=0 "
            "+R=6371000",
            PositionGrid(-120, -85, 20, 50, 10)},
    };
}

TEST(ObliqueMercator, AgreesWithProjBothWays)
{
    for (const FamilyCase& c : ObliqueMercatorCases()) {
        ExpectAgreesWithProj(c);
    }
}

TEST(ObliqueMercator, ScaleAndConvergenceAgreeWithProj)
{
    for (const FamilyCase& c : ObliqueMercatorCases()) {
        FactorCheck check;
        check.tolerance = 3e-7;
        if (c.settings.projectionKey.ends_with("-SKEW")) {
            // PROJ gives no factors for many positions of its unrotated grid, and its meridian
            // convergence assumes a right-handed frame, which (u, v) is not: compare the scale on
            // the rectified entries and grid north through PROJ's forward and inverse.
            check.scale = check.parallelScale = check.meridianScale = ProjScale::none;
            check.convergence = FactorCheck::Convergence::gridNorth;
        }
        ExpectFactorsAgreeWithProj(c, check);
    }
}

TEST(ObliqueMercator, TwoPointsRectifiedIsTheSkewGridTurnedToTheCentralLine)
{
    // PROJ's two-point form always moves u to the centre at the origin latitude; ours keeps the
    // natural origin, so the two grids differ by one shift along the central line.
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    const std::vector<CoordinatePair> positions = PositionGrid(-115, -90, 35, 55, 8);
    int result = 1;
    const CMapProjection ours(
        MakeSettings("HOM-2PT", {-110, 40, -95, 50}, 0, 40, 300, 400, 0.9996, kClarke66A, kClarke66B),
        result);
    ASSERT_EQ(result, 0);
    const std::vector<CoordinatePair> theirs = coordsystest::RunProj(
        "+proj=omerc +lon_1=-110 +lat_1=40 +lon_2=-95 +lat_2=50 +lat_0=40 +k_0=0.9996 +x_0=300 +y_0=400 "
            + ProjAxes(kClarke66A, kClarke66B),
        positions, false);
    ASSERT_EQ(theirs.size(), positions.size());
    const CoordinatePair first = coordsystest::ForwardOf(ours, positions[0]);
    const double shiftX = first[0] - theirs[0][0], shiftY = first[1] - theirs[0][1];
    // The shift lies along the central line: x / y = tan(alphac).
    const double alphac = std::atan2(shiftX, shiftY);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const CoordinatePair grid = coordsystest::ForwardOf(ours, positions[i]);
        EXPECT_NEAR(grid[0] - theirs[i][0], shiftX, 1e-3) << i;
        EXPECT_NEAR(grid[1] - theirs[i][1], shiftY, 1e-3) << i;
        const CoordinatePair back = coordsystest::InverseOf(ours, grid);
        EXPECT_NEAR(back[0], positions[i][0], 1e-9);
        EXPECT_NEAR(back[1], positions[i][1], 1e-9);
    }
    // Grid north at the first point turns with the same angle as PROJ's rectified grid.
    const CoordinateSystem& cs = ours.System();
    const std::vector<coordsystest::ProjFactors> factors = coordsystest::RunProjFactors(
        "+proj=omerc +lon_1=-110 +lat_1=40 +lon_2=-95 +lat_2=50 +lat_0=40 +k_0=0.9996 "
            + ProjAxes(kClarke66A, kClarke66B),
        {positions[3]});
    ASSERT_EQ(factors.size(), 1u);
    EXPECT_NEAR(cs.operations.Convergence(cs.derived, positions[3]), factors[0].convergence, 5e-6);
    EXPECT_GT(std::fabs(alphac), 0.1);
}

TEST(ObliqueMercator, SkewGridHasNoFalseOrigin)
{
    int result = 1;
    const CMapProjection skew(
        MakeSettings("HOM-AZ-SKEW", {10, 47, 60}, 0, 0, 777, 888, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    const CMapProjection plain(
        MakeSettings("HOM-AZ-SKEW", {10, 47, 60}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    const CoordinatePair a = coordsystest::ForwardOf(skew, {12, 48});
    const CoordinatePair b = coordsystest::ForwardOf(plain, {12, 48});
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
    const CoordinatePair back = coordsystest::InverseOf(skew, a);
    EXPECT_NEAR(back[0], 12.0, 1e-9);
    EXPECT_NEAR(back[1], 48.0, 1e-9);
}

TEST(ObliqueMercator, PoleOfTheCentralLineGivesTheLimitValue)
{
    // On a sphere with the central line along the meridian 0, the equator 90 degrees away is the
    // line's pole: U reaches 1 and v takes the limit value.
    int result = 1;
    const CMapProjection projection(MakeSettings("HOM-AZ-SKEW", {0, 0, 0}, 0, 0, 0, 0, 1, 1, 1), result);
    ASSERT_EQ(result, 0);
    const CoordinateSystem& cs = projection.System();
    CoordinatePair out {};
    cs.operations.Forward(cs.derived, out, {90, 0});
    EXPECT_EQ(std::fabs(out[1]), 1e37);
    // Inverse at a geographic pole of the line's own sphere gives the pole and the central longitude.
    cs.operations.Inverse(cs.derived, out, {kPi / 2, 0});
    EXPECT_NEAR(out[1], 90.0, 1e-9);
}

TEST(ObliqueMercator, UnusableCentralLinesAreRefused)
{
    int result = 0;
    // The equator as the central line is the plain Mercator: no oblique aposphere exists.
    const CMapProjection equator(MakeSettings("HOM-AZ", {0, 0, 90}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B), result);
    EXPECT_EQ(result, -2);
    const CMapProjection noScale(
        MakeSettings("HOM-AZ", {0, 45, 30}, 0, 0, 0, 0, 0, kGrs80A, kGrs80B), result);
    EXPECT_EQ(result, -2);
}

TEST(Cassini, BeyondTheSeriesTheGeodesicsOfItsDefinition)
{
    // Built by PROJ's geod alone: from a foot on the central meridian a geodesic leaves due east
    // (or, past the pole, due west along the opposite meridian); the position it reaches has
    // x = its length and y = the foot's meridian arc less the origin's.
    REQUIRE_ORACLE(testsupport::HaveProgram("geod"), "PROJ's geod (proj-bin)");
    const std::string axes = ProjAxes(kGrs80A, kGrs80B);
    const auto geod = [&](const std::string& options, const std::string& line) {
        std::string out;
        testsupport::RunCommand("echo '" + line + "' | geod " + options + " -f %.12f -F %.6f " + axes, &out);
        std::istringstream fields(out);
        std::vector<double> v;
        for (std::string field; fields >> field;) {
            v.push_back(testsupport::ReadCNumber(field));
        }
        // Both directions answer with three numbers a line; anything else is no answer.
        if (v.size() != 3) {
            ADD_FAILURE() << "geod " << options << " gave no answer to " << line << ": " << out;
            v.resize(3, NAN);
        }
        return v;
    };
    const double lon0 = 20, lat0 = 10;
    const double m0 = geod("-I", "0 20 10 20")[2];
    const double mp = geod("-I", "0 20 90 20")[2];
    int result = 1;
    const CMapProjection world(
        MakeSettings("CASSINI", {lon0}, 0, lat0, 1000, 2000, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    struct Case {
        double foot, distance;
        bool far, west;
    };
    for (const Case& k :
        {Case {30, 2500000, false, false}, Case {-50, 900000, false, true}, Case {70, 3000000, true, false},
            Case {-5, 6000000, true, true}, Case {0.5, 8000000, false, false}}) {
        const std::string footLon = k.far ? "200" : "20";
        // Far side: heading west along the opposite meridian goes east on the map.
        const double azimuth = (k.west != k.far) ? 270 : 90;
        const std::vector<double> p
            = geod("", testsupport::FormatInC("%f %s %f %f", k.foot, footLon.c_str(), azimuth, k.distance));
        ASSERT_GE(p.size(), 2u);
        const CoordinatePair position {p[1], p[0]};
        const double arc = std::copysign(geod("-I", testsupport::FormatInC("0 20 %f 20", k.foot))[2], k.foot);
        const double y = k.far ? std::copysign(2 * mp, k.foot) - arc : arc;
        const CoordinatePair grid = coordsystest::ForwardOf(world, position);
        SCOPED_TRACE(std::to_string(k.foot) + " " + std::to_string(k.distance));
        EXPECT_NEAR(grid[0], 1000 + (k.west ? -k.distance : k.distance), 1e-3);
        EXPECT_NEAR(grid[1], 2000 + y - m0, 1e-3);
        const CoordinatePair back = coordsystest::InverseOf(world, grid);
        EXPECT_NEAR(coordsystest::LongitudeDelta(back[0], position[0]), 0.0, 1e-8);
        EXPECT_NEAR(back[1], position[1], 1e-8);
    }
}

} // namespace

namespace {

TEST(Cassini, WorldWideRoundTripsNearItsAwkwardPointsAndRefusesGridOffTheMap)
{
    // Beside the series' seam, the quarter meridians (where the central meridian's perpendicular
    // geodesics crowd together), the poles and the opposite meridian.
    int result = 1;
    for (const double b : {kGrs80B, kGrs80A}) {
        const CMapProjection world(MakeSettings("CASSINI", {0}, 0, 0, 0, 0, 1, kGrs80A, b), result);
        ASSERT_EQ(result, 0);
        for (const CoordinatePair& p :
            {CoordinatePair {1.5000001, 40}, CoordinatePair {-89.99, 0.01}, CoordinatePair {89.99, -0.01},
                CoordinatePair {90.01, 0.01}, CoordinatePair {-90, 45}, CoordinatePair {135, 89.999},
                CoordinatePair {179.999999, -30}, CoordinatePair {180, 60}, CoordinatePair {-120, -89.9}}) {
            SCOPED_TRACE(std::to_string(p[0]) + " " + std::to_string(p[1]) + " b " + std::to_string(b));
            double x = 0, y = 0, lat = 0, lon = 0;
            ASSERT_EQ(world.Forward(p[1], p[0], x, y), 0);
            ASSERT_EQ(world.Inverse(x, y, lat, lon), 0);
            EXPECT_NEAR(lat, p[1], 1e-9);
            EXPECT_NEAR(coordsystest::LongitudeDelta(lon, p[0]), 0.0, 1e-9);
        }
        double lat = 0, lon = 0;
        // The map is a band a quarter of the equator wide on either side, two meridians long.
        EXPECT_EQ(world.Inverse(1.01e7, 0, lat, lon), -2);
        EXPECT_EQ(world.Inverse(-1.2e7, 3e6, lat, lon), -2);
        EXPECT_EQ(world.Inverse(0, 4.1e7, lat, lon), -2);
        EXPECT_EQ(world.Forward(NAN, 10, lon, lat), -2);
        EXPECT_EQ(world.Inverse(NAN, 10, lat, lon), -2);
    }
}

} // namespace
