/*
 * Writes glyph outlines in the native record format, parses them back and checks the flattened
 * rings point by point. NativeOutlineWriter takes 16.16 points and yields bytes; ParseGlyphOutline
 * turns those into OutlineScratch, where the 26.6 points of the rings lie end to end in one vector
 * and contourCounts gives the length of each ring. FlattenQuadraticSpline is also tested alone, on
 * a scratch whose contour has been begun first. Tolerances are squared distances in design units.
 */
#include "graphics/glyph_outline.h"
#include "platform/fonts/native_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Input scale of the writer. The int product holds for coordinates from -32768 to 32767; the
// largest used here is 445.
FixedPoint Fx(int x, int y)
{
    return {x * 65536, y * 65536};
} // design units to 16.16
// Output scale of the parser: Fx(100, 0) is written as 6553600 and must come back as Op(100, 0),
// which is 6400.
OutlinePoint Op(int x, int y)
{
    return {x * 64, y * 64};
} // design units to 26.6

std::vector<OutlinePoint> Flatten(OutlinePoint a, OutlinePoint b, OutlinePoint c, double tolerance)
{
    OutlineScratch scratch;
    scratch.BeginContour();
    FlattenQuadraticSpline(a, b, c, tolerance, scratch);
    return scratch.points;
}

TEST(GlyphOutline, StraightSplineAddsOnlyItsEnds)
{
    // The control point lies on the chord, so the deviation is 0 and even a zero tolerance accepts
    // the piece unsplit.
    EXPECT_EQ(Flatten(Op(0, 0), Op(5, 5), Op(10, 10), 0), (std::vector<OutlinePoint> {Op(0, 0), Op(10, 10)}));
}

TEST(GlyphOutline, CoincidentSplineAddsOnePoint)
{
    // A point equal to the one just before it is not added again, so the start and end merge into
    // one.
    EXPECT_EQ(Flatten(Op(3, 4), Op(3, 4), Op(3, 4), 0.25), (std::vector<OutlinePoint> {Op(3, 4)}));
}

// Every vertex lies on the curve (to rounding) and the chords stay within the tolerance of it.
TEST(GlyphOutline, CurvedSplineStaysWithinTolerance)
{
    // Half a design unit, squared; the distance check below takes the root again.
    const double tolerance = 0.5 * 0.5;
    const auto points = Flatten(Op(0, 0), Op(500, 1000), Op(1000, 0), tolerance);
    // A chord over a parameter step h leaves this curve by up to 500 h * h vertically, so half a
    // unit needs steps near 1/32. More than eight points is a low floor showing that splitting
    // took place.
    ASSERT_GT(points.size(), 8u);
    EXPECT_EQ(points.front(), Op(0, 0));
    EXPECT_EQ(points.back(), Op(1000, 0));
    // The s * s term is missing because the start point is the origin.
    auto curve = [](double t) {
        const double s = 1 - t;
        return std::pair {2 * s * t * 500 + t * t * 1000, 2 * s * t * 1000};
    };
    for (const OutlinePoint& p : points) {
        // y of the curve at the x of the vertex: the curve is x = 1000 t, y = 2000 t (1 - t)
        const double t = p.x / 64.0 / 1000.0;
        // The slope is at most 2, so 1/64 of rounding in x moves y by up to 2/64. With 1/64 for y
        // itself that is about 0.047, within the 0.1 allowed.
        EXPECT_NEAR(p.y / 64.0, curve(t).second, 0.1);
    }
    for (int i = 0; i <= 1000; ++i) {
        const auto [x, y] = curve(i / 1000.0);
        double best = 1e9;
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            const double ax = points[k].x / 64.0, ay = points[k].y / 64.0;
            const double dx = points[k + 1].x / 64.0 - ax, dy = points[k + 1].y / 64.0 - ay;
            // Projects the curve point onto the chord and clamps to its ends, giving the distance
            // to the segment and not to the endless line. The division relies on neighbouring
            // vertices being different.
            const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
        }
        EXPECT_LE(best, std::sqrt(tolerance)) << "t = " << i / 1000.0;
    }
}

TEST(GlyphOutline, SplittingStopsAtTheDepthLimitForAnyTolerance)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // No curved piece satisfies these tolerances, and a comparison with NaN is false, so depth
    // alone ends the splitting. Halving d times gives at most 2^d chords and one point more. The
    // extreme coordinates have differences that do not fit in 32 bits.
    for (double tolerance : {0.0, -1.0, nan}) {
        const auto points
            = Flatten({INT32_MIN, INT32_MIN}, {INT32_MAX, 0}, {INT32_MIN, INT32_MAX}, tolerance);
        EXPECT_LE(points.size(), (size_t {1} << kMaxFlattenDepth) + 1);
        EXPECT_GT(points.size(), 2u);
    }
    // The opposite end: an infinite tolerance accepts the first chord, leaving the two ends.
    EXPECT_EQ(Flatten(Op(0, 0), Op(10, 90), Op(20, 0), std::numeric_limits<double>::infinity()).size(), 2u);
}

// A square with one curved side: line record, spline record of three control points.
std::vector<uint8_t> SampleOutline(NativeOutlineWriter& w)
{
    w.BeginContour(Fx(0, 0));
    w.AddLinePoint(Fx(100, 0));
    w.AddLinePoint(Fx(100, 100));
    // Two control points and the end on the curve; the spline starts at the last line point, (100,
    // 100).
    const FixedPoint spline[] = {Fx(75, 150), Fx(25, 150), Fx(0, 100)};
    w.AddSpline(spline);
    w.EndContour();
    // Returns everything the writer holds, so a second call on the same writer gives both
    // polygons.
    return w.Bytes();
}

TEST(GlyphOutline, ParsesRecordsIntoClosedRings)
{
    NativeOutlineWriter w;
    SampleOutline(w);
    w.BeginContour(Fx(10, 10)); // a triangle
    w.AddLinePoint(Fx(20, 10));
    w.AddLinePoint(Fx(15, 20));
    w.EndContour();
    OutlineScratch s;
    ASSERT_TRUE(ParseGlyphOutline(w.Bytes(), 0.01, s));
    ASSERT_EQ(s.contourCounts.size(), 2u);
    // Index in the shared point vector where the second ring begins.
    const size_t first = static_cast<size_t>(s.contourCounts[0]);
    // The first ring starts at the first line point and is closed through the start point.
    EXPECT_EQ(s.points[0], Op(100, 0));
    EXPECT_EQ(s.points[first - 2], Op(0, 0));
    EXPECT_EQ(s.points[first - 1], Op(100, 0));
    // The spline passes through the implied point midway between its two control points.
    EXPECT_NE(std::find(s.points.begin(), s.points.begin() + static_cast<long>(first), Op(50, 150)),
        s.points.begin() + static_cast<long>(first));
    // The triangle was begun at (10, 10), yet that point comes third: the ring opens with the
    // first line point and repeats it to close, making 4 points from 3.
    EXPECT_EQ(std::vector<OutlinePoint>(s.points.begin() + static_cast<long>(first), s.points.end()),
        (std::vector<OutlinePoint> {Op(20, 10), Op(15, 20), Op(10, 10), Op(20, 10)}));
    EXPECT_EQ(s.contourCounts[1], 4);
}

TEST(GlyphOutline, LoneSplinePointIsAStraightPiece)
{
    NativeOutlineWriter w;
    w.BeginContour(Fx(0, 0));
    const FixedPoint one[] = {Fx(10, 0)};
    w.AddSpline(one);
    w.EndContour();
    OutlineScratch s;
    ASSERT_TRUE(ParseGlyphOutline(w.Bytes(), 0.01, s));
    // With a spline as the first record the ring opens at the contour's start point, unlike the
    // rings above that begin with a line record.
    EXPECT_EQ(s.points, (std::vector<OutlinePoint> {Op(0, 0), Op(10, 0), Op(0, 0)}));
}

TEST(GlyphOutline, ContoursOfManyRecordsParseCompletely)
{
    NativeOutlineWriter w;
    for (int i = 0; i < 45; ++i) {
        w.BeginContour(Fx(i * 10, 0));
        w.AddLinePoint(Fx(i * 10 + 5, 0));
        w.AddLinePoint(Fx(i * 10 + 5, 5));
        w.EndContour();
    }
    OutlineScratch s;
    ASSERT_TRUE(ParseGlyphOutline(w.Bytes(), 0.01, s));
    EXPECT_EQ(s.contourCounts.size(), 45u);
    // Three written points and the closing one make 4 for each contour, 180 in total.
    EXPECT_EQ(s.points.size(), 45u * 4);
}

// One way to damage the bytes: overwrite them at an offset, or cut them there when truncate is
// set, in which case bytes is unused. The offset counts from the start of the buffer holding both
// polygons.
struct BadOutlineCase {
    const char* what;
    size_t at; // byte offset in the second polygon (or the end)
    std::vector<uint8_t> bytes;
    bool truncate;
};

TEST(GlyphOutline, MalformedRecordsEndTheParseAndKeepCompletedContours)
{
    NativeOutlineWriter good;
    const std::vector<uint8_t> first = SampleOutline(good);
    const std::vector<uint8_t> second = SampleOutline(good); // both polygons now
    const size_t p = first.size();
    // Numbers are little endian. The polygon header takes 16 bytes, with the curve type at p + 16
    // and its point count at p + 18. A size of 8 is thus shorter than the header, a count of 255
    // runs past the record, and a cut at p + 10 leaves 10 header bytes.
    const BadOutlineCase cases[] = {
        {"polygon type", p + 4, {23, 0, 0, 0}, false},
        {"curve type", p + 16, {3, 0}, false},
        {"record size beyond the end", p, {0xFF, 0xFF, 0, 0}, false},
        {"record size below a header", p, {8, 0, 0, 0}, false},
        {"point count beyond the record", p + 18, {0xFF, 0x00}, false},
        {"cut inside a header", p + 10, {}, true},
        {"cut inside the points", second.size() - 4, {}, true},
    };
    for (const BadOutlineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy, so that each case has a single defect.
        std::vector<uint8_t> bytes = second;
        if (c.truncate)
            bytes.resize(c.at);
        else
            std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.at));
        OutlineScratch s;
        EXPECT_FALSE(ParseGlyphOutline(bytes, 0.01, s));
        // The intact first polygon survives. Points already gathered for the damaged second one
        // must be dropped, or the total would exceed the first count.
        ASSERT_EQ(s.contourCounts.size(), 1u);
        EXPECT_EQ(s.points.size(), static_cast<size_t>(s.contourCounts[0]));
    }
}

TEST(GlyphOutline, EmptyOutlineHasNoContours)
{
    OutlineScratch s;
    s.points.push_back(Op(1, 1)); // left from an earlier parse
    // Empty input is a success, and the parse clears the scratch first, which lets one scratch
    // serve many glyphs.
    EXPECT_TRUE(ParseGlyphOutline({}, 0.01, s));
    EXPECT_TRUE(s.contourCounts.empty());
    EXPECT_TRUE(s.points.empty());
}

} // namespace
