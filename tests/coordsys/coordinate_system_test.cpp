// Creation of coordinate systems by key: datum or ellipsoid, projection key, unit rule.
#include <gtest/gtest.h>

#include "coordsys/coordinate_system.h"
#include "coordsys/dictionary_file.h"
#include "coordsys/dictionary_writer.h"
#include "coordsys/geodesy.h"
#include "coordsys/library_texts.h"
#include "coordsys/map_projection.h"
#include "coordsys/projection_error.h"
#include "coordsys/projection_settings.h"
#include "coordsys/text_routines.h"
#include "coordsys/unit_table.h"
#include "tests/main/test_support.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Creates coordinate systems by key from dictionary files and checks the datum, ellipsoid and
// scale values that end up in them. The fixture points the library at the scrambled dictionaries
// and loads the error formats and unit names, which the creation code and the message checks rely
// on. The unit table tests do without the fixture and load the names themselves, and the last test
// writes two dictionaries of its own. Directory, formats and names are library-wide state, not
// part of any object passed around.
class CreateCoordinateSystemTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetDictionaryDirectory(testsupport::Fixture("coordsys/scrambled").c_str());
        LoadErrorFormats();
        LoadUnitNames();
    }
    void TearDown() override { FreeErrorFormats(); }
};

TEST_F(CreateCoordinateSystemTest, DatumKeyWinsOverEllipsoidKeyAndAngularUnitRule)
{
    const auto cs = CreateCoordinateSystem("alpha");
    ASSERT_TRUE(cs);
    EXPECT_EQ(FieldText(cs->datum.datumName), "D1");
    EXPECT_EQ(FieldText(cs->datum.ellipsoidName), "GRS80");
    EXPECT_EQ(cs->datum.a, 6378137.0);
    // One degree per unit on a = 6378137: one unit along the equator is 111319.49 m.
    EXPECT_NEAR(cs->definition.unitScale, 111319.49, 0.005);
    // The metres per degree go into unitScale alone. combinedScale is the factor on the projected
    // output, so at 1 the result of an angular system stays in degrees.
    EXPECT_EQ(cs->definition.combinedScale, 1.0);
    ASSERT_TRUE(cs->operations.Forward);
}

TEST_F(CreateCoordinateSystemTest, EllipsoidOnlySystemHasEmptyDatumValues)
{
    const auto cs = CreateCoordinateSystem("BRAVO");
    ASSERT_TRUE(cs);
    EXPECT_EQ(FieldText(cs->datum.datumName), "");
    EXPECT_EQ(FieldText(cs->datum.ellipsoidName), "SPHERE");
    // Exact comparison works here because equal axes give an eccentricity of exactly zero.
    EXPECT_EQ(cs->datum.e, 0.0);
    EXPECT_EQ(cs->datum.translations[0], 0.0);
    EXPECT_EQ(cs->definition.unitScale, 1.0);
    EXPECT_EQ(FieldText(cs->definition.description), "Bravo first");
}

TEST_F(CreateCoordinateSystemTest, FailuresReportTheirCodes)
{
    struct Case {
        const char* key;
        const char* message;
    } cases[] = {
        {"CHARLIE", "Unknown projection Mercator\n"},
        {"DELTA", "Coordinate system DELTA names neither a datum nor an ellipsoid\n"},
        {"ECHO", "Unknown unit FURLONG\n"},
        {"GOLF", ""}, // its datum is not in the datum dictionary: none, without a message
        {"NOWHERE", ""},
    };
    for (const Case& c : cases) {
        // Google Test allows one stderr capture at a time, so each case starts its own and
        // GetCapturedStderr ends it before the next.
        CaptureStderr();
        EXPECT_FALSE(CreateCoordinateSystem(c.key)) << c.key;
        EXPECT_EQ(GetCapturedStderr(), c.message) << c.key;
    }
}

TEST_F(CreateCoordinateSystemTest, DictionaryObjectSnapsButProjectionObjectNever)
{
    const auto cs = CreateCoordinateSystem("FOXTROT");
    ASSERT_TRUE(cs);
    CoordinatePair out {};
    // The pair is longitude first, {10, 40}, while CMapProjection::Forward below takes latitude
    // first, so the same point is written 40, 10 there.
    CoordinateSystemForward(*cs, out, {10, 40});
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    CProjectionSettings settings;
    settings.SetFromCoordinateSystem(*cs);
    // Starts at 1 so that the 0 checked below must have been written by the constructor.
    int result = 1;
    const CMapProjection projection(settings, result);
    ASSERT_EQ(result, 0);
    double x = 0, y = 0;
    ASSERT_EQ(projection.Forward(40, 10, x, y), 0);
    EXPECT_GT(x, 1e6);
    EXPECT_GT(y, 1e6);
}

TEST(UnitTable, LookupsByNameAndAlternatives)
{
    LoadErrorFormats();
    LoadUnitNames();
    EXPECT_EQ(LookupUnitFactor('L', "meter"), 1.0);
    EXPECT_EQ(LookupUnitFactor('L', "ftus"), 1200.0 / 3937.0);
    EXPECT_EQ(LookupUnitFactor('L', "Km"), 1000.0);
    // Angular factors are degrees per unit: 400 gon make a full circle, so one is 360 / 400 = 0.9.
    EXPECT_EQ(LookupUnitFactor('R', "gon"), 0.9);
    // Compared by the first 11 characters.
    EXPECT_EQ(LookupUnitFactor('L', "GOLDCSTFOOTAGE"), 0.30479971018150881);
    CaptureStderr();
    // The letter selects the kind of unit. METER exists as a length, but asked for as an angle it
    // is unknown: the factor is 0 and the message names the unit as given.
    EXPECT_EQ(LookupUnitFactor('R', "METER"), 0.0);
    EXPECT_EQ(GetCapturedStderr(), "Unknown unit METER\n");
    FreeErrorFormats();
}

TEST(UnitTable, NamesComeFromTheLibraryTexts)
{
    // Text 53 supplies the name of the metre. The table takes it over in LoadUnitNames, so a
    // changed text shows only after the names are loaded again.
    SetApplicationText(53, "METRE");
    LoadUnitNames();
    EXPECT_EQ(LookupUnitFactor('L', "metre"), 1.0);
    // The replaced text would outlive this test, so it is taken back and the names are loaded once
    // more.
    SetApplicationText(53, "");
    LoadUnitNames();
    EXPECT_EQ(LookupUnitFactor('L', "meter"), 1.0);
}

TEST(UnitRule, LinearUnitWithMapScale)
{
    testsupport::ScratchDir dir;
    CoordinateSystemDefinition d {};
    SetField(d.key, "SCALED");
    SetField(d.ellipsoidKey, "SPHERE");
    SetField(d.projectionKey, "MERCATOR");
    SetField(d.unitName, "m");
    d.mapScale = 50000;
    d.unitScale = d.combinedScale = 7; // replaced by the rule
    EllipsoidDefinition e {};
    SetField(e.key, "SPHERE");
    e.a = e.b = 6371000;
    // The system's record is scrambled with 0x3C and the ellipsoid's is written with the default,
    // so creation has to read both kinds.
    testsupport::WriteBytes(dir / kCoordinateSystemDictionaryName,
        BuildDictionaryFile(kCoordinateSystemMagic, kCoordinateSystemRecordKind,
            {EncodeDictionaryRecord(&d, kCoordinateSystemRecordKind, 0x3C)}));
    testsupport::WriteBytes(dir / kEllipsoidDictionaryName,
        BuildDictionaryFile(
            kEllipsoidMagic, kEllipsoidRecordKind, {EncodeDictionaryRecord(&e, kEllipsoidRecordKind)}));
    // The files must exist by now: a directory without a coordinate system dictionary is not
    // accepted and the previous one stays in use.
    SetDictionaryDirectory(dir.Path().c_str());
    LoadErrorFormats();
    const auto cs = CreateCoordinateSystem("SCALED");
    ASSERT_TRUE(cs);
    EXPECT_EQ(cs->definition.unitScale, 1.0);
    // The metre gives a unit scale of 1, and the map scale 1:50000 makes the combined scale 1 /
    // 50000 = 0.00002.
    EXPECT_DOUBLE_EQ(cs->definition.combinedScale, 0.00002);
    CoordinatePair out {};
    CoordinateSystemForward(*cs, out, {1, 0});
    // One degree on this sphere is 6371000 * pi / 180 = 111194.93 m, which at 1:50000 comes to
    // about 2.224 m on the map.
    EXPECT_NEAR(out[0], 6371000 * kPi / 180 * 0.00002, 1e-9);
    FreeErrorFormats();
}

} // namespace
