// Projection settings and the projection object: construction, refusals, wrappers, the legacy
// conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "coordsys/coordinate_system.h"
#include "coordsys/map_projection.h"
#include "coordsys/projection_settings.h"
#include "coordsys/text_routines.h"
#include "tests/coordsys/proj_oracle.h"

namespace {

using coordsystest::kGrs80A;
using coordsystest::kGrs80B;
using coordsystest::MakeSettings;

int Construct(const CProjectionSettings& s)
{
    // 99 is no result the tests expect from the constructor, so a result left unset fails the
    // comparison.
    int result = 99;
    const CMapProjection projection(s, result);
    return result;
}

TEST(CMapProjection, ConstructionResults)
{
    const CProjectionSettings good = MakeSettings("MERCATOR", {0, 0}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B);
    EXPECT_EQ(Construct(good), 0);
    CProjectionSettings s = good;
    s.projectionKey = "";
    EXPECT_EQ(Construct(s), -1);
    // Keys are matched with their case: the lower-case spelling is as unknown as the empty key,
    // and both give -1, where bad numbers give -2.
    s.projectionKey = "mercator";
    EXPECT_EQ(Construct(s), -1);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each entry spoils one field in a fresh copy of good settings, so a refusal can be put down
    // to that field. The lambdas capture nothing, which is what lets them convert to plain
    // function pointers.
    struct Refusal {
        const char* what;
        void (*spoil)(CProjectionSettings&);
    } refusals[] = {
        {"a = 0", [](CProjectionSettings& p) { p.a = 0; }},
        {"b = 0", [](CProjectionSettings& p) { p.b = 0; }},
        {"b > a", [](CProjectionSettings& p) { p.b = p.a + 1; }},
        {"NaN a", [](CProjectionSettings& p) { p.a = std::numeric_limits<double>::quiet_NaN(); }},
        {"NaN parameter",
            [](CProjectionSettings& p) { p.parameters[23] = std::numeric_limits<double>::quiet_NaN(); }},
        {"infinite easting",
            [](CProjectionSettings& p) { p.falseEasting = std::numeric_limits<double>::infinity(); }},
        {"combined scale 0", [](CProjectionSettings& p) { p.combinedScale = 0; }},
    };
    (void)nan;
    (void)inf;
    for (const Refusal& r : refusals) {
        CProjectionSettings bad = good;
        r.spoil(bad);
        int result = 99;
        const CMapProjection projection(bad, result);
        EXPECT_EQ(result, -2) << r.what;
        // A refused projection still exists as an object, and its conversions must go on answering
        // -2 instead of calculating with the bad values.
        double x = 0, y = 0;
        EXPECT_EQ(projection.Forward(0, 0, x, y), -2) << r.what;
    }
}

TEST(CMapProjection, DerivesFlatteningAndEccentricity)
{
    int result = 1;
    const CMapProjection projection(MakeSettings("GEO", {}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    // 1/f = a / (a - b) = 6378137 / 21384.68586, about 298.2572221, and e = sqrt(1 - b²/a²).
    EXPECT_NEAR(1.0 / projection.System().datum.f, 298.2572221, 1e-7);
    EXPECT_NEAR(projection.System().datum.e, 0.0818191910, 1e-10);
}

TEST(CMapProjection, NormalisesPositionsBothWays)
{
    int result = 1;
    const CMapProjection projection(
        MakeSettings("MERCATOR", {170, 0}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Forward takes latitude before longitude. 190 and -170 are the same meridian, and the exact
    // comparison below holds only if both are reduced to one value before projecting.
    ASSERT_EQ(projection.Forward(20, 190, x1, y1), 0);
    ASSERT_EQ(projection.Forward(20, -170, x2, y2), 0);
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
    // 20 degrees east of the central meridian at 170 lies beyond the date line.
    double lat = 0, lon = 0;
    ASSERT_EQ(projection.Inverse(x1, y1, lat, lon), 0);
    EXPECT_NEAR(lon, -170, 1e-9);
    EXPECT_NEAR(lat, 20, 1e-9);
}

TEST(CMapProjection, NonFiniteResultsAndInputsGiveMinusTwo)
{
    // One projection serves all the calls below, so a failure that left something behind in it or
    // in errno would spoil the last conversion.
    int result = 1;
    const CMapProjection projection(
        MakeSettings("MERCATOR", {0, 0}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B), result);
    ASSERT_EQ(result, 0);
    double x = 0, y = 0;
    EXPECT_EQ(projection.Forward(std::nan(""), 0, x, y), -2);
    EXPECT_EQ(projection.Forward(0, std::numeric_limits<double>::infinity(), x, y), -2);
    // 1e300 is itself a finite northing, so a test of the inputs for NaN and infinity alone would
    // let it through.
    EXPECT_EQ(projection.Inverse(0, 1e300, x, y), -2);
    // The indicator is clean again for the next conversion.
    EXPECT_EQ(projection.Forward(10, 10, x, y), 0);
    EXPECT_EQ(CMapProjection::CheckMathError(), 0);
}

TEST(CMapProjection, CheckMathErrorClearsTheIndicator)
{
    // EDOM and ERANGE are the two values taken as a failed calculation; each is reported as -2 and
    // cleared, so it is reported once.
    errno = EDOM;
    EXPECT_EQ(CMapProjection::CheckMathError(), -2);
    EXPECT_EQ(errno, 0);
    errno = ERANGE;
    EXPECT_EQ(CMapProjection::CheckMathError(), -2);
    // Any other value belongs to someone else: it gives 0 and must be left in errno.
    errno = EINVAL;
    EXPECT_EQ(CMapProjection::CheckMathError(), 0);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
}

TEST(CProjectionSettings, DefaultsAndCopyOfACoordinateSystem)
{
    // The scales start at 1 so that they change nothing, but the axes start at 0, which the
    // constructor refuses: a caller has to set them.
    const CProjectionSettings defaults;
    EXPECT_EQ(defaults.scaleReduction, 1.0);
    EXPECT_EQ(defaults.combinedScale, 1.0);
    EXPECT_EQ(defaults.a, 0.0);

    // The values are nearly all different, so that a field copied into the wrong place shows in
    // the comparisons below.
    CProjectionSettings s = MakeSettings("GEO", {1, 2, 3}, 5, 6, 7, 8, 0.5, kGrs80A, kGrs80B);
    s.datumKey = "EPSG6326";
    s.datumDescription = "World Geodetic System 1984";
    s.translations = {1, 2, 3};
    s.furtherDatumParameters = {4, 5, 6};
    s.seventhDatumParameter = 7;
    s.ellipsoidName = "EPSG7030";
    s.ellipsoidDescription = "kept";
    int result = 1;
    const CMapProjection projection(s, result);
    ASSERT_EQ(result, 0);
    const CoordinateSystem& cs = projection.System();
    EXPECT_EQ(cs.datum.translations[2], 3.0);
    EXPECT_EQ(cs.datum.furtherParameters[0], 4.0);
    EXPECT_EQ(cs.datum.seventhParameter, 7.0);
    EXPECT_EQ(FieldText(cs.datum.datumName), "EPSG6326");

    CProjectionSettings copy;
    // A marker: the ellipsoid's description is not taken over from the coordinate system, so what
    // the settings held before must survive, and "kept" must not appear.
    copy.ellipsoidDescription = "left alone";
    copy.SetFromCoordinateSystem(cs);
    EXPECT_EQ(copy.projectionKey, "GEO");
    EXPECT_EQ(copy.parameters[2], 3.0);
    EXPECT_EQ(copy.scaleReduction, 0.5);
    EXPECT_EQ(copy.datumKey, "EPSG6326");
    EXPECT_EQ(copy.datumDescription, "World Geodetic System 1984");
    // Compared with the settings the projection was built from, which closes the round trip from
    // settings to coordinate system and back.
    EXPECT_EQ(copy.translations, s.translations);
    EXPECT_EQ(copy.furtherDatumParameters, s.furtherDatumParameters);
    EXPECT_EQ(copy.seventhDatumParameter, 7.0);
    EXPECT_EQ(copy.ellipsoidName, "EPSG7030");
    EXPECT_EQ(copy.ellipsoidDescription, "left alone");
    EXPECT_EQ(copy.b, kGrs80B);
}

TEST(CProjectionSettings, LongTextsAreCutToTheirFields)
{
    CProjectionSettings s = MakeSettings("GEO", {}, 0, 0, 0, 0, 1, kGrs80A, kGrs80B);
    // At 100 characters each text is longer than its field. The rest is cut without an error:
    // construction still gives 0, and 23, 63 and 17 characters remain.
    s.key = std::string(100, 'K');
    s.description = std::string(100, 'D');
    s.datumKey = std::string(100, 'X');
    int result = 1;
    const CMapProjection projection(s, result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(FieldText(projection.System().definition.key).size(), 23u);
    EXPECT_EQ(FieldText(projection.System().definition.description).size(), 63u);
    EXPECT_EQ(FieldText(projection.System().datum.datumName).size(), 17u);
}

TEST(CProjectionSettings, LegacyCodes)
{
    LegacyProjectionRecord r;
    r.name = "Old map";
    // Code 4 leads to the key "LCC2", with the two standard parallels in the first two parameters.
    // The datum code is left at its default, which here gives the axes 6378137.0 and
    // 6356752.314140348.
    r.projectionCode = 4;
    r.firstStandardParallel = 33;
    r.secondStandardParallel = 45;
    r.originLongitude = -96;
    r.originLatitude = 23;
    r.scaleFactor = 0.9996;
    CProjectionSettings s;
    // A marker in a parameter this conversion does not fill: slots it has no value for are left as
    // they are, not reset.
    s.parameters[5] = 42;
    EXPECT_EQ(s.SetFromProjectionCode(r), 1);
    EXPECT_EQ(s.projectionKey, "LCC2");
    EXPECT_EQ(s.parameters[0], 33.0);
    EXPECT_EQ(s.parameters[1], 45.0);
    EXPECT_EQ(s.parameters[5], 42.0);
    EXPECT_EQ(s.auxiliaryName, "Old map");
    EXPECT_EQ(s.unitName, "METER");
    EXPECT_EQ(s.scaleReduction, 0.9996);
    EXPECT_EQ(s.a, 6378137.0);
    EXPECT_EQ(s.b, 6356752.314140348);

    // Codes without a projection of their own, out-of-range ones included, give 0 and fall back to
    // "MERCATOR". The datum is converted all the same, so a return of 0 does not mean the settings
    // are untouched.
    for (int code : {2, 27, 28, -1, 1000}) {
        r.projectionCode = code;
        r.datumCode = 5;
        // Built anew for each code, so that nothing from an earlier conversion can stand in for a
        // value that was not written.
        CProjectionSettings u;
        EXPECT_EQ(u.SetFromProjectionCode(r), 0) << code;
        EXPECT_EQ(u.projectionKey, "MERCATOR") << code;
        EXPECT_EQ(u.parameters[0], 0.0);
        EXPECT_EQ(u.translations, (std::array<double, 3> {-8, 160, 176}));
        EXPECT_EQ(u.a, 6378293.645);
        EXPECT_EQ(u.b, 6356617.938);
    }
    r.projectionCode = 3;
    // For code 3 the extra value becomes the third parameter. The settings used here are those
    // already filled by code 4, so the key has to be overwritten.
    r.extraValue = 30;
    EXPECT_EQ(s.SetFromProjectionCode(r), 1);
    EXPECT_EQ(s.projectionKey, "HOM-AZ");
    EXPECT_EQ(s.parameters[2], 30.0);
    EXPECT_STREQ(LegacyProjectionKey(0), LegacyProjectionKey(26));
    // A code outside the table gives an empty string and not a null pointer, which EXPECT_STREQ
    // would tell apart.
    EXPECT_STREQ(LegacyProjectionKey(28), "");
}

} // namespace
