/*
 * Checks the pixels that a line walk visits, from short walks written out by hand to random lines
 * held against general rules. Walk gathers the callback's pixels into a vector, which the tests
 * compare with expected lists or with the part that WalkLinePixelRange gives for the same end
 * points. The last test goes near the limits of int, with one line so long that only its far end
 * is asked for.
 */
#include "platform/draw/line_dda.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct Pixel {
    int x;
    int y;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

std::vector<Pixel> Walk(int x0, int y0, int x1, int y1)
{
    std::vector<Pixel> pixels;
    LineDda(
        x0, y0, x1, y1,
        [](int x, int y, void* data) {
            // The lambda captures nothing, so the vector reaches it through the data pointer,
            // which must be the &pixels passed below.
            static_cast<std::vector<Pixel>*>(data)->push_back({x, y});
        },
        &pixels);
    return pixels;
}

TEST(DrawLineDda, SmallLinesPixelByPixel)
{
    EXPECT_EQ(Walk(0, 0, 4, 0), (std::vector<Pixel> {{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(Walk(2, 5, 2, 2), (std::vector<Pixel> {{2, 5}, {2, 4}, {2, 3}}));
    EXPECT_EQ(Walk(0, 0, 3, 3), (std::vector<Pixel> {{0, 0}, {1, 1}, {2, 2}}));
    // Half way the minor step is taken towards the end point.
    EXPECT_EQ(Walk(0, 0, 4, 2), (std::vector<Pixel> {{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
    EXPECT_EQ(Walk(0, 0, -4, -2), (std::vector<Pixel> {{0, 0}, {-1, -1}, {-2, -1}, {-3, -2}}));
    EXPECT_TRUE(Walk(7, 7, 7, 7).empty());
}

// Every line: first pixel in, last out, max(|dx|, |dy|) pixels, 8-connected with one major
// step each, and every pixel within half a pixel of the ideal line.
TEST(DrawLineDda, RandomLinesKeepTheWalkRules)
{
    std::mt19937 random(4);
    std::uniform_int_distribution<int> coordinate(-60, 60);
    for (int n = 0; n < 2000; ++n) {
        const int x0 = coordinate(random), y0 = coordinate(random);
        const int x1 = coordinate(random), y1 = coordinate(random);
        const auto pixels = Walk(x0, y0, x1, y1);
        const int dx = x1 - x0, dy = y1 - y0;
        const size_t expected = std::max(std::abs(dx), std::abs(dy));
        ASSERT_EQ(pixels.size(), expected);
        // Equal end points give zero pixels, and front() on an empty vector would be undefined.
        if (pixels.empty())
            continue;
        EXPECT_EQ(pixels.front(), (Pixel {x0, y0}));
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const Pixel p = pixels[i];
            EXPECT_FALSE(p == (Pixel {x1, y1}));
            if (i > 0) {
                const Pixel q = pixels[i - 1];
                EXPECT_LE(std::abs(p.x - q.x), 1);
                EXPECT_LE(std::abs(p.y - q.y), 1);
                EXPECT_EQ(std::abs(xMajor ? p.x - q.x : p.y - q.y), 1);
            }
            // The walk stops one step short of the end point, so t stays below 1.
            const double t = double(i) / expected;
            const double ideal = xMajor ? y0 + t * dy : x0 + t * dx;
            // A tie lies exactly half a pixel off: from (0, 0) to (4, 2) at step 1 the ideal y is
            // 0.5 and the pixel has 1. The small allowance absorbs rounding in double.
            EXPECT_LE(std::abs((xMajor ? p.y : p.x) - ideal), 0.5 + 1e-9)
                << x0 << "," << y0 << " " << x1 << "," << y1;
        }
    }
}

TEST(DrawLineDda, ARangeOfTheWalkIsPartOfTheWholeWalk)
{
    std::mt19937 random(9);
    std::uniform_int_distribution<int> coordinate(-500, 500);
    for (int n = 0; n < 300; ++n) {
        const int x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random),
                  y1 = coordinate(random);
        const auto whole = Walk(x0, y0, x1, y1);
        // With 100 pixels this is the range 33 to 75, last excluded, so 42 pixels; an empty walk
        // gives 0 to 0.
        const std::int64_t first = whole.size() / 3, last = whole.size() - whole.size() / 4;
        std::vector<Pixel> part;
        WalkLinePixelRange(x0, y0, x1, y1, first, last, [&](int x, int y) { part.push_back({x, y}); });
        ASSERT_EQ(part.size(), size_t(std::max<std::int64_t>(0, last - first)));
        for (size_t i = 0; i < part.size(); ++i)
            EXPECT_EQ(part[i], whole[size_t(first) + i]);
    }
}

TEST(DrawLineDda, HugeCoordinatesDoNotOverflow)
{
    int count = 0;
    Pixel last {};
    WalkLinePixels(2147483000, -2147483000, 2147483640, -2147482000, [&](int x, int y) {
        ++count;
        last = {x, y};
    });
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(last.y, -2147482001);
    // The far end of a line across the whole coordinate range, without the walk before it.
    std::vector<Pixel> end;
    // The x distance is 4294967294, too large for a 32-bit int. The requested end 4294967300 is
    // cut back to it, leaving steps 4294967290 to 4294967293, the last at x = 2147483646.
    WalkLinePixelRange(-2147483647, -5, 2147483647, 5, 4294967290LL, 4294967300LL, [&](int x, int y) {
        end.push_back({x, y});
    });
    ASSERT_EQ(end.size(), 4u);
    EXPECT_EQ(end.back(), (Pixel {2147483646, 5}));
}

} // namespace
