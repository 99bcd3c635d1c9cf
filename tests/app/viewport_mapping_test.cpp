// The map-to-surface mapping and the zoom history.
#include "app/view/view_rect_stack.h"
#include "app/view/viewport_mapping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ViewportMapping, MapsEachAxisLinearlyBothWays)
{
    CViewportMapping mapping;
    // The source is 4e7 wide and the target 1e6, which gives 0.025; the height, 2e7 to 5e5, gives
    // the same. The point (1e6, -4e6) therefore lands on (25000, -100000).
    mapping.SetSourceRect(-2e7, -1e7, 2e7, 1e7);
    mapping.SetTargetRect({-500000, -250000, 500000, 250000});
    EXPECT_DOUBLE_EQ(mapping.GetScaleX(), 0.025);
    EXPECT_DOUBLE_EQ(mapping.GetScaleY(), 0.025);
    struct Case {
        MapPoint map;
        FloatPoint surface;
    };
    for (const Case& c : {Case {{-2e7, -1e7}, {-500000, -250000}}, Case {{0, 0}, {0, 0}},
             Case {{2e7, 1e7}, {500000, 250000}}, Case {{1e6, -4e6}, {25000, -100000}}}) {
        EXPECT_EQ(mapping.ToTarget(c.map), c.surface);
        const MapPoint back = mapping.ToSource(c.surface);
        EXPECT_NEAR(back.x, c.map.x, 1e-6);
        EXPECT_NEAR(back.y, c.map.y, 1e-6);
    }
}

// A source or target axis without extent keeps the scale it had: nothing divides by zero.
TEST(ViewportMapping, AnAxisWithoutExtentKeepsItsScale)
{
    CViewportMapping mapping;
    mapping.SetSourceRect(0, 0, 10, 10);
    mapping.SetTargetRect({0, 0, 20, 40});
    // The x axis is now empty, so its scale stays 20 / 10 = 2. The y axis is still 10 long and
    // keeps 40 / 10 = 4 by calculation.
    mapping.SetSourceRect(5, 5, 5, 15);
    EXPECT_DOUBLE_EQ(mapping.GetScaleX(), 2);
    EXPECT_DOUBLE_EQ(mapping.GetScaleY(), 4);
    // ToSource has to undo the scale. Had the empty target set it to 0, the next line would divide
    // by zero.
    mapping.SetTargetRect({0, 0, 0, 0});
    const MapPoint p = mapping.ToSource({1, 1});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    mapping.SetSourceRect(0, 0, NAN, INFINITY);
    EXPECT_DOUBLE_EQ(mapping.GetScaleX(), 2);
    EXPECT_DOUBLE_EQ(mapping.GetScaleY(), 4);
}

TEST(ViewRectStack, PopsInReverseOrderAndReusesItsElements)
{
    CViewRectStack stack;
    FloatRect out {9, 9, 9, 9};
    // A failed Pop must leave the caller's rectangle alone, hence the odd starting values.
    EXPECT_FALSE(stack.Pop(out));
    EXPECT_EQ(out, (FloatRect {9, 9, 9, 9}));
    for (int i = 0; i < 5; ++i)
        stack.Push({float(i), 0, float(i + 1), 1});
    EXPECT_EQ(stack.GetDepth(), 5);
    ASSERT_TRUE(stack.Pop(out));
    EXPECT_EQ(out.x0, 4);
    ASSERT_TRUE(stack.Pop(out));
    EXPECT_EQ(out.x0, 3);
    // Two pops left three elements, so this push takes a freed place and the capacity stays 5.
    stack.Push({7, 7, 8, 8});
    ASSERT_TRUE(stack.Pop(out));
    EXPECT_EQ(out.x0, 7);
    EXPECT_EQ(stack.GetCapacity(), 5);

    // Cleared, the elements stay for the next pushes: the storage only grows to the deepest use.
    stack.Clear();
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_FALSE(stack.Pop(out));
    for (int i = 0; i < 5; ++i)
        stack.Push({0, 0, 1, 1});
    EXPECT_EQ(stack.GetCapacity(), 5);
    // One more than ever before: the storage grows by a single element.
    stack.Push({0, 0, 1, 1});
    EXPECT_EQ(stack.GetCapacity(), 6);
}

} // namespace
