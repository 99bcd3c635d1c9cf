// The printed page's layout: margins, bands, and the map's rectangle keeping its aspect.
#include "app/view/print_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The wide map takes the full inner width of 2232, so its height is about 1116; half of the
// remaining 1972 is 986, which puts its top at 210 + 986 = 1196. An aspect that is not a number
// gives the whole inner area.
TEST(PrintLayout, TheMapFillsTheInnerAreaAcrossOrUpAndIsCentred)
{
    // A4 at 300 dpi: margins 124 and 210, inner area 2232 x 3088.
    struct Case {
        const char* name;
        double aspect;
        DevicePixelRect map;
    };
    for (const Case& c : {
             Case {"wide", 2.0, {124, 1196, 2355, 2312}},
             Case {"tall", 0.5, {468, 210, 2012, 3297}},
             Case {"as the page", 2232.0 / 3088, {124, 210, 2355, 3298}},
             Case {"not a number", NAN, {124, 210, 2355, 3298}},
         }) {
        SCOPED_TRACE(c.name);
        const PrintLayout page = LayOutPage(2480, 3508, c.aspect);
        EXPECT_EQ(page.marginX, 124);
        EXPECT_EQ(page.marginY, 210);
        EXPECT_EQ(page.innerWidth, 2232);
        EXPECT_EQ(page.innerHeight, 3088);
        EXPECT_EQ(page.titleBand, (DevicePixelRect {124, 52, 2356, 157}));
        EXPECT_EQ(page.bottomBand, (DevicePixelRect {124, 3350, 2356, 3455}));
        EXPECT_EQ(page.mapRect, c.map);
        EXPECT_TRUE(page.HasMap());
    }
    // A page with no room gives a layout without a map.
    EXPECT_FALSE(LayOutPage(1, 1, 1.0).HasMap());
    EXPECT_FALSE(LayOutPage(0, -5, 1.0).HasMap());
}

// A text that is too wide shrinks to a little less than the exact proportion: twice the width
// gives 47, not 50. A text of width 0 keeps the height, and a far too wide one still gets 1.
TEST(PrintLayout, ATextTooWideGetsAFontInProportion)
{
    EXPECT_EQ(FittedFontHeight(1000, 400, 100, 1.0), 100);
    EXPECT_EQ(FittedFontHeight(1000, 1000, 100, 1.0), 100);
    EXPECT_EQ(FittedFontHeight(1000, 2000, 100, 1.0), 47);
    EXPECT_EQ(FittedFontHeight(1000, 1000, 100, 0.9), 85);
    EXPECT_EQ(FittedFontHeight(1000, 0, 100, 0.9), 100);
    EXPECT_EQ(FittedFontHeight(10, 1000000, 100, 1.0), 1);
}

} // namespace
