// The units lengths are shown in, and the unit names of view requests.
#include "app/view/view_units.h"
#include "platform/messages/resource_text.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace view;

TEST(ViewUnits, ExtentsChooseTheirUnitFromBothSides)
{
    struct Case {
        double width, height;
        bool metric;
        ExtentInUnits expected;
    };
    // The longer side decides for both: 5 x 1000 is shown in kilometres although one side is only
    // 0.005. The larger unit starts exactly at 1000 metres or 1609.344 metres, so 1609 metres are
    // still shown in feet.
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
    // The thresholds are those of extents. Metres and feet are shown without decimals, kilometres
    // and miles with three, so 999.9 keeps its value and only asks for 0 decimals.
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

// The unit names the view shows (the long ones: width dialog, scale text, place search) read back
// by the localised lookup, and the short ones of position texts by the whole-name lookup, each as
// the unit that was shown: what a length shown in one returns to in metres.
TEST(ViewUnits, TheNamesTheViewShowsReadBackAsTheirUnits)
{
    struct Case {
        int longName, shortName;
        double metresPerUnit;
    };
    // Each row holds the message numbers of a long and a short name and the metres in that unit.
    for (const Case& c : {Case {62283, 62287, 1}, Case {62281, 62285, 1000}, Case {62282, 62286, 0.3048},
             Case {62280, 62284, 1609.344}}) {
        const std::string longName = LoadResourceString(c.longName);
        const std::string shortName = LoadResourceString(c.shortName);
        SCOPED_TRACE(longName + " / " + shortName);
        // Text that is not recognised scales by 1, so a missing name would pass unnoticed in the
        // metres row. Stopping here prevents that.
        ASSERT_FALSE(longName.empty());
        ASSERT_FALSE(shortName.empty());
        // ScaleByUnitNameB goes from the named unit to metres and ScaleByUnitNameA from metres to
        // the unit, so 2.5 must survive both ways. The long names are tried with the localised
        // lookup alone, because the whole-name lookup knows only the short ones.
        EXPECT_DOUBLE_EQ(ScaleByUnitNameB(2.5, longName, true), 2.5 * c.metresPerUnit);
        EXPECT_DOUBLE_EQ(ScaleByUnitNameA(2.5 * c.metresPerUnit, longName, true), 2.5);
        EXPECT_DOUBLE_EQ(ScaleByUnitNameB(2.5, shortName, true), 2.5 * c.metresPerUnit);
        EXPECT_DOUBLE_EQ(ScaleByUnitNameB(2.5, shortName, false), 2.5 * c.metresPerUnit);
        EXPECT_DOUBLE_EQ(ScaleByUnitNameA(2.5 * c.metresPerUnit, shortName, false), 2.5);
    }
    // The extent's unit is named by its message.
    for (const auto& [metres, metric, name] :
        {std::tuple {500.0, true, 62283}, std::tuple {5000.0, true, 62281}, std::tuple {500.0, false, 62282},
            std::tuple {5000.0, false, 62280}}) {
        // 500 and 5000 metres lie on either side of both thresholds, so the four rows reach all
        // four units.
        const ExtentInUnits extent = ExtentForDisplay(metres, metres, metric);
        // The texts are compared, not the numbers, since the text is what gets read back on the
        // next line.
        EXPECT_EQ(LoadResourceString(UnitMessageId(extent.unit, true)), LoadResourceString(name)) << metres;
        EXPECT_DOUBLE_EQ(ScaleByUnitNameB(extent.width, LoadResourceString(name), true), metres);
    }
}

TEST(ViewUnits, ScaleByUnitNameWholeOrLocalised)
{
    struct Case {
        const char* text;
        bool localised;
        double metresPerUnit;
    };
    // The flag changes how the text is matched. Without it the whole text must be a short name:
    // case doesn't matter, but a leading blank or a long name is not recognised and the factor is
    // 1. With it a name is found inside other text, as in "12 km wide", but case counts, so "KM"
    // gives 1. "kilometres" must give 1000 although it also contains "metres", and a text naming
    // both miles and feet is taken as miles.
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
             Case {"kilometres", true, 1000},
             Case {"feet", true, 0.3048},
             Case {"miles", true, 1609.344},
             Case {"metres", true, 1},
             Case {"kilometres", false, 1},
         }) {
        EXPECT_DOUBLE_EQ(ScaleByUnitNameB(3, c.text, c.localised), 3 * c.metresPerUnit) << c.text;
        // The inverse direction starts from the metres of the check above and must return to 3, so
        // both functions have to choose the same unit for the same text.
        EXPECT_DOUBLE_EQ(ScaleByUnitNameA(3 * c.metresPerUnit, c.text, c.localised), 3) << c.text;
    }
}

} // namespace
