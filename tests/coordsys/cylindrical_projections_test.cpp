// The geographic pseudo projection and the three cylindrical families, against PROJ and the
// manual's values.
#include <gtest/gtest.h>

#include <cmath>

#include "coordsys/geodesy.h"
#include "coordsys/map_projection.h"
#include "coordsys/projection_rules.h"
#include "tests/coordsys/proj_oracle.h"
#include "tests/main/test_support.h"

namespace {

using coordsystest::kGrs80A;
using coordsystest::kGrs80B;
using coordsystest::MakeSettings;

// Checks the geographic pseudo projection and the Mercator, Miller and equidistant cylindrical
// families against PROJ and against values worked out by formula. Each oracle case describes one
// projection twice, as settings for CMapProjection and as PROJ arguments, with the range of
// degrees to sample. Forward results are compared first, then the same grid points go through both
// inverses and must also lead back to the starting positions. The later tests cover poles, scales
// and convergence, and the numerical rules are measured against Mercator's formulas.
struct OracleCase {
    const char* name;
    CProjectionSettings settings;
    std::string proj;
    double lonMin, lonMax, latMin, latMax;
};

// Nine decimals pass the axes, given in metres, to PROJ to the nanometre, far below the tolerances
// used here.
std::string Axes(double a, double b)
{
    return testsupport::FormatInC("+a=%.9f +b=%.9f", a, b);
}

// The parameter list differs by family: MERCATOR takes central meridian and true-scale latitude,
// MILLER only the meridian, EQUIRECT only the standard parallel, with its meridian in the origin.
// Miller and equirectangular work on a sphere of radius a, so PROJ gets +R=6378137 even where the
// settings hold both GRS80 axes. Longitudes stay within 180 degrees of the central meridian, for
// example -60 - 179 = -239 to -60 + 179 = 119. Latitudes stop at 85 or below for Mercator, which
// has no value at the poles.
std::vector<OracleCase> OracleCases()
{
    const std::string grs80 = Axes(kGrs80A, kGrs80B);
    const std::string sphere = "+R=6371000";
    return {
        {"mercator-equator", MakeSettings("MERCATOR", {10, 0}, 0, 0, 500000, 200000, 1, kGrs80A, kGrs80B),
            "+proj=merc +lon_0=10 +lat_ts=0 +x_0=500000 +y_0=200000 " + grs80, -169, 189, -85, 85},
        {"mercator-true-scale-40s",
            MakeSettings("MERCATOR", {-60, -40}, 0, 0, 0, 0, 1, 6378388.0, 6356911.946127947),
            "+proj=merc +lon_0=-60 +lat_ts=-40 +a=6378388 +b=6356911.946127947", -239, 119, -80, 80},
        {"mercator-sphere", MakeSettings("MERCATOR", {0, 30}, 0, 0, 0, 0, 1, 6371000, 6371000),
            "+proj=merc +lon_0=0 +lat_ts=30 " + sphere, -179, 179, -85, 85},
        {"miller", MakeSettings("MILLER", {0}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B),
            "+proj=mill +R=6378137 +lon_0=0", -179.5, 179.5, -90, 90},
        {"miller-shifted", MakeSettings("MILLER", {25}, 0, 0, 1000, -2000, 1, 6371000, 6371000),
            "+proj=mill +R=6371000 +lon_0=25 +x_0=1000 +y_0=-2000", -150, 200, -89, 89},
        {"equirect", MakeSettings("EQUIRECT", {0}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B),
            "+proj=eqc +R=6378137 +lat_ts=0 +lat_0=0 +lon_0=0", -179.5, 179.5, -90, 90},
        {"equirect-standard-parallel",
            MakeSettings("EQUIRECT", {45}, -100, 30, 300, 400, 1, 6371000, 6371000),
            "+proj=eqc +R=6371000 +lat_ts=45 +lat_0=30 +lon_0=-100 +x_0=300 +y_0=400", -279, 79, -90, 90},
    };
}

TEST(CylindricalProjections, AgreeWithProjBothWays)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    for (const OracleCase& c : OracleCases()) {
        int result = 1;
        const CMapProjection projection(c.settings, result);
        ASSERT_EQ(result, 0) << c.name;
        const std::vector<CoordinatePair> positions
            = coordsystest::PositionGrid(c.lonMin, c.lonMax, c.latMin, c.latMax, 24);
        std::vector<CoordinatePair> grid;
        for (const CoordinatePair& p : positions) {
            double x = 0, y = 0;
            // Positions hold longitude first, Forward takes latitude first. A failure has to end
            // the test here, because grid and positions are matched by index below.
            ASSERT_EQ(projection.Forward(p[1], p[0], x, y), 0) << c.name << " " << p[0] << " " << p[1];
            grid.push_back({x, y});
        }
        const std::vector<CoordinatePair> expected = coordsystest::RunProj(c.proj, positions, false);
        // The sizes must agree before the loop indexes both; a line that PROJ left out would shift
        // all later points.
        ASSERT_EQ(expected.size(), positions.size()) << c.name;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            // The tolerance is one millimetre.
            EXPECT_NEAR(grid[i][0], expected[i][0], 1e-3)
                << c.name << " at " << positions[i][0] << " " << positions[i][1];
            EXPECT_NEAR(grid[i][1], expected[i][1], 1e-3)
                << c.name << " at " << positions[i][0] << " " << positions[i][1];
        }
        // PROJ inverts our grid and not its own, so both inverses start from identical
        // coordinates.
        const std::vector<CoordinatePair> back = coordsystest::RunProj(c.proj, grid, true);
        ASSERT_EQ(back.size(), grid.size()) << c.name;
        for (std::size_t i = 0; i < grid.size(); ++i) {
            double lat = 0, lon = 0;
            ASSERT_EQ(projection.Inverse(grid[i][0], grid[i][1], lat, lon), 0) << c.name;
            CoordinatePair theirs = back[i];
            // Some cases run past 180 degrees, down to -279, so PROJ's answer and the starting
            // position are both brought to the normal range before comparing.
            NormalizeGeographicPoint(theirs);
            CoordinatePair original = positions[i];
            NormalizeGeographicPoint(original);
            // The remainder lies between -180 and 180, so longitudes a full turn apart count as
            // equal: 180 against -180 gives 0, not 360.
            const double dlon = std::remainder(lon - theirs[0], 360.0);
            // At a pole every longitude names the same place, so only the latitude is compared
            // there.
            const bool pole = std::fabs(lat) > 90 - 1e-9;
            if (!pole) {
                EXPECT_NEAR(dlon, 0.0, 1e-8) << c.name << " at " << grid[i][0] << " " << grid[i][1];
                EXPECT_NEAR(std::remainder(lon - original[0], 360.0), 0.0, 1e-9) << c.name;
            }
            // 1e-8 degrees is about 1 mm on the ground. Our own round trip is held to a tenth of
            // that.
            EXPECT_NEAR(lat, theirs[1], 1e-8) << c.name;
            EXPECT_NEAR(lat, original[1], 1e-9) << c.name;
        }
    }
}

TEST(Geographic, OffsetsFromTheOrigin)
{
    // The offsets 123 and 456 do not enter the result: longitude 12 gives 12 - 10 = 2 and latitude
    // 51 gives 51 - 50 = 1.
    CProjectionSettings s = MakeSettings("GEO", {}, 10, 50, 123, 456, 1, kGrs80A, kGrs80B);
    int result = 1;
    const CMapProjection projection(s, result);
    ASSERT_EQ(result, 0);
    double x = 0, y = 0, lat = 0, lon = 0;
    ASSERT_EQ(projection.Forward(51, 12, x, y), 0);
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_DOUBLE_EQ(y, 1.0);
    ASSERT_EQ(projection.Inverse(x, y, lat, lon), 0);
    EXPECT_DOUBLE_EQ(lon, 12.0);
    EXPECT_DOUBLE_EQ(lat, 51.0);
    EXPECT_EQ(projection.System().operations.Scale(projection.System().derived, {12, 51}), 1.0);
}

TEST(Mercator, ManualValues)
{
    CProjectionSettings unit = MakeSettings("MERCATOR", {0, 0}, 0, 0, 0, 0, 1, 1, 1);
    int result = 1;
    const CMapProjection sphere(unit, result);
    ASSERT_EQ(result, 0);
    double x = 0, y = 0;
    ASSERT_EQ(sphere.Forward(45, 0, x, y), 0);
    // On the unit sphere y is ln(tan(45 + 45 / 2 degrees)) = ln(1 + sqrt(2)) = 0.8813736.
    EXPECT_NEAR(y, 0.8813736, 1e-7);
    const CoordinateSystem& cs = sphere.System();
    // The scale on a sphere is 1 / cos(latitude), which is 2 at 60 degrees.
    EXPECT_NEAR(cs.operations.Scale(cs.derived, {0, 60}), 2.0, 1e-12);
    EXPECT_EQ(cs.operations.Convergence(cs.derived, {0, 60}), 0.0);

    CProjectionSettings grs80 = MakeSettings("MERCATOR", {0, 0}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B);
    // This factor multiplies the projected metres, so 3 degrees come out as 333958.4724 * 0.5 =
    // 166979.2362.
    grs80.combinedScale = 0.5;
    const CMapProjection ellipsoid(grs80, result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(ellipsoid.Forward(0, 3, x, y), 0);
    EXPECT_NEAR(x, 333958.4724 * 0.5, 1e-4);
    EXPECT_EQ(y, 0.0);
}

TEST(Mercator, PolesGiveNoResult)
{
    int result = 1;
    const CMapProjection projection(
        MakeSettings("MERCATOR", {0, 0}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    double x = 0, y = 0;
    // The pole lies at infinity in Mercator, so Forward returns -2 instead of a huge y. Latitude
    // 89 is still projected.
    EXPECT_EQ(projection.Forward(90, 0, x, y), -2);
    EXPECT_EQ(projection.Forward(-90, 0, x, y), -2);
    EXPECT_EQ(projection.Forward(89, 0, x, y), 0);
}

TEST(Miller, EquatorPoleAndScales)
{
    int result = 1;
    const CMapProjection projection(MakeSettings("MILLER", {0}, 0, 0, 0, 0, 1, 2.0, 2.0), result);
    ASSERT_EQ(result, 0);
    double x = 0, y = 0;
    ASSERT_EQ(projection.Forward(0, 30, x, y), 0);
    EXPECT_EQ(y, 0.0);
    ASSERT_EQ(projection.Forward(90, 0, x, y), 0);
    // Miller takes 0.8 of the latitude into Mercator's formula and divides by 0.8: 1.25 *
    // ln(tan(81 degrees)) = 2.3034125 at the pole, times the radius 2. Unlike Mercator the pole
    // therefore has a finite y.
    EXPECT_NEAR(y, 2.3034125 * 2.0, 1e-6);
    const CoordinateSystem& cs = projection.System();
    // Miller is not conformal, so its two scales differ: along the parallel 1 / cos(60 degrees) =
    // 2, along the meridian 1 / cos(48 degrees) = 1.494.
    EXPECT_NEAR(cs.operations.ParallelScale(cs.derived, {0, 60}), 2.0, 1e-12);
    EXPECT_NEAR(cs.operations.MeridianScale(cs.derived, {0, 60}), 1.0 / std::cos(0.8 * kPi / 3), 1e-12);
}

TEST(EquidistantCylindrical, ScalesAndSouthPole)
{
    int result = 1;
    // With radius 1 the coordinates are plain radians.
    const CMapProjection projection(MakeSettings("EQUIRECT", {0}, 0, 0, 0, 0, 1, 1.0, 1.0), result);
    ASSERT_EQ(result, 0);
    const CoordinateSystem& cs = projection.System();
    EXPECT_NEAR(cs.operations.Scale(cs.derived, {0, 60}), 2.0, 1e-12);
    // The pole is drawn as a line, which makes the scale along the parallel infinite. The value
    // 1e37 stands for that, while the meridian keeps its true length.
    EXPECT_EQ(cs.operations.Scale(cs.derived, {0, 90}), 1e37);
    EXPECT_EQ(cs.operations.MeridianScale(cs.derived, {0, 90}), 1.0);
    EXPECT_NEAR(cs.operations.Convergence(cs.derived, {20, 40}), 0.0, 1e-6);
    double x = 0, y = 0;
    // The south pole lies south of the equator.
    ASSERT_EQ(projection.Forward(-90, 0, x, y), 0);
    EXPECT_NEAR(y, -kPi / 2, 1e-15);
    ASSERT_EQ(projection.Forward(90, 0, x, y), 0);
    EXPECT_NEAR(y, kPi / 2, 1e-15);
}

} // namespace

namespace {

// The numerical convergence and scale that families without formulas use, checked on Mercator,
// whose scale has a formula and whose grid north is true north.
TEST(NumericalRules, MatchMercatorFormulas)
{
    int result = 1;
    CProjectionSettings s = MakeSettings("MERCATOR", {20, 0}, 0, 0, 1000, 2000, 1, kGrs80A, kGrs80B);
    // With the scale 0.001 and the offsets 1000 and 2000 set, agreement also shows that the
    // numerical rules treat these as the formula does.
    s.combinedScale = 0.001;
    const CMapProjection projection(s, result);
    ASSERT_EQ(result, 0);
    const CoordinateSystem& cs = projection.System();
    // The points are the origin, one to the north-east and one to the south-west, so both signs of
    // latitude and of longitude difference occur.
    for (const CoordinatePair& p :
        {CoordinatePair {20, 0}, CoordinatePair {35, 45}, CoordinatePair {-10, -70}}) {
        const double formula = cs.operations.Scale(cs.derived, p);
        // Mercator is conformal, so the scale along the meridian and along the parallel must both
        // match the one formula. The tolerance is relative because the scale at 70 degrees is
        // nearly three times that at the equator.
        EXPECT_NEAR(NumericalScale(cs.derived, cs.operations.Forward, p, ScaleDirection::meridian, false),
            formula, 1e-8 * formula);
        EXPECT_NEAR(NumericalScale(cs.derived, cs.operations.Forward, p, ScaleDirection::parallel, false),
            formula, 1e-8 * formula);
        // Convergence is worked out with the inverse as well as the forward function, whereas the
        // scale needs the forward one alone.
        EXPECT_NEAR(NumericalConvergence(cs.derived, cs.operations.Forward, cs.operations.Inverse, p,
                        ConvergenceAzimuth::ellipsoid, false),
            0.0, 1e-7);
    }
}

} // namespace
