// The stereographic, Lambert azimuthal equal-area, azimuthal equidistant, gnomonic and
// orthographic families with their aspects and grid frames, against PROJ (the frame through a
// PROJ pipeline with an affine step) and published examples.
#include <gtest/gtest.h>

#include <cmath>

#include "coordsys/geodesy.h"
#include "coordsys/map_projection.h"
#include "tests/coordsys/proj_oracle.h"
#include "tests/coordsys/projection_check.h"
#include "tests/main/test_support.h"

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
using coordsystest::ProjNumber;
using coordsystest::ProjScale;

// A function with a local static instead of a global: the text is built on first use, whatever the
// order in which globals are initialised, and the returned reference stays valid.
const std::string& Grs80()
{
    static const std::string axes = ProjAxes(kGrs80A, kGrs80B);
    return axes;
}

// PROJ's projection followed by the grid frame: turned by gamma (degrees), mirrored by the
// quadrant, moved to the false origin.
std::string Framed(const std::string& projection, double gammaDegrees, int quadrant, double fe, double fn)
{
    // Quadrant 1 mirrors nothing, 2 mirrors x, 3 mirrors both axes and 4 mirrors y.
    const double sx = quadrant == 2 || quadrant == 3 ? -1.0 : 1.0;
    const double sy = quadrant == 3 || quadrant == 4 ? -1.0 : 1.0;
    const double g = gammaDegrees * kDegreesToRadians;
    // The affine step computes x' = sx (x cos g - y sin g) + fe and y' = sy (x sin g + y cos g) +
    // fn. The turn comes first, then the mirroring, then the shift, so the false origin is not
    // mirrored. For 90 degrees in quadrant 1 the point (0, 1) becomes (-1, 0) before the shift.
    // The projection passed in must therefore have no false origin of its own.
    return "+proj=pipeline +step " + projection + " +step +proj=affine +s11=" + ProjNumber(sx * std::cos(g))
        + " +s12=" + ProjNumber(-sx * std::sin(g)) + " +s21=" + ProjNumber(sy * std::sin(g))
        + " +s22=" + ProjNumber(sy * std::cos(g)) + " +xoff=" + ProjNumber(fe) + " +yoff=" + ProjNumber(fn);
}

// The geodesic azimuth from the centre to a point, by PROJ's geod.
double GeodAzimuth(const CoordinatePair& centre, const CoordinatePair& point, const std::string& axes)
{
    std::string out;
    // A CoordinatePair holds the longitude first, whereas geod reads the latitude first.
    const std::string line = ProjNumber(centre[1]) + " " + ProjNumber(centre[0]) + " " + ProjNumber(point[1])
        + " " + ProjNumber(point[0]);
    // With -I geod solves the inverse problem and prints the forward azimuth first, which is the
    // number read here. The command's status is not looked at, so tests must require PROJ before
    // calling this.
    testsupport::RunCommand("echo '" + line + "' | geod -I -f %.12f " + axes, &out);
    return testsupport::ReadCNumber(out);
}

// Positions within a cap around a centre (so that no aspect meets its antipode).
std::vector<CoordinatePair> Cap(double lon0, double lat0, double degrees)
{
    std::vector<CoordinatePair> out;
    // A box in longitude and latitude, not a circle, so its corners lie farther from the centre
    // than its sides.
    for (const CoordinatePair& p :
        PositionGrid(lon0 - degrees, lon0 + degrees, lat0 - degrees, lat0 + degrees, 10)) {
        // A box near a pole reaches past it: for latitude 45 and 60 degrees it runs up to 105, and
        // the rows above 90 are dropped.
        if (std::fabs(p[1]) <= 90.0) {
            out.push_back(p);
        }
    }
    return out;
}

// On a conformal projection the scale is the same in every direction, so PROJ's k serves for all
// three checks.
FactorCheck Conformal()
{
    FactorCheck check;
    check.scale = check.parallelScale = check.meridianScale = ProjScale::k;
    return check;
}

// ----- Stereographic

std::vector<FamilyCase> StereographicCases()
{
    // Each case states the same projection twice, for the code under test and for PROJ.
    // MakeSettings takes the frame (turn and quadrant), the centre's longitude and latitude, the
    // false easting and northing, the scale and the two axes; a change on one side must be made on
    // the other.
    return {
        {"oblique", MakeSettings("STEREO", {0, 1}, 5, 52, 155000, 463000, 0.9999079, kGrs80A, kGrs80B),
            "+proj=stere +lat_0=52 +lon_0=5 +k_0=0.9999079 +x_0=155000 +y_0=463000 " + Grs80(),
            Cap(5, 52, 30)},
        {"north-polar", MakeSettings("STEREO", {0, 1}, 0, 90, 2000000, 2000000, 0.994, kGrs80A, kGrs80B),
            "+proj=stere +lat_0=90 +lon_0=0 +k_0=0.994 +x_0=2000000 +y_0=2000000 " + Grs80(),
            PositionGrid(-180, 180, 40, 90, 12)},
        {"south-polar", MakeSettings("STEREO", {0, 1}, 70, -90, 0, 0, 0.97276901289, kGrs80A, kGrs80B),
            "+proj=stere +lat_0=-90 +lon_0=70 +k_0=0.97276901289 " + Grs80(),
            PositionGrid(-180, 180, -90, -30, 12)},
        {"equatorial", MakeSettings("STEREO", {0, 1}, -30, 0, 0, 0, 1, kGrs80A, kGrs80B),
            "+proj=stere +lat_0=0 +lon_0=-30 " + Grs80(), Cap(-30, 0, 60)},
        {"sphere", MakeSettings("STEREO", {0, 1}, 120, -35, 0, 0, 1, 6371000, 6371000),
            "+proj=stere +lat_0=-35 +lon_0=120 +R=6371000", Cap(120, -35, 70)},
        {"framed-30-quadrant-3", MakeSettings("STEREO", {30, 3}, 5, 52, 1000, 2000, 0.9999, kGrs80A, kGrs80B),
            Framed("+proj=stere +lat_0=52 +lon_0=5 +k_0=0.9999 " + Grs80(), 30, 3, 1000, 2000),
            Cap(5, 52, 20)},
    };
}

TEST(Stereographic, AgreesWithProjBothWays)
{
    for (const FamilyCase& c : StereographicCases()) {
        ExpectAgreesWithProj(c);
        FactorCheck check = Conformal();
        if (c.proj.rfind("+proj=pipeline", 0) == 0) {
            // PROJ gives no factors through a pipeline: grid north through its forward and inverse.
            check.scale = check.parallelScale = check.meridianScale = ProjScale::none;
            check.convergence = FactorCheck::Convergence::gridNorth;
        }
        ExpectFactorsAgreeWithProj(c, check);
    }
}

TEST(Stereographic, GridAzimuthTowardsAPoint)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    const double gamma = GeodAzimuth({5, 52}, {20, 60}, Grs80());
    // For a -PT key the list holds the longitude and latitude of the point to face, then the
    // quadrant. The expected frame gets the azimuth from geod instead, so the two sides find the
    // turn independently.
    const FamilyCase c {"towards-a-point",
        MakeSettings("STEREO-PT", {20, 60, 2}, 5, 52, 300, 400, 0.9999, kGrs80A, kGrs80B),
        Framed("+proj=stere +lat_0=52 +lon_0=5 +k_0=0.9999 " + Grs80(), gamma, 2, 300, 400), Cap(5, 52, 20)};
    ExpectAgreesWithProj(c);
    // At the centre grid north points at the geodesic's azimuth (quadrant 2 mirrors x alone).
    int result = 1;
    const CMapProjection projection(c.settings, result);
    ASSERT_EQ(result, 0);
    EXPECT_NEAR(
        projection.System().operations.Convergence(projection.System().derived, {5, 52}), gamma, 1e-5);
}

TEST(Stereographic, FrameEdgeCases)
{
    int result = 1;
    const CMapProjection plain(MakeSettings("STEREO", {0, 1}, 5, 52, 10, 20, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    // Towards the centre itself: no turn.
    const CMapProjection same(
        MakeSettings("STEREO-PT", {5, 52, 1}, 5, 52, 10, 20, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    const CMapProjection mirrored(MakeSettings("STEREO", {0, 3}, 5, 52, 10, 20, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    const CMapProjection turned(MakeSettings("STEREO", {90, 1}, 5, 52, 10, 20, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    const CoordinatePair p = ForwardOf(plain, {8, 55});
    // Compared exactly: facing the centre itself has no azimuth and must give the very same
    // numbers as a turn of 0.
    EXPECT_EQ(ForwardOf(same, {8, 55}), p);
    const CoordinatePair m = ForwardOf(mirrored, {8, 55});
    // Quadrant 3 mirrors both axes about the false origin (10, 20), so the offsets from it change
    // sign and not the coordinates themselves.
    EXPECT_NEAR(m[0] - 10, -(p[0] - 10), 1e-9);
    EXPECT_NEAR(m[1] - 20, -(p[1] - 20), 1e-9);
    // Turned by 90 degrees, north of the centre lies along the negative x axis.
    const CoordinatePair north = ForwardOf(turned, {5, 53});
    // One degree of latitude is about 111 km, hence the bound of 100 km.
    EXPECT_LT(north[0] - 10, -100000.0);
    EXPECT_NEAR(north[1], 20.0, 1e-6);
    EXPECT_NEAR(turned.System().operations.Convergence(turned.System().derived, {5, 52}), 90.0, 1e-5);
}

// ----- Lambert azimuthal equal-area

std::vector<FamilyCase> LambertAzimuthalCases()
{
    // The trailing 2e-3 is the tolerance in metres. The spheres keep the default, as the authalic
    // latitude equals the geographic one there and no series is involved.
    return {
        // PROJ's inverse takes the authalic series alone, a millimetre and a half off 35 degrees from
        // the centre; ours refines it by a Newton step on q.
        {"etrs-laea", MakeSettings("LAEA", {0, 1}, 10, 52, 4321000, 3210000, 1, kGrs80A, kGrs80B),
            "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 " + Grs80(), Cap(10, 52, 35), 2e-3},
        {"north-polar", MakeSettings("LAEA", {0, 1}, -150, 90, 0, 0, 1, kGrs80A, kGrs80B),
            "+proj=laea +lat_0=90 +lon_0=-150 " + Grs80(), PositionGrid(-180, 180, 0, 90, 12), 2e-3},
        {"equatorial", MakeSettings("LAEA", {0, 1}, 20, 0, 0, 0, 1, kGrs80A, kGrs80B),
            "+proj=laea +lat_0=0 +lon_0=20 " + Grs80(), Cap(20, 0, 40), 2e-3},
        {"south-polar-sphere", MakeSettings("LAEA", {0, 1}, 0, -90, 0, 0, 1, 6371000, 6371000),
            "+proj=laea +lat_0=-90 +lon_0=0 +R=6371000", PositionGrid(-180, 180, -90, 30, 12)},
        {"oblique-sphere", MakeSettings("LAEA", {0, 1}, -100, 45, 0, 0, 1, 6371000, 6371000),
            "+proj=laea +lat_0=45 +lon_0=-100 +R=6371000", Cap(-100, 45, 60)},
    };
}

TEST(LambertAzimuthalEqualArea, AgreesWithProjBothWays)
{
    for (const FamilyCase& c : LambertAzimuthalCases()) {
        ExpectAgreesWithProj(c);
        FactorCheck check;
        check.convergence = FactorCheck::Convergence::gridNorth;
        // In a polar aspect the meridians run along the radius and the parallels across it, so
        // PROJ's h and k can be compared directly.
        if (c.name.find("polar") != std::string::npos) {
            check.scale = check.parallelScale = ProjScale::k;
            check.meridianScale = ProjScale::h;
        } else {
            // Across and along the line from the centre: Tissot's axes, to PROJ's six digits
            // (the ellipsoid's across-line measure leaves 1e-5 at 35 degrees from the centre).
            check.scale = check.parallelScale = ProjScale::maxScale;
            check.meridianScale = ProjScale::minScale;
            check.tolerance = 1.5e-5;
        }
        ExpectFactorsAgreeWithProj(c, check);
    }
}

TEST(LambertAzimuthalEqualArea, FramedTowardsAPointAndEqualArea)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    // Azimuth from the centre to the point, calculated by geod on the same ellipsoid, to be set
    // against the turn that the projection derives itself.
    const double gamma = GeodAzimuth({10, 52}, {-5, 40}, Grs80());
    const FamilyCase c {"towards-a-point",
        MakeSettings("LAEA-PT", {-5, 40, 4}, 10, 52, 500, 600, 1, kGrs80A, kGrs80B),
        Framed("+proj=laea +lat_0=52 +lon_0=10 " + Grs80(), gamma, 4, 500, 600), Cap(10, 52, 25), 2e-3};
    ExpectAgreesWithProj(c);
    int result = 1;
    const CMapProjection projection(c.settings, result);
    ASSERT_EQ(result, 0);
    const CoordinateSystem& cs = projection.System();
    for (const CoordinatePair& p : c.positions) {
        // Equal area means that the scales across and along the radius are reciprocal. Their
        // product must be 1 at every position, without any help from PROJ.
        EXPECT_NEAR(
            cs.operations.Scale(cs.derived, p) * cs.operations.MeridianScale(cs.derived, p), 1.0, 1e-15);
    }
    // Beyond the antipode's circle there is nothing.
    double lat = 0, lon = 0;
    // The antipode maps to a circle of radius just under 2a, so 2.1a from the false origin lies
    // outside it.
    EXPECT_EQ(projection.Inverse(500 + 2.1 * kGrs80A, 600, lat, lon), -2);
}

// ----- Azimuthal equidistant

TEST(AzimuthalEquidistant, SphereAgreesWithProjOverTheWorld)
{
    // The grids keep clear of each centre's antipode, where the azimuth is undefined. The oblique
    // centre (10, 50) has its antipode at (-170, -50), so its longitudes begin at -160; the polar
    // grid ends at -85 and the equatorial one at 170 either way.
    const std::vector<FamilyCase> cases {
        {"oblique", MakeSettings("AZEQD", {0, 1}, 10, 50, 100, 200, 1, 6371000, 6371000),
            "+proj=aeqd +lat_0=50 +lon_0=10 +x_0=100 +y_0=200 +R=6371000",
            PositionGrid(-160, 180, -80, 89, 12)},
        {"north-polar", MakeSettings("AZEQD", {0, 1}, 0, 90, 0, 0, 1, 6371000, 6371000),
            "+proj=aeqd +lat_0=90 +lon_0=0 +R=6371000", PositionGrid(-180, 180, -85, 90, 12)},
        {"equatorial", MakeSettings("AZEQD", {0, 1}, 0, 0, 0, 0, 1, 6371000, 6371000),
            "+proj=aeqd +lat_0=0 +lon_0=0 +R=6371000", PositionGrid(-170, 170, -85, 85, 12)},
    };
    FactorCheck check;
    // Along the radius the scale is 1. Across it the scale is c / sin c, which is at least 1
    // (1.571 at 90 degrees), so Tissot's larger axis is the one across.
    check.scale = check.parallelScale = ProjScale::maxScale;
    check.meridianScale = ProjScale::minScale;
    check.convergence = FactorCheck::Convergence::gridNorth;
    for (const FamilyCase& c : cases) {
        ExpectAgreesWithProj(c);
        ExpectFactorsAgreeWithProj(c, check);
    }
}

TEST(AzimuthalEquidistant, EllipsoidSeriesNearTheCentre)
{
    // The series of the normal section agrees with PROJ's exact geodesics to a millimetre within
    // 30 km of the centre; farther the two part (1 cm at 130 km).
    const FamilyCase near {"near", MakeSettings("AZEQD", {0, 1}, 10, 50, 0, 0, 1, kGrs80A, kGrs80B),
        "+proj=aeqd +lat_0=50 +lon_0=10 " + Grs80(), PositionGrid(9.6, 10.4, 49.75, 50.25, 8)};
    ExpectAgreesWithProj(near);
    FactorCheck check;
    check.scale = check.parallelScale = ProjScale::maxScale;
    check.meridianScale = ProjScale::minScale;
    check.convergence = FactorCheck::Convergence::gridNorth;
    ExpectFactorsAgreeWithProj(near, check);
    // The copy keeps the settings and the PROJ definition; just the positions and the tolerance
    // differ. The factors are not compared at this distance.
    FamilyCase far = near;
    far.name = "far";
    far.positions = PositionGrid(7, 13, 48, 52, 6);
    far.metres = 0.25;
    ExpectAgreesWithProj(far);
}

TEST(AzimuthalEquidistant, PublishedExampleOfYapIslands)
{
    // The published example of the modified azimuthal equidistant (Clarke 1866).
    const double lon0 = 138 + 10 / 60.0 + 7.48 / 3600, lat0 = 9 + 32 / 60.0 + 48.15 / 3600;
    int result = 1;
    const CMapProjection yap(
        MakeSettings("AZEQD", {0, 1}, lon0, lat0, 40000, 60000, 1, 6378206.4, 6356583.8), result);
    ASSERT_EQ(result, 0);
    const CoordinatePair p {138 + 11 / 60.0 + 34.908 / 3600, 9 + 35 / 60.0 + 47.493 / 3600};
    const CoordinatePair grid = ForwardOf(yap, p);
    // The published coordinates are given to the centimetre, so half a centimetre is as close as
    // the comparison can go.
    EXPECT_NEAR(grid[0], 42665.90, 0.005);
    EXPECT_NEAR(grid[1], 65509.82, 0.005);
    const CoordinatePair back = InverseOf(yap, grid);
    // 1e-10 degrees is about a hundredth of a millimetre on the ground.
    EXPECT_NEAR(back[0], p[0], 1e-10);
    EXPECT_NEAR(back[1], p[1], 1e-10);
}

TEST(AzimuthalEquidistant, TowardsAPoint)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    const std::string sphere = "+R=6371000";
    // The sphere is used here as well, so the azimuth fits the projection exactly.
    const double gamma = GeodAzimuth({10, 50}, {30, 40}, sphere);
    for (const char* key : {"AZEQD-PT", "AZEQD-PT-Q1"}) {
        // The first quadrant's entry ignores the quadrant given.
        const int quadrant = std::string(key) == "AZEQD-PT" ? 3 : 1;
        // Both keys are given quadrant 3. The expected frame uses 3 for the first key and 1 for
        // the second, which shows that the second ignores it.
        const FamilyCase c {key, MakeSettings(key, {30, 40, 3}, 10, 50, 0, 0, 1, 6371000, 6371000),
            Framed("+proj=aeqd +lat_0=50 +lon_0=10 " + sphere, gamma, quadrant, 0, 0), Cap(10, 50, 40)};
        ExpectAgreesWithProj(c);
    }
    // Due south on the ellipsoid the grid's y axis points south.
    int result = 1;
    // The point to face lies on the centre's own meridian, 20 degrees to the south, so the azimuth
    // is 180 degrees.
    const CMapProjection south(
        MakeSettings("AZEQD-PT", {10, 30, 1}, 10, 50, 0, 0, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    // A tenth of a degree of latitude is about 11 km, so a point north of the centre must have a y
    // below -10000.
    EXPECT_LT(ForwardOf(south, {10, 50.1})[1], -10000.0);
    EXPECT_NEAR(ForwardOf(south, {10, 49.9})[0], 0.0, 1e-6);
}

TEST(AzimuthalEquidistant, DistancesFromTheCentreAreTrueOnTheSphere)
{
    int result = 1;
    // A sphere of radius 1 gives distances in radians. The turn of 25 degrees moves the points
    // round the centre but must not change their distances from it.
    const CMapProjection projection(MakeSettings("AZEQD", {25, 1}, -60, -20, 700, 800, 1, 1, 1), result);
    ASSERT_EQ(result, 0);
    const CoordinatePair origin = ForwardOf(projection, {-60, -20});
    EXPECT_NEAR(origin[0], 700.0, 1e-12);
    EXPECT_NEAR(origin[1], 800.0, 1e-12);
    // The longitudes stay within 110 degrees of the centre, well away from its antipode at (120,
    // 20).
    for (const CoordinatePair& p : PositionGrid(-170, 50, -85, 85, 6)) {
        const CoordinatePair g = ForwardOf(projection, p);
        double distance = 0;
        // The second argument of 0 makes the body a sphere, so the distance is the great-circle
        // arc that the projection has to keep.
        VincentyInverse(1.0, 0.0, {-60, -20}, p, distance);
        EXPECT_NEAR(std::hypot(g[0] - 700, g[1] - 800), distance, 1e-9);
    }
}

// ----- Gnomonic and orthographic

std::vector<FamilyCase> SphereAzimuthalCases(const std::string& key, const std::string& proj, double degrees)
{
    // The positions must stay inside the horizon, 90 degrees from the centre. The corners of the
    // box go farther than degrees says: 60 by 60 at the equator is acos(0.25), about 75.5 degrees.
    return {
        {key + "-oblique", MakeSettings(key, {}, 10, 50, 100, 200, 1, 6371000, 6371000),
            "+proj=" + proj + " +lat_0=50 +lon_0=10 +x_0=100 +y_0=200 +R=6371000", Cap(10, 50, degrees)},
        {key + "-north-polar", MakeSettings(key, {}, 30, 90, 0, 0, 1, 6371000, 6371000),
            "+proj=" + proj + " +lat_0=90 +lon_0=30 +R=6371000",
            PositionGrid(-180, 180, 90 - degrees, 90, 12)},
        {key + "-equatorial", MakeSettings(key, {}, -40, 0, 0, 0, 1, 6371000, 6371000),
            "+proj=" + proj + " +lat_0=0 +lon_0=-40 +R=6371000", Cap(-40, 0, degrees)},
    };
}

TEST(Gnomonic, AgreesWithProjBothWays)
{
    for (const FamilyCase& c : SphereAzimuthalCases("GNOMONIC", "gnom", 50)) {
        ExpectAgreesWithProj(c);
        // Across the radius 1 / cos c (Tissot's smaller axis), along it 1 / cos^2 c.
        FactorCheck check;
        // At 60 degrees from the centre, for example, the scale is 2 across the radius and 4 along
        // it.
        check.scale = check.parallelScale = ProjScale::minScale;
        check.meridianScale = ProjScale::maxScale;
        check.convergence = FactorCheck::Convergence::gridNorth;
        ExpectFactorsAgreeWithProj(c, check);
    }
}

TEST(Gnomonic, AtAndBeyondTheHorizonADomainErrorOnTheOuterCircle)
{
    int result = 1;
    const CMapProjection projection(MakeSettings("GNOMONIC", {}, 0, 0, 0, 0, 1, 1, 1), result);
    ASSERT_EQ(result, 0);
    // The projection ends where cos c = 0.0015, about 89.91 degrees from the centre. The radius
    // there is tan c = sqrt(1 - cos^2 c) / cos c, about 666.67 on the unit sphere.
    const double rhoMax = std::sqrt(1 - 0.0015 * 0.0015) / 0.0015;
    double x = 0, y = 0;
    // Forward takes the latitude first, so this is the point 90 degrees east. The error code comes
    // with usable coordinates: the point is moved onto the outer circle.
    EXPECT_EQ(projection.Forward(0, 90, x, y), -2);
    EXPECT_NEAR(x, rhoMax, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
    double fx = 0, fy = 0;
    EXPECT_EQ(projection.Forward(30, 150, fx, fy), -2); // behind the globe, north-east
    EXPECT_NEAR(std::hypot(fx, fy), rhoMax, 1e-9);
    // The direction from the centre is kept for a point behind the globe as well, so both
    // coordinates stay positive.
    EXPECT_GT(fx, 0.0);
    EXPECT_GT(fy, 0.0);
    // The scale at the horizon is a large finite number, not infinity or an error.
    EXPECT_EQ(projection.System().operations.Scale(projection.System().derived, {90, 0}), 1e37);
    // Just inside the horizon, and back.
    const CoordinatePair inside = ForwardOf(projection, {89.9, 0});
    EXPECT_NEAR(inside[0], std::tan(89.9 * kPi / 180), 1e-6);
    EXPECT_NEAR(InverseOf(projection, inside)[0], 89.9, 1e-9);
    // Grid beyond the outer circle is no position.
    double lat = 0, lon = 0;
    EXPECT_EQ(projection.Inverse(rhoMax * 3, 0, lat, lon), -2);
    // NaN fails every ordered comparison, so it must be turned away explicitly and not slip past
    // the range checks.
    EXPECT_EQ(projection.Forward(NAN, 0, x, y), -2);
    EXPECT_EQ(projection.Inverse(NAN, 0, lat, lon), -2);
}

TEST(Orthographic, AgreesWithProjBothWays)
{
    for (const FamilyCase& c : SphereAzimuthalCases("ORTHOGRAPHIC", "ortho", 60)) {
        ExpectAgreesWithProj(c);
        FactorCheck check;
        if (c.name.find("polar") != std::string::npos) {
            // Here the general scale is the one along the radius, unlike the other families in
            // these tests, which take the one across it. In the polar aspect that is h, along the
            // meridian.
            check.scale = check.meridianScale = ProjScale::h;
            check.parallelScale = ProjScale::k;
        } else {
            // Along the radius cos c, which is PROJ's areal scale as the other axis is 1.
            check.scale = check.meridianScale = ProjScale::s;
            check.parallelScale = ProjScale::maxScale;
        }
        check.convergence = FactorCheck::Convergence::gridNorth;
        ExpectFactorsAgreeWithProj(c, check);
    }
}

TEST(Orthographic, CentreAndOutsideTheDisc)
{
    int result = 1;
    const CMapProjection projection(MakeSettings("ORTHOGRAPHIC", {}, 10, 50, 100, 200, 1, 2, 2), result);
    ASSERT_EQ(result, 0);
    // Compared exactly: the centre must give the false origin without rounding.
    EXPECT_EQ(ForwardOf(projection, {10, 50}), (CoordinatePair {100, 200}));
    EXPECT_EQ(projection.System().operations.Scale(projection.System().derived, {10, 50}), 1.0);
    double lat = 0, lon = 0;
    // On a sphere of radius 2 the map is a disc of radius 2. A point at 2.01 has no position on
    // the globe, while the edge itself still belongs to the map.
    EXPECT_EQ(projection.Inverse(100 + 2.01, 200, lat, lon), -2);
    EXPECT_EQ(projection.Inverse(100 + 2.0, 200, lat, lon), 0);
}

} // namespace
