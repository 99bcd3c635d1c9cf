/*
 * Checks the conversions between a rectangle with inclusive corners, one whose right and bottom
 * edges are exclusive, and QRect with its position and size. One table drives the converters in
 * each direction, so a row must describe the same pixels in all three columns. The other tests
 * cover containment, swapped corners and emptiness.
 */
#include "platform/draw/pixel_rect.h"

#include <gtest/gtest.h>

namespace {

struct RectCase {
    PixelRect inclusive;
    GdiRect gdi;
    QRect qt;
};

// The same pixels written three ways: a 3 x 2 block, a single pixel, a negative one, and the
// empty rectangle (x1 = x0 - 1).
const RectCase kCases[] = {
    {{10, 20, 12, 21}, {10, 20, 13, 22}, QRect(10, 20, 3, 2)},
    {{5, 5, 5, 5}, {5, 5, 6, 6}, QRect(5, 5, 1, 1)},
    {{-4, -3, -1, 0}, {-4, -3, 0, 1}, QRect(-4, -3, 4, 4)},
    {{7, 8, 6, 7}, {7, 8, 7, 8}, QRect(7, 8, 0, 0)},
};

TEST(DrawPixelRect, ConvertersAgreeOnEveryCase)
{
    for (const auto& c : kCases) {
        EXPECT_EQ(ToGdiRect(c.inclusive), c.gdi);
        EXPECT_EQ(ToPixelRect(c.gdi), c.inclusive);
        EXPECT_EQ(ToQRect(c.inclusive), c.qt);
        EXPECT_EQ(ToQRect(c.gdi), c.qt);
        EXPECT_EQ(ToPixelRect(c.qt), c.inclusive);
        EXPECT_EQ(ToGdiRect(c.qt), c.gdi);
    }
}

TEST(DrawPixelRect, QRectCoversTheSamePixels)
{
    const QRect q = ToQRect(PixelRect {10, 20, 12, 21});
    EXPECT_TRUE(q.contains(10, 20));
    EXPECT_TRUE(q.contains(12, 21));
    EXPECT_FALSE(q.contains(13, 21));
    EXPECT_FALSE(q.contains(12, 22));
}

TEST(DrawPixelRect, NormalizeAndEmptiness)
{
    EXPECT_EQ(Normalized(PixelRect {12, 21, 10, 20}), (PixelRect {10, 20, 12, 21}));
    EXPECT_EQ(Normalized(GdiRect {13, 22, 10, 20}), (GdiRect {10, 20, 13, 22}));
    EXPECT_TRUE(IsEmpty(GdiRect {3, 3, 3, 9}));
    // Edges in reverse order count as empty here too, not as a rectangle to be normalized first.
    EXPECT_TRUE(IsEmpty(GdiRect {5, 3, 4, 9}));
    EXPECT_FALSE(IsEmpty(GdiRect {3, 3, 4, 4}));
}

} // namespace
