/*
 * Checks that starting the graphics library fills its shared tables, buffers and font cache, and
 * that stopping it or failing to start leaves them empty. This state is global, so each test ends
 * with the library stopped.
 */
#include "graphics/color_table.h"
#include "graphics/font_registry.h"
#include "graphics/gdi_device.h"
#include "graphics/graphics_library.h"
#include "graphics/line_types.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphicsLibrary, StartsAndStops)
{
    ASSERT_EQ(StartGraphicsLibrary(), 1);
    EXPECT_TRUE(g_graphicsStarted);
    ASSERT_TRUE(g_colorTable);
    EXPECT_EQ(g_lineTypes.size(), size_t(kLineTypeCount));
    EXPECT_GE(g_deviceBuffers.points.capacity(), 16384u);
    EXPECT_GE(g_deviceBuffers.counts.capacity(), 2048u);
    EXPECT_NE(FindOrCreateFont("Arial", 400, false), nullptr);
    // A private table equals the shared one entry by entry.
    const CColorTable mine;
    for (int i = 0; i < kColorCount; ++i)
        EXPECT_EQ(mine.GetColorValue(i), g_colorTable->GetColorValue(i)) << i;

    StopGraphicsLibrary();
    EXPECT_FALSE(g_graphicsStarted);
    EXPECT_FALSE(g_colorTable);
    EXPECT_TRUE(g_lineTypes.empty());
    // Capacity is checked, not size: stopping has to give the memory back, and clearing the vector
    // would not do that.
    EXPECT_EQ(g_deviceBuffers.points.capacity(), 0u);
    EXPECT_TRUE(g_cachedFonts.empty());
    StopGraphicsLibrary(); // twice: nothing
    EXPECT_FALSE(g_graphicsStarted);
}

TEST(GraphicsLibrary, StoppingWithoutStartingDoesNothing)
{
    StopGraphicsLibrary();
    EXPECT_FALSE(g_graphicsStarted);
}

TEST(GraphicsLibrary, AFailedStepUndoesTheOthers)
{
    // The flag works once. It is not reset here, yet the second start below succeeds.
    g_failNextBufferAllocation = true;
    EXPECT_EQ(StartGraphicsLibrary(), 0);
    EXPECT_FALSE(g_graphicsStarted);
    EXPECT_FALSE(g_colorTable);
    EXPECT_TRUE(g_lineTypes.empty());
    EXPECT_TRUE(g_cachedFonts.empty());
    // A later start begins from scratch.
    ASSERT_EQ(StartGraphicsLibrary(), 1);
    EXPECT_TRUE(g_colorTable);
    StopGraphicsLibrary();
}

} // namespace
