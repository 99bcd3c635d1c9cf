// The colour table: nearest-colour search, clamped look-ups, private copies and the shared table.
#include "graphics/color_table.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorTable, FindNearestSearchesFromTheStart)
{
    CColorTable table;
    EXPECT_EQ(table.FindNearest({1, 2, 3}, 304), 0);
    EXPECT_EQ(table.FindNearest({1, 2, 3}, 303), 303);

    ColorEntries entries = g_defaultColors;
    entries[60] = entries[75] = {10, 20, 30};
    entries[10] = {200, 100, 7};
    table.LoadDefaults(entries);
    EXPECT_EQ(table.FindNearest({10, 20, 30}, 48), 60);
    EXPECT_EQ(table.FindNearest({200, 100, 7}, 0), 10);
    // Starting above the exact match: the nearest entry at or above the start.
    int nearest = table.FindNearest({200, 100, 7}, 48);
    EXPECT_GE(nearest, 48);
    auto distance = [&](int i) {
        const ColorEntry& e = table.GetEntry(i);
        return (e.red - 200) * (e.red - 200) + (e.green - 100) * (e.green - 100)
            + (e.blue - 7) * (e.blue - 7);
    };
    for (int i = 48; i < kColorCount; ++i)
        EXPECT_LE(distance(nearest), distance(i));

    // Two entries at the same distance: the lower index.
    entries[100] = {100, 100, 100};
    entries[101] = {102, 100, 100};
    table.LoadDefaults(entries);
    EXPECT_EQ(table.FindNearest({101, 100, 100}, 100), 100);
}

TEST(ColorTable, EntriesAndRoles)
{
    CColorTable table;
    EXPECT_EQ(table.GetColorValue(2), 255u); // red
    EXPECT_EQ(table.GetColorValue(4), 255u * 65536u); // blue
    const ColorEntry& highlight = table.GetEntry(kHighlightColor);
    const ColorEntry& background = table.GetEntry(kDefaultBackgroundColor);
    EXPECT_NE(table.GetColorValue(kHighlightColor), table.GetColorValue(kDefaultBackgroundColor));
    EXPECT_NE(highlight.red + highlight.green + highlight.blue, 0); // XOR with it changes pixels
    EXPECT_EQ(background.red + background.green + background.blue, 3 * 255);
    // Indexes from stored pictures may be out of range: clamped, never read outside.
    EXPECT_EQ(&table.GetEntry(-5), &table.GetEntry(0));
    EXPECT_EQ(&table.GetEntry(1000), &table.GetEntry(303));
    // The 256 picker colours are all different.
    for (int i = kFirstPickerColor; i < kColorCount; ++i)
        for (int j = i + 1; j < kColorCount; ++j)
            ASSERT_NE(table.GetColorValue(i), table.GetColorValue(j)) << i << " " << j;
}

TEST(ColorTable, SharedTableHeldByOneReference)
{
    CreateGlobalColorTable();
    ASSERT_TRUE(g_colorTable);
    EXPECT_EQ(g_colorTable->GetRefCount(), 1);
    CColorTable copy;
    for (int i = 0; i < kColorCount; ++i)
        EXPECT_EQ(copy.GetColorValue(i), g_colorTable->GetColorValue(i));
    ReleaseGlobalColorTable();
    EXPECT_FALSE(g_colorTable);
}

} // namespace
