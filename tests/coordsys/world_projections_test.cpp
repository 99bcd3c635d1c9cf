// Robinson, sinusoidal, Van der Grinten, the New Zealand Map Grid and the modified stereographic,
// against PROJ, high-precision evaluations of the published formulas, and the identities they hold.
#include <gtest/gtest.h>

#include <cmath>

#include "coordsys/geodesy.h"
#include "coordsys/map_projection.h"
#include "tests/coordsys/proj_oracle.h"
#include "tests/coordsys/projection_check.h"

namespace {

using coordsystest::ExpectAgreesWithProj;
using coordsystest::ExpectFactorsAgreeWithProj;
using coordsystest::FactorCheck;
using coordsystest::FamilyCase;
using coordsystest::ForwardOf;
using coordsystest::InverseOf;
using coordsystest::kGrs80A;
using coordsystest::kGrs80B;
using coordsystest::MakeSettings;
using coordsystest::PositionGrid;
using coordsystest::ProjAxes;
using coordsystest::ProjScale;

void ExpectRoundTrips(
    const CMapProjection& projection, const std::vector<CoordinatePair>& positions, double degrees)
{
    for (const CoordinatePair& p : positions) {
        const CoordinatePair back = InverseOf(projection, ForwardOf(projection, p));
        EXPECT_NEAR(back[1], p[1], degrees) << p[0] << " " << p[1];
        if (std::fabs(p[1]) < 90.0) {
            EXPECT_NEAR(coordsystest::LongitudeDelta(back[0], p[0]), 0.0, degrees) << p[0] << " " << p[1];
        }
    }
}

// ----- Robinson

std::vector<CoordinatePair> RobinsonNodes()
{
    std::vector<CoordinatePair> nodes;
    for (int lat = -90; lat <= 90; lat += 5) {
        for (double lon : {-179.5, -100.0, -20.0, 0.0, 45.0, 130.0, 180.0}) {
            nodes.push_back({lon, static_cast<double>(lat)});
        }
    }
    return nodes;
}

TEST(Robinson, ReproducesTheTableAtItsNodes)
{
    // PROJ's coefficients hold the published table to 3e-8 of the radius at the nodes (half a
    // metre, two through its inverse); a wrong digit of the table would be 1e-4 (kilometres).
    FamilyCase nodes {"nodes", MakeSettings("ROBINSON", {}, 10, 0, 1000, 2000, 1, 6378137, 6378137),
        "+proj=robin +lon_0=10 +x_0=1000 +y_0=2000 +R=6378137", RobinsonNodes(), 3.0};
    ExpectAgreesWithProj(nodes);
}

TEST(Robinson, BetweenNodesStaysWithinPROJsInterpolation)
{
    // PROJ interpolates by its own cubics, which part from Stirling's formula by up to 1.3e-4 of
    // the radius (1.6e-4 in x at the outline, 8e-4 in x and 3e-4 in y beyond 85 degrees). The band below 5
    // degrees is where a -5 degree row equal to the +5 row would put the parallels 134 km out.
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    const double r = 6378137;
    int result = 1;
    const CMapProjection robinson(MakeSettings("ROBINSON", {}, 0, 0, 0, 0, 1, r, r), result);
    ASSERT_EQ(result, 0);
    const std::vector<CoordinatePair> positions = PositionGrid(-177.5, 177.5, -87.5, 87.5, 14);
    const std::vector<CoordinatePair> theirs
        = coordsystest::RunProj("+proj=robin +R=6378137", positions, false);
    ASSERT_EQ(theirs.size(), positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const CoordinatePair ours = ForwardOf(robinson, positions[i]);
        const bool polar = std::fabs(positions[i][1]) > 85;
        EXPECT_NEAR(ours[0], theirs[i][0], (polar ? 8e-4 : 1.6e-4) * r)
            << positions[i][0] << " " << positions[i][1];
        EXPECT_NEAR(ours[1], theirs[i][1], (polar ? 3e-4 : 1.3e-4) * r)
            << positions[i][0] << " " << positions[i][1];
    }
    const std::vector<CoordinatePair> low {{30, 1}, {30, 2.5}, {30, -2.5}, {30, 4}};
    const std::vector<CoordinatePair> lowTheirs = coordsystest::RunProj("+proj=robin +R=6378137", low, false);
    ASSERT_EQ(lowTheirs.size(), low.size());
    for (std::size_t i = 0; i < low.size(); ++i) {
        EXPECT_NEAR(ForwardOf(robinson, low[i])[1], lowTheirs[i][1], 10.0) << low[i][1];
    }
    ExpectRoundTrips(robinson, PositionGrid(-179.9, 179.9, -90, 90, 36), 1e-9);
}

TEST(Robinson, EquatorPolesAndOutline)
{
    int result = 1;
    const double r = 6378137;
    const CMapProjection robinson(MakeSettings("ROBINSON", {}, -30, 0, 500, 600, 1, r, r), result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(ForwardOf(robinson, {-30, 0}), (CoordinatePair {500, 600}));
    EXPECT_NEAR(ForwardOf(robinson, {150, 0})[0], 500 + 0.8487 * r * kPi, 1e-6);
    const CoordinateSystem& cs = robinson.System();
    EXPECT_EQ(cs.operations.Scale(cs.derived, {10, 90}), 7.0);
    EXPECT_NEAR(ForwardOf(robinson, {10, 90})[1], 600 + 1.3523 * r, 1e-6);
    double lat = 0, lon = 0;
    EXPECT_EQ(robinson.Inverse(500, 600 + 1.3524 * r, lat, lon), -2); // beyond the pole's line
    EXPECT_EQ(robinson.Inverse(500 + 0.8487 * r * kPi * 1.01, 600, lat, lon), -2); // beyond the outline
    EXPECT_EQ(robinson.Inverse(500, 600 - 1.3523 * r, lat, lon), 0);
    EXPECT_DOUBLE_EQ(lat, -90.0);
}

// ----- Sinusoidal

std::vector<FamilyCase> SinusoidalCases()
{
    return {
        {"ellipsoid", MakeSettings("SINUSOIDAL", {-20}, 0, 0, 100, 200, 1, kGrs80A, kGrs80B),
            "+proj=sinu +lon_0=-20 +x_0=100 +y_0=200 " + ProjAxes(kGrs80A, kGrs80B),
            // PROJ's meridian series parts from ours by 0.4 mm; the map's shear far out at high
            // latitudes turns that into 2.5 mm across.
            PositionGrid(-199.5, 159.5, -89.5, 89.5, 16), 3e-3},
        {"sphere", MakeSettings("SINUSOIDAL", {0}, 0, 0, 0, 0, 1, 6371000, 6371000), "+proj=sinu +R=6371000",
            PositionGrid(-179.5, 179.5, -89.5, 89.5, 16)},
    };
}

TEST(Sinusoidal, AgreesWithProjBothWays)
{
    FactorCheck check;
    check.scale = check.meridianScale = ProjScale::h;
    check.parallelScale = ProjScale::k;
    check.convergence = FactorCheck::Convergence::gridNorth;
    for (const FamilyCase& c : SinusoidalCases()) {
        ExpectAgreesWithProj(c);
        ExpectFactorsAgreeWithProj(c, check);
    }
}

TEST(Sinusoidal, PolesOutlineAndConvergenceNearThePoles)
{
    int result = 1;
    const CMapProjection sinu(MakeSettings("SINUSOIDAL", {-20}, 0, 0, 100, 200, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    EXPECT_NEAR(ForwardOf(sinu, {70, 90})[0], 100.0, 1e-9);
    EXPECT_NEAR(ForwardOf(sinu, {-100, -90})[0], 100.0, 1e-9);
    const CoordinateSystem& cs = sinu.System();
    EXPECT_EQ(cs.operations.ParallelScale(cs.derived, {50, 40}), 1.0);
    // The meridians lean by atan(dlon sin lat) (exact on any ellipsoid, as d(N cos lat)/dlat is
    // -rho sin lat): the numerical value and the polar limit both follow it.
    for (const CoordinatePair& p : {CoordinatePair {40, 60}, CoordinatePair {-120, -30},
             CoordinatePair {40, 89.9999999}, CoordinatePair {-120, -89.9999999}}) {
        const double dlon = (p[0] + 20) * kDegreesToRadians;
        EXPECT_NEAR(cs.operations.Convergence(cs.derived, p),
            std::atan(dlon * std::sin(p[1] * kDegreesToRadians)) * kRadiansToDegrees, 1e-5)
            << p[0] << " " << p[1];
    }
    double lat = 0, lon = 0;
    EXPECT_EQ(sinu.Inverse(100 + 2.1e7, 200, lat, lon), -2); // beyond the outline
    EXPECT_EQ(sinu.Inverse(100, 200 + 1.01e7, lat, lon), -2); // beyond the pole
}

// ----- Van der Grinten

TEST(VanDerGrinten, AgreesWithProjBothWays)
{
    // Away from the equator, where PROJ's evaluation loses up to 8 cm within 0.01 degrees (our
    // values there agree with a 50-digit evaluation of the same formulas, below).
    std::vector<CoordinatePair> positions;
    for (const CoordinatePair& p : PositionGrid(-179, 179, -89.5, 89.5, 16)) {
        if (std::fabs(p[1]) > 1.0) {
            positions.push_back(p);
        }
    }
    const FamilyCase c {"world", MakeSettings("VANDERGRINTEN", {}, 10, 0, 100, 200, 1, kGrs80A, kGrs80A),
        "+proj=vandg +lon_0=10 +x_0=100 +y_0=200 +R=6378137", positions};
    ExpectAgreesWithProj(c);
    FactorCheck check;
    check.scale = check.parallelScale = ProjScale::k;
    check.meridianScale = ProjScale::h;
    check.tolerance = 2e-6;
    // PROJ's inverse is the weaker part near the circle: grid north from its forward alone.
    check.convergence = FactorCheck::Convergence::forwardDerivatives;
    ExpectFactorsAgreeWithProj(c, check);
}

TEST(VanDerGrinten, NearTheEquatorAndTheCentre)
{
    int result = 1;
    const double r = 6378137;
    const CMapProjection vdg(MakeSettings("VANDERGRINTEN", {}, 10, 0, 0, 0, 1, r, r), result);
    ASSERT_EQ(result, 0);
    // A 50-digit evaluation of the manual's formulas (mpmath) at 10 degrees west of the centre.
    EXPECT_NEAR(ForwardOf(vdg, {0, 0.0001})[1], 11.131949098418497, 1e-7);
    EXPECT_NEAR(ForwardOf(vdg, {0, 0.01})[1], 1113.1951022455643, 1e-6);
    EXPECT_NEAR(ForwardOf(vdg, {0, 0.01})[0], -1113194.9045075194, 1e-6);
    // The equator is straight; the poles lie pi R from it; the centre inverts to itself.
    EXPECT_EQ(ForwardOf(vdg, {-100, 0})[1], 0.0);
    EXPECT_NEAR(ForwardOf(vdg, {50, 90})[1], kPi * r, 1e-6);
    EXPECT_NEAR(ForwardOf(vdg, {10, 30})[1], kPi * r * std::tan(std::asin(1.0 / 3) / 2), 1e-6);
    const CoordinatePair centre = InverseOf(vdg, {0, 0});
    EXPECT_EQ(centre[0], 10.0);
    EXPECT_EQ(centre[1], 0.0);
    const CoordinatePair close = InverseOf(vdg, ForwardOf(vdg, {10.0000001, 0.0000001}));
    EXPECT_NEAR(close[0], 10.0000001, 1e-12);
    EXPECT_NEAR(close[1], 0.0000001, 1e-12);
    ExpectRoundTrips(vdg, PositionGrid(-169.9, 189.9, -89.9, 89.9, 24), 1e-7);
    double lat = 0, lon = 0;
    EXPECT_EQ(vdg.Inverse(kPi * r * 0.8, kPi * r * 0.8, lat, lon), -2); // outside the world's circle
}

// ----- New Zealand Map Grid

TEST(NewZealandMapGrid, AgreesWithProjBothWays)
{
    const FamilyCase c {"nzmg",
        MakeSettings("NZMG", {}, 173, -41, 2510000, 6023150, 1, 6378388, 6356911.946127947),
        "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl",
        PositionGrid(166, 179, -47.5, -34, 13)};
    ExpectAgreesWithProj(c);
    ExpectFactorsAgreeWithProj(c, FactorCheck {ProjScale::k, ProjScale::k, ProjScale::h});
    int result = 1;
    const CMapProjection nzmg(c.settings, result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(ForwardOf(nzmg, {173, -41}), (CoordinatePair {2510000, 6023150}));
    // The standard's two Newton steps invert its forward to a tenth of a millimetre.
    ExpectRoundTrips(nzmg, c.positions, 1e-9);
}

// ----- Modified stereographic

// The published coefficient sets (A1, B1, A2, B2, ...) and centres of PROJ's fixed entries.
struct Published {
    const char* name;
    const char* proj;
    double lon0, lat0;
    std::vector<double> coefficients;
    bool ellipsoid;
    double lonMin, lonMax, latMin, latMax;
};

std::vector<Published> PublishedSets()
{
    return {
        {"miller-oblated", "mil_os", 20, 18, {0.9245, 0, 0, 0, 0.01943, 0}, false, -20, 60, -30, 60},
        {"lee-oblated", "lee_os", -165, -10, {0.721316, 0, 0, 0, -0.0088162, -0.00617325}, false, -200, -130,
            -50, 30},
        {"gs48", "gs48", -96, 39, {0.98879, 0, 0, 0, -0.050909, 0, 0, 0, 0.075528, 0}, false, -125, -67, 25,
            50},
        {"alaska", "alsk", -152, 64,
            {0.9945303, 0, 0.0052083, -0.0027404, 0.0072721, 0.0048181, -0.0151089, -0.1932526, 0.0642675,
                -0.1381226, 0.3582802, -0.2884586},
            true, -170, -130, 52, 72},
        {"gs50", "gs50", -120, 45,
            {0.9827497, 0, 0.0210669, 0.0053804, -0.1031415, -0.0571664, -0.0323337, -0.0322847, 0.0502303,
                0.1211983, 0.0251805, 0.0895678, -0.0012315, -0.1416121, 0.0072202, -0.1317091, -0.0194029,
                0.0759677, -0.0210072, 0.0834037},
            true, -165, -67, 18, 70},
    };
}

TEST(ModifiedStereographic, PublishedSetsAgreeWithProjBothWays)
{
    // PROJ's fixed entries: the spheres of radius 6370997, and Clarke 1866 with e^2 = 0.00676866.
    const double a = 6378206.4, b = a * std::sqrt(1 - 0.00676866);
    for (const Published& p : PublishedSets()) {
        const double axisA = p.ellipsoid ? a : 6370997, axisB = p.ellipsoid ? b : 6370997;
        const FamilyCase c {p.name,
            MakeSettings("MODSTEREO", p.coefficients, p.lon0, p.lat0, 0, 0, 1, axisA, axisB),
            std::string("+proj=") + p.proj + (p.ellipsoid ? " +ellps=clrk66" : " +R=6370997"),
            PositionGrid(p.lonMin, p.lonMax, p.latMin, p.latMax, 10)};
        ExpectAgreesWithProj(c);
        ExpectFactorsAgreeWithProj(c, FactorCheck {ProjScale::k, ProjScale::k, ProjScale::h});
    }
}

TEST(ModifiedStereographic, FirstCoefficientAloneIsTheStereographic)
{
    for (const double a1 : {1.0, 0.5}) {
        int result = 1;
        const CMapProjection modified(
            MakeSettings("MODSTEREO", {a1}, 30, 40, 100, 200, 0.9999, 6371000, 6371000), result);
        ASSERT_EQ(result, 0);
        const CMapProjection stereo(
            MakeSettings("STEREO", {0, 1}, 30, 40, 100, 200, 0.9999 * a1, 6371000, 6371000), result);
        ASSERT_EQ(result, 0);
        for (const CoordinatePair& p : PositionGrid(-30, 90, -20, 89, 8)) {
            const CoordinatePair m = ForwardOf(modified, p), s = ForwardOf(stereo, p);
            EXPECT_NEAR(m[0], s[0], 1e-6);
            EXPECT_NEAR(m[1], s[1], 1e-6);
            EXPECT_NEAR(modified.System().operations.Scale(modified.System().derived, p),
                stereo.System().operations.Scale(stereo.System().derived, p) / 0.9999, 1e-12);
        }
        ExpectRoundTrips(modified, PositionGrid(-30, 90, -20, 89, 8), 1e-10);
    }
}

TEST(ModifiedStereographic, DegreeAndUnusableCoefficients)
{
    int result = 1;
    // A top coefficient with a zero imaginary part still counts.
    const CMapProjection two(
        MakeSettings("MODSTEREO", {1, 0, 0.05, 0}, 0, 45, 0, 0, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    const CMapProjection one(MakeSettings("MODSTEREO", {1, 0}, 0, 45, 0, 0, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    EXPECT_GT(std::fabs(ForwardOf(two, {20, 60})[0] - ForwardOf(one, {20, 60})[0]), 1000.0);
    ExpectRoundTrips(two, PositionGrid(-40, 40, 10, 80, 6), 1e-9);
    const CMapProjection none(MakeSettings("MODSTEREO", {}, 0, 45, 0, 0, 1, kGrs80A, kGrs80B), result);
    EXPECT_EQ(result, -2);
}

} // namespace
