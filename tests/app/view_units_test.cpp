// The units lengths are shown in, and the unit names of view requests.
#include "app/view/view_units.h"
#include "platform/messages/resource_text.h"

#include <gtest/gtest.h>

namespace {

using namespace view;

TEST(ViewUnits, ExtentsChooseTheirUnitFromBothSides)
{
    struct Case {
        double width, height;
        bool metric;
        ExtentInUnits expected;
    };
    for (const Case& c : {
             Case {999, 10, true, {999, 10, LengthUnit::Metres}},
             Case {1000, 5, true, {1, 0.005, LengthUnit::Kilometres}},
             Case {5, 1000, true, {0.005, 1, LengthUnit::Kilometres}},
             Case {1609, 100, false, {1609 / 0.3048, 100 / 0.3048, LengthUnit::Feet}},
             Case {1609.344, 1, false, {1, 1 / 1609.344, LengthUnit::Miles}},
             Case {100, 3218.688, false, {100 / 1609.344, 2, LengthUnit::Miles}},
             Case {0, 0, false, {0, 0, LengthUnit::Feet}},
         }) {
        const ExtentInUnits got = ExtentForDisplay(c.width, c.height, c.metric);
        EXPECT_EQ(got.unit, c.expected.unit) << c.width << " x " << c.height;
        EXPECT_DOUBLE_EQ(got.width, c.expected.width);
        EXPECT_DOUBLE_EQ(got.height, c.expected.height);
    }
}

TEST(ViewUnits, DistancesChooseTheirUnitAndDecimals)
{
    struct Case {
        double metres;
        bool metric;
        DistanceInUnit expected;
    };
    for (const Case& c : {
             Case {999.9, true, {999.9, LengthUnit::Metres, 0}},
             Case {1000, true, {1, LengthUnit::Kilometres, 3}},
             Case {1609.344, false, {1, LengthUnit::Miles, 3}},
             Case {1609, false, {1609 / 0.3048, LengthUnit::Feet, 0}},
         }) {
        const DistanceInUnit got = DistanceForDisplay(c.metres, c.metric);
        EXPECT_EQ(got.unit, c.expected.unit) << c.metres;
        EXPECT_DOUBLE_EQ(got.value, c.expected.value);
        EXPECT_EQ(got.decimals, c.expected.decimals);
    }
}

TEST(ViewUnits, UnitMessagesAndShortNames)
{
    EXPECT_EQ(UnitMessageId(LengthUnit::Miles, true), 62280);
    EXPECT_EQ(UnitMessageId(LengthUnit::Kilometres, true), 62281);
    EXPECT_EQ(UnitMessageId(LengthUnit::Feet, true), 62282);
    EXPECT_EQ(UnitMessageId(LengthUnit::Metres, true), 62283);
    EXPECT_EQ(UnitMessageId(LengthUnit::Miles, false), 62284);
    EXPECT_EQ(UnitMessageId(LengthUnit::Kilometres, false), 62285);
    EXPECT_EQ(UnitMessageId(LengthUnit::Feet, false), 62286);
    EXPECT_EQ(UnitMessageId(LengthUnit::Metres, false), 62287);
    // Every short name reads back as its own unit, and is the text the message table shows.
    for (LengthUnit unit :
        {LengthUnit::Metres, LengthUnit::Kilometres, LengthUnit::Feet, LengthUnit::Miles}) {
        EXPECT_DOUBLE_EQ(ScaleByUnitNameB(2, ShortUnitName(unit), false), 2 * MetresPerUnit(unit));
        EXPECT_EQ(LoadResourceString(UnitMessageId(unit, false)), ShortUnitName(unit));
        EXPECT_NE(LoadResourceString(UnitMessageId(unit, true)), "");
    }
}

TEST(ViewUnits, ScaleByUnitNameWholeOrLocalised)
{
    struct Case {
        const char* text;
        bool localised;
        double metresPerUnit;
    };
    for (const Case& c : {
             Case {"km", false, 1000},
             Case {"KM", false, 1000},
             Case {"Mi", false, 1609.344},
             Case {"ft", false, 0.3048},
             Case {"m", false, 1},
             Case {"furlong", false, 1},
             Case {"", false, 1},
             Case {" km", false, 1},
             Case {"12 km wide", true, 1000},
             Case {"KM", true, 1},
             Case {"miles and ft", true, 1609.344},
         }) {
        EXPECT_DOUBLE_EQ(ScaleByUnitNameB(3, c.text, c.localised), 3 * c.metresPerUnit) << c.text;
        EXPECT_DOUBLE_EQ(ScaleByUnitNameA(3 * c.metresPerUnit, c.text, c.localised), 3) << c.text;
    }
}

} // namespace
