/*
 * Checks that a chosen face of a font collection is brought to the front by exchanging its
 * directory offset with the first one.
 */
#include "platform/draw/font_collection.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DrawFontCollection, FaceMovesFirst)
{
    Bytes ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0x20, 0, 0, 0, 0x40, 0, 0, 0, 0x60};
    Bytes expected = ttc;
    // Offsets start at byte 12, four bytes each, so face 2 lies at byte 20; the result reads 0x60,
    // 0x40, 0x20.
    std::swap_ranges(expected.begin() + 12, expected.begin() + 16, expected.begin() + 20);
    EXPECT_TRUE(MoveCollectionFaceFirst(ttc, 2));
    EXPECT_EQ(ttc, expected);
    EXPECT_FALSE(MoveCollectionFaceFirst(ttc, 3));
    EXPECT_FALSE(MoveCollectionFaceFirst(ttc, -1));
    Bytes cut(ttc.begin(), ttc.begin() + 18);
    EXPECT_FALSE(MoveCollectionFaceFirst(cut, 2));
    Bytes plain = {0, 1, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0};
    EXPECT_FALSE(MoveCollectionFaceFirst(plain, 1));
}

} // namespace
