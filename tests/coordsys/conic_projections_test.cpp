// The Lambert conformal conics, Albers, the equidistant conic, the polyconic and the modified
// polyconic, against PROJ and the manual's worked examples.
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

// Semi-axes in metres. The tests that compare with the manual's printed values pass this pair to
// MakeSettings, and Clarke66() gives PROJ the same ellipsoid.
constexpr double kClarke66A = 6378206.4;
constexpr double kClarke66B = 6356583.8;

// The string is built on the first call and kept for the rest of the run, so callers can hold the
// reference and append it to a PROJ definition.
const std::string& Clarke66()
{
    static const std::string axes = ProjAxes(kClarke66A, kClarke66B);
    return axes;
}

const std::string& Grs80()
{
    static const std::string axes = ProjAxes(kGrs80A, kGrs80B);
    return axes;
}

// A two-parallel cone of the given key and PROJ name over its usual extent.
FamilyCase Cone(const std::string& name, const std::string& key, const std::string& proj, double lat1,
    double lat2, double lon0, double lat0, double a, double b, const std::string& axes,
    std::vector<CoordinatePair> positions)
{
    const std::string number = coordsystest::ProjNumber(lat1);
    // Each constant appears twice, once in the settings and once in the PROJ definition, and the
    // two must stay equal: false easting 150000, false northing 250000, scale 1. The caller must
    // also pass an axes text that describes the same a and b, since nothing here checks that they
    // match. The longitude of origin comes before the latitude in the arguments, so -96, 23 means
    // 96 W, 23 N.
    return {name, MakeSettings(key, {lat1, lat2}, lon0, lat0, 150000, 250000, 1, a, b),
        "+proj=" + proj + " +lat_1=" + coordsystest::ProjNumber(lat1)
            + " +lat_2=" + coordsystest::ProjNumber(lat2) + " +lat_0=" + coordsystest::ProjNumber(lat0)
            + " +lon_0=" + coordsystest::ProjNumber(lon0) + " +x_0=150000 +y_0=250000 " + axes,
        std::move(positions)};
}

std::vector<FamilyCase> TwoParallelCases(const std::string& key, const std::string& proj)
{
    // Each cone reaches a different branch or limit. The date line case lets longitude run on from
    // 150 to 220 around a central meridian of -170 (190), so differences have to be wrapped. With
    // 50 given twice, the usual two-parallel quotient for the cone constant becomes 0/0 and needs
    // its one-parallel limit. The sphere has equal axes, so the eccentricity is zero.
    return {
        Cone("conterminous-us", key, proj, 33, 45, -96, 23, kClarke66A, kClarke66B, Clarke66(),
            PositionGrid(-125, -67, 20, 55, 12)),
        // Both parallels south of the equator: the cone opens to the south (n < 0).
        Cone("southern-cone", key, proj, -30, -45, 140, -40, kGrs80A, kGrs80B, Grs80(),
            PositionGrid(110, 175, -70, -5, 13)),
        Cone("across-the-date-line", key, proj, 55, 65, -170, 60, kGrs80A, kGrs80B, Grs80(),
            PositionGrid(150, 220, 45, 80, 14)),
        Cone("one-parallel-twice", key, proj, 50, 50, 10, 50, kGrs80A, kGrs80B, Grs80(),
            PositionGrid(-20, 40, 30, 80, 12)),
        Cone("sphere", key, proj, 20, 60, 0, 40, 6371000, 6371000, "+R=6371000",
            PositionGrid(-90, 90, -30, 85, 12)),
    };
}

std::vector<FamilyCase> OneParallelCases()
{
    const std::string clarke80 = ProjAxes(6378249.2, 6356515.0);
    // LCC1 takes no parallels in its list: the latitude of origin is also the standard parallel,
    // which is why lat_1 and lat_0 are equal in each PROJ definition. The first case gives its
    // latitude as 55 grads, and 55 * 0.9 = 49.5 degrees is what PROJ receives.
    return {
        {"lambert-north-france",
            MakeSettings(
                "LCC1", {}, 2.337229166667, 55 * 0.9, 600000, 200000, 0.99987734, 6378249.2, 6356515.0),
            "+proj=lcc +lat_1=49.5 +lat_0=49.5 +lon_0=2.337229166667 +k_0=0.99987734 +x_0=600000 +y_0=200000 "
                + clarke80,
            PositionGrid(-5, 10, 40, 55, 10)},
        {"southern", MakeSettings("LCC1", {}, 170, -40, 0, 0, 0.9999, kGrs80A, kGrs80B),
            "+proj=lcc +lat_1=-40 +lat_0=-40 +lon_0=170 +k_0=0.9999 " + Grs80(),
            PositionGrid(150, 200, -75, -5, 10)},
        {"sphere", MakeSettings("LCC1", {}, -100, 45, 1000, 2000, 1, 6371000, 6371000),
            "+proj=lcc +lat_1=45 +lat_0=45 +lon_0=-100 +x_0=1000 +y_0=2000 +R=6371000",
            PositionGrid(-170, -30, 0, 89, 10)},
    };
}

// On these cones the meridians and parallels cross at right angles, so PROJ's k (along the
// parallel) and h (along the meridian) are the two principal scales. The general scale is compared
// with k, which for the conformal cone equals h as well. The remaining fields keep their
// FactorCheck defaults.
FactorCheck ConicFactors()
{
    FactorCheck check;
    check.scale = ProjScale::k;
    check.parallelScale = ProjScale::k;
    check.meridianScale = ProjScale::h;
    check.tolerance = 1e-7;
    return check;
}

TEST(LambertConformalConic, TwoParallelsAgreeWithProjBothWays)
{
    for (const FamilyCase& c : TwoParallelCases("LCC2", "lcc")) {
        ExpectAgreesWithProj(c);
        ExpectFactorsAgreeWithProj(c, ConicFactors());
    }
}

TEST(LambertConformalConic, OneParallelAgreesWithProjBothWays)
{
    for (const FamilyCase& c : OneParallelCases()) {
        ExpectAgreesWithProj(c);
        // Numerical scales that leave out k0; PROJ's include it.
        FactorCheck check = ConicFactors();
        // Set for each case because the reduction differs. For 0.99987734 the two sides would
        // otherwise be about 1.2e-4 apart, a thousand times the 1e-7 tolerance.
        check.factor = c.settings.scaleReduction;
        ExpectFactorsAgreeWithProj(c, check);
    }
}

TEST(LambertConformalConic, ManualValues)
{
    // Starting from 1 means the assertion below passes only if the constructor really stored 0.
    int result = 1;
    const CMapProjection lcc(
        MakeSettings("LCC2", {33, 45}, -96, 23, 0, 0, 1, kClarke66A, kClarke66B), result);
    ASSERT_EQ(result, 0);
    const CoordinatePair grid = ForwardOf(lcc, {-75, 35});
    // The manual prints these to 0.1 m, so the tolerance is half of the last digit. Positions are
    // {longitude, latitude} and grids {easting, northing}.
    EXPECT_NEAR(grid[0], 1894410.9, 0.05);
    EXPECT_NEAR(grid[1], 1564649.5, 0.05);
    // Latitude 35 lies between the standard parallels 33 and 45, where the cone cuts below the
    // surface, so the scale must come out under 1.
    EXPECT_NEAR(lcc.System().operations.Scale(lcc.System().derived, {-75, 35}), 0.9970171, 1e-7);
}

TEST(LambertConformalConic, EqualParallelsAreTheOneParallelForm)
{
    // The second pass sets b equal to a, which repeats the comparison on a sphere.
    for (const double b : {kGrs80B, kGrs80A}) {
        int result = 1;
        const CMapProjection two(MakeSettings("LCC2", {-35, -35}, 20, -35, 0, 0, 1, kGrs80A, b), result);
        ASSERT_EQ(result, 0);
        const CMapProjection one(MakeSettings("LCC1", {}, 20, -35, 0, 0, 1, kGrs80A, b), result);
        ASSERT_EQ(result, 0);
        for (const CoordinatePair& p : PositionGrid(0, 40, -60, -10, 4)) {
            // Both cones touch at 35 S with scale 1 and share their origin, so the grids must
            // coincide. A difference here points to the handling of equal parallels in LCC2, as
            // LCC1 never divides by a difference of parallels.
            const CoordinatePair g2 = ForwardOf(two, p), g1 = ForwardOf(one, p);
            EXPECT_NEAR(g2[0], g1[0], 1e-6);
            EXPECT_NEAR(g2[1], g1[1], 1e-6);
            const CoordinatePair back = InverseOf(one, g1);
            EXPECT_NEAR(back[0], p[0], 1e-10);
            EXPECT_NEAR(back[1], p[1], 1e-10);
        }
    }
}

TEST(LambertConformalConic, ApexAndOppositePole)
{
    int result = 1;
    const CMapProjection south(MakeSettings("LCC2", {-30, -45}, 140, -40, 0, 0, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    // The south pole is the apex of a southern cone; it inverts from the apex point.
    const CoordinatePair apex = ForwardOf(south, {150, -90});
    const CoordinatePair back = InverseOf(south, apex);
    // All meridians meet at the apex, so the longitude 150 cannot be recovered and is not
    // compared. The latitude has to be -90 to within a few units in the last place, tighter than
    // an iteration with an ordinary stopping tolerance would promise.
    EXPECT_DOUBLE_EQ(back[1], -90.0);
    double x = 0, y = 0;
    // Forward takes latitude first, unlike the {longitude, latitude} pairs: this is the north
    // pole, which a conformal cone opening to the south sends to infinity.
    EXPECT_EQ(south.Forward(90, 0, x, y), -2);
}

TEST(ConicProjections, CylindersAreRefused)
{
    int result = 0;
    for (const char* key : {"LCC2", "ALBERS", "EQDC"}) {
        // Parallels at 30 and -30 have equal radii, so the cone constant is zero and the radius of
        // every parallel, which is divided by it, would be infinite. The constructor must report
        // -2 for each of the three keys.
        const CMapProjection mirrored(MakeSettings(key, {30, -30}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B), result);
        EXPECT_EQ(result, -2) << key;
    }
    // With one parallel the cone constant is the sine of its latitude, and sin 0 = 0 gives the
    // same degenerate cone.
    const CMapProjection equator(MakeSettings("LCC1", {}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B), result);
    EXPECT_EQ(result, -2);
}

TEST(AlbersEqualArea, AgreesWithProjBothWays)
{
    for (const FamilyCase& c : TwoParallelCases("ALBERS", "aea")) {
        ExpectAgreesWithProj(c);
        ExpectFactorsAgreeWithProj(c, ConicFactors());
    }
}

TEST(AlbersEqualArea, ManualValues)
{
    int result = 1;
    const CMapProjection albers(
        MakeSettings("ALBERS", {29.5, 45.5}, -96, 23, 0, 0, 1, kClarke66A, kClarke66B), result);
    ASSERT_EQ(result, 0);
    const CoordinatePair grid = ForwardOf(albers, {-75, 35});
    EXPECT_NEAR(grid[0], 1885472.7, 0.05);
    EXPECT_NEAR(grid[1], 1535925.0, 0.05);
    const CoordinateSystem& cs = albers.System();
    // Under 1 because 35 lies between the parallels 29.5 and 45.5. The meridian scale there is the
    // reciprocal, about 1.0085173.
    EXPECT_NEAR(cs.operations.ParallelScale(cs.derived, {-75, 35}), 0.9915546, 1e-7);
    for (const CoordinatePair& p : PositionGrid(-120, -70, 0, 80, 4)) {
        // Equal area means the two scales multiply to 1 everywhere, including latitudes outside
        // the standard parallels. A tolerance of 1e-15 is only a few rounding steps, so one scale
        // has to stay the reciprocal of the other; separate approximations of each would not hold
        // it.
        EXPECT_NEAR(cs.operations.ParallelScale(cs.derived, p) * cs.operations.MeridianScale(cs.derived, p),
            1.0, 1e-15);
    }
}

TEST(EquidistantConic, AgreesWithProjBothWays)
{
    for (const FamilyCase& c : TwoParallelCases("EQDC", "eqdc")) {
        ExpectAgreesWithProj(c);
        ExpectFactorsAgreeWithProj(c, ConicFactors());
    }
}

TEST(EquidistantConic, OriginAndMeridians)
{
    int result = 1;
    const CMapProjection eqdc(
        MakeSettings("EQDC", {-20, -50}, 25, -35, 1000, 2000, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    // The position at the longitude and latitude of origin must land on the false origin itself.
    const CoordinatePair origin = ForwardOf(eqdc, {25, -35});
    EXPECT_NEAR(origin[0], 1000.0, 1e-8);
    EXPECT_NEAR(origin[1], 2000.0, 1e-8);
    // Compared exactly, away from both the central meridian and the standard parallels: true
    // meridian scale is what defines this projection, so it should be a constant and not a rounded
    // result.
    EXPECT_EQ(eqdc.System().operations.MeridianScale(eqdc.System().derived, {40, -70}), 1.0);
    // Beyond the south pole's circle there is nothing to return.
    const CoordinatePair pole = ForwardOf(eqdc, {25, -90});
    double lat = 0, lon = 0;
    // The pole is drawn as an arc around the apex, not as a point. On the central meridian, 50000
    // m further south lies between that arc and the apex, which would need a latitude of about
    // -90.45, so Inverse must return -2.
    EXPECT_EQ(eqdc.Inverse(pole[0], pole[1] - 50000, lat, lon), -2);
}

std::vector<FamilyCase> PolyconicCases()
{
    // The central meridian is passed in the parameter list, and the longitude-of-origin argument
    // after it stays 0. In the first case -96 is the meridian and 30 the latitude of origin.
    return {
        {"conterminous-us", MakeSettings("POLYCONIC", {-96}, 0, 30, 0, 0, 1, kClarke66A, kClarke66B),
            "+proj=poly +lon_0=-96 +lat_0=30 " + Clarke66(), PositionGrid(-125, -67, 20, 55, 12)},
        {"southern", MakeSettings("POLYCONIC", {25}, 0, -30, 500000, 10000000, 1, kGrs80A, kGrs80B),
            "+proj=poly +lon_0=25 +lat_0=-30 +x_0=500000 +y_0=10000000 " + Grs80(),
            PositionGrid(5, 45, -60, 10, 12)},
        {"sphere", MakeSettings("POLYCONIC", {0}, 0, 0, 0, 0, 1, 6371000, 6371000),
            "+proj=poly +lon_0=0 +lat_0=0 +R=6371000", PositionGrid(-80, 80, -80, 80, 10)},
    };
}

TEST(Polyconic, AgreesWithProjBothWays)
{
    FactorCheck check;
    // Every parallel of a polyconic is true to scale, so k is 1 and the distortion shows in h.
    // That is why the general scale is compared with h here, where the cones use k.
    check.scale = ProjScale::h;
    check.parallelScale = ProjScale::k;
    check.meridianScale = ProjScale::h;
    check.convergence = FactorCheck::Convergence::gridNorth;
    // PROJ's own inverse turns its grid north by 2.5e-5 degrees 80 degrees from the central
    // meridian of the sphere, where ours agrees with the forward's derivatives.
    check.convergenceDegrees = 5e-5;
    for (const FamilyCase& c : PolyconicCases()) {
        ExpectAgreesWithProj(c);
        ExpectFactorsAgreeWithProj(c, check);
    }
}

TEST(Polyconic, WorldMapRoundTrips)
{
    // PROJ's inverse, like the manual's, stops where a parallel's arc passes 90 degrees; ours
    // returns every position of a world map.
    int result = 1;
    const CMapProjection world(MakeSettings("POLYCONIC", {0}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    // The grid stops 0.1 degree short of the poles and the antimeridian, where a longitude is lost
    // or has two signs.
    const std::vector<CoordinatePair> positions = PositionGrid(-179.9, 179.9, -89.9, 89.9, 24);
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    const std::vector<CoordinatePair> theirs
        = coordsystest::RunProj("+proj=poly +lon_0=0 +lat_0=0 " + Grs80(), positions, false);
    // Results are matched to positions by index, so a missing line from PROJ must stop the test
    // before the loop reads past the end.
    ASSERT_EQ(theirs.size(), positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const CoordinatePair grid = ForwardOf(world, positions[i]);
        EXPECT_NEAR(grid[0], theirs[i][0], 1e-3);
        EXPECT_NEAR(grid[1], theirs[i][1], 1e-3);
        const CoordinatePair back = InverseOf(world, grid);
        EXPECT_NEAR(back[1], positions[i][1], 1e-9) << positions[i][0] << " " << positions[i][1];
        // Compared as an angular difference, so that a longitude returned as the same meridian a
        // full turn away still counts as equal.
        EXPECT_NEAR(coordsystest::LongitudeDelta(back[0], positions[i][0]), 0.0, 1e-9)
            << positions[i][0] << " " << positions[i][1];
    }
    // Beyond the antimeridian's arc there is no position.
    double lat = 0, lon = 0;
    // On the central meridian the northing is the distance from the equator, which is about 10002
    // km at the pole, so 12000 km lies beyond it.
    EXPECT_EQ(world.Inverse(0, 12000000, lat, lon), -2);
}

TEST(Polyconic, ManualValuesAndCentralMeridian)
{
    int result = 1;
    const CMapProjection poly(
        MakeSettings("POLYCONIC", {-96}, 0, 30, 1000, 2000, 1, kClarke66A, kClarke66B), result);
    ASSERT_EQ(result, 0);
    const CoordinatePair grid = ForwardOf(poly, {-75, 40});
    // The false origin is taken off first, because the manual's values are measured from an origin
    // of 0, 0.
    EXPECT_NEAR(grid[0] - 1000, 1776774.5, 0.05);
    EXPECT_NEAR(grid[1] - 2000, 1319657.8, 0.05);
    const CoordinateSystem& cs = poly.System();
    EXPECT_NEAR(cs.operations.MeridianScale(cs.derived, {-75, 40}), 1.0393954, 1e-7);
    // The central meridian is a straight line at the false easting. Latitude 0 matters in this
    // list because the general formula uses the cotangent of the latitude, which has no value
    // there.
    for (double lat : {-80.0, -10.0, 0.0, 30.0, 89.0}) {
        EXPECT_NEAR(ForwardOf(poly, {-96, lat})[0], 1000.0, 1e-8);
        EXPECT_EQ(cs.operations.ParallelScale(cs.derived, {-96, lat}), 1.0);
    }
    // The equator lies the origin's meridian distance south of the false origin (the arc from
    // `geod`).
    const CoordinatePair a = ForwardOf(poly, {-120, 0}), b = ForwardOf(poly, {-50, 0});
    // The equator is the one parallel drawn as a straight line, so points 24 degrees west and 46
    // degrees east of the central meridian share a northing.
    EXPECT_NEAR(a[1], b[1], 1e-9);
    EXPECT_NEAR(a[1], 2000.0 - 3319933.2991, 1e-3);
}

std::vector<FamilyCase> ModifiedPolyconicCases()
{
    const std::string intl = ProjAxes(6378388.0, 6356911.946127947);
    // The list holds the central meridian, the meridian of true scale and the two bounding
    // parallels. PROJ's lon_1 is an offset from lon_0, so 30 and 32 become 2, as do -63 and -61.
    // The first two grids reach a degree or more past the sheet edges, which also tests positions
    // outside the bounds.
    return {
        {"sheet-44-48",
            MakeSettings("IMW-POLYCONIC", {30, 32, 48, 44}, 0, 0, 0, 0, 1, 6378388.0, 6356911.946127947),
            "+proj=imw_p +lon_0=30 +lon_1=2 +lat_1=48 +lat_2=44 " + intl, PositionGrid(26, 34, 43, 49, 8)},
        {"sheet-south",
            MakeSettings("IMW-POLYCONIC", {-63, -61, -20, -24}, 0, 0, 100, 200, 1, kGrs80A, kGrs80B),
            "+proj=imw_p +lon_0=-63 +lon_1=2 +lat_1=-20 +lat_2=-24 +x_0=100 +y_0=200 " + Grs80(),
            PositionGrid(-67, -59, -25, -19, 8)},
        // South of the equator with the equator as the northern bound (away from the equator, where
        // PROJ puts it on the southern parallel; its inverse gives nothing for this sheet).
        {"sheet-below-the-equator",
            MakeSettings("IMW-POLYCONIC", {30, 32, 0, -4}, 0, 0, 0, 0, 1, 6378388.0, 6356911.946127947),
            "+proj=imw_p +lon_0=30 +lon_1=2 +lat_1=0 +lat_2=-4 " + intl, PositionGrid(27, 33, -4.5, -0.5, 8),
            1e-3, false},
    };
}

TEST(ModifiedPolyconic, AgreesWithProjBothWays)
{
    FactorCheck check;
    check.scale = ProjScale::k;
    check.parallelScale = ProjScale::k;
    check.meridianScale = ProjScale::h;
    for (const FamilyCase& c : ModifiedPolyconicCases()) {
        ExpectAgreesWithProj(c);
        // PROJ's grid north is derived from its inverse, so it is compared only for sheets where
        // that inverse works. The check object is shared by all passes, so this has to be assigned
        // each time or one sheet's choice would carry over to the next.
        check.convergence
            = c.projInverse ? FactorCheck::Convergence::gridNorth : FactorCheck::Convergence::none;
        ExpectFactorsAgreeWithProj(c, check);
    }
}

TEST(ModifiedPolyconic, EitherParallelMayBeNamedFirst)
{
    // The sheet is the same; only its origin moves to the parallel named second.
    int result = 1;
    const CMapProjection north(
        MakeSettings("IMW-POLYCONIC", {30, 32, 48, 44}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    const CMapProjection south(
        MakeSettings("IMW-POLYCONIC", {30, 32, 44, 48}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    const double shift = ForwardOf(south, {30, 48})[1] - ForwardOf(north, {30, 48})[1];
    // This amounts to saying that the second projection puts latitude 48 at northing 0, as 48 is
    // the parallel it names second.
    EXPECT_NEAR(shift, -ForwardOf(north, {30, 48})[1], 1e-9);
    for (const CoordinatePair& p : PositionGrid(27, 33, 43, 49, 6)) {
        const CoordinatePair a = ForwardOf(north, p), b = ForwardOf(south, p);
        EXPECT_NEAR(b[0], a[0], 1e-6);
        // The shift measured at one point must hold over the whole grid, with eastings unchanged;
        // otherwise the order of the parallels would alter the shape of the sheet.
        EXPECT_NEAR(b[1] - a[1], shift, 1e-6);
        const CoordinatePair back = InverseOf(south, b);
        EXPECT_NEAR(back[0], p[0], 1e-9);
        EXPECT_NEAR(back[1], p[1], 1e-9);
    }
}

TEST(ModifiedPolyconic, EquatorAsABoundLiesOnItsCircle)
{
    // A sheet from 4 S to the equator: the equator is one sheet height north of the southern
    // parallel, straight, and crossed by the meridian of true scale at its true distance.
    int result = 1;
    const CMapProjection sheet(
        MakeSettings("IMW-POLYCONIC", {30, 32, 0, -4}, 0, 0, 0, 0, 1, 6378388.0, 6356911.946127947), result);
    ASSERT_EQ(result, 0);
    const CoordinatePair centre = ForwardOf(sheet, {30, 0}), east = ForwardOf(sheet, {33, 0});
    // Three degrees apart in longitude but equal in northing: the equator has to be straight, not
    // an arc.
    EXPECT_NEAR(centre[1], east[1], 1e-6);
    // Northings count from the parallel named second, 4 S, and four degrees of meridian there are
    // roughly 442 km. The wide tolerance tests the side and size of the offset, not its exact
    // length.
    EXPECT_NEAR(centre[1], 442000.0, 1000.0);
    const CoordinatePair nearEquator = ForwardOf(sheet, {30, -1e-6});
    // A step of 1e-6 degrees is about 0.11 m on the ground, so a jump of over a metre would mean
    // that the equator's own formula does not join the general one.
    EXPECT_NEAR(nearEquator[1], centre[1], 1.0);
    const CoordinatePair back = InverseOf(sheet, east);
    // The point lies on the bound itself and a degree past the meridian of true scale at 32, so
    // the inverse must handle a straight parallel as well as an arc.
    EXPECT_NEAR(back[0], 33.0, 1e-9);
    EXPECT_NEAR(back[1], 0.0, 1e-9);
}

} // namespace
