// Plane geometry: orientation, rings, label points, ellipses and arcs.
#include "graphics/plane_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The ring is closed and runs anticlockwise with y upwards.
const std::vector<FloatPoint> kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};

void ExpectNear(FloatPoint a, FloatPoint b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

// With y upwards, a point to the left of the direction of travel gives -1 and one to the right
// gives 1. The last point lies beyond the segment's end and still gives 0, so the test is against
// the endless line.
TEST(PlaneGeometry, PointSideOfSegment)
{
    EXPECT_EQ(PointSideOfSegment({0, 0}, {1, 0}, {0, 1}), -1);
    EXPECT_EQ(PointSideOfSegment({0, 0}, {1, 0}, {0, -1}), 1);
    EXPECT_EQ(PointSideOfSegment({0, 0}, {1, 0}, {2, 0}), 0);
}

TEST(PlaneGeometry, SegmentsIntersect)
{
    // Touching and overlapping count as meeting. The fourth case stops just short: its second
    // segment would reach the first at (0.5, 0.5) but ends at (0.4, 0.6).
    struct Case {
        FloatPoint a0, a1, b0, b1;
        bool meets;
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, false}, // x ranges apart
        {{0, 0}, {2, 0}, {1, 0}, {1, 5}, true}, // an end on the other segment
        {{0, 0}, {1, 1}, {0, 1}, {0.4f, 0.6f}, false},
        {{0, 0}, {1, 0}, {1, 0}, {2, 1}, true}, // touching ends
        {{0, 0}, {2, 2}, {3, 3}, {1, 0}, false}, // an end on the other's line, beyond its end
        {{0, 0}, {2, 2}, {1, 0}, {3, 3}, false}, // the same, reversed
        {{1, 0}, {3, 3}, {0, 0}, {2, 2}, false}, // and with the segments swapped
        {{0, 0}, {4, 0}, {1, 0}, {6, 0}, true}, // collinear, overlapping
        {{0, 0}, {4, 4}, {1, 1}, {2, 2}, true}, // collinear, one inside the other
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false}, // parallel
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentsIntersect(c.a0, c.a1, c.b0, c.b1), c.meets) << c.b0.x << "," << c.b0.y;
}

TEST(PlaneGeometry, PointInRingByBothRules)
{
    EXPECT_TRUE(PointInRing(kUnitSquare, {0.5f, 0.5f}, false));
    EXPECT_TRUE(PointInRing(kUnitSquare, {0.5f, 0.5f}, true));
    EXPECT_TRUE(PointInRing(kUnitSquare, {0, 0.5f}, false)); // on the left edge
    EXPECT_FALSE(PointInRing(kUnitSquare, {2, 0.5f}, false));
    // Two points do not make a ring, so the answer is false even for a point on the line between
    // them.
    EXPECT_FALSE(PointInRing(std::span(kUnitSquare).first(2), {0.5f, 0}, false));

    // The square is walked twice; starting the second copy at begin() + 1 avoids a doubled corner
    // at the joint. The winding is then 2, inside by winding and outside by even-odd. The check
    // takes abs because the sign depends on the direction.
    std::vector<FloatPoint> twice = kUnitSquare;
    twice.insert(twice.end(), kUnitSquare.begin() + 1, kUnitSquare.end());
    EXPECT_EQ(std::abs(CountRingCrossings(twice, {0.5f, 0.5f})), 2);
    EXPECT_TRUE(PointInRing(twice, {0.5f, 0.5f}, true));
    EXPECT_FALSE(PointInRing(twice, {0.5f, 0.5f}, false));
}

TEST(PlaneGeometry, AreasPerimeterAndHoles)
{
    // The area carries no sign: the reversed ring also gives 1.
    std::vector<FloatPoint> reversed(kUnitSquare.rbegin(), kUnitSquare.rend());
    EXPECT_DOUBLE_EQ(RingArea(kUnitSquare), 1);
    EXPECT_DOUBLE_EQ(RingArea(reversed), 1);
    EXPECT_DOUBLE_EQ(RingPerimeter(kUnitSquare), 4);

    // The outer ring has area 16 and the inner one 1, which leaves 15. Both run the same way, so
    // the hole cannot be told by its direction.
    std::vector<FloatPoint> set
        = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}};
    std::vector<int> counts = {5, 5};
    EXPECT_DOUBLE_EQ(RingsAreaWithHoles(set, counts), 15);
    EXPECT_TRUE(PointInRings(set, counts, {0.5f, 0.5f}, false));
    EXPECT_FALSE(PointInRings(set, counts, {1.5f, 1.5f}, false));
    // Without counts there are no rings, so no point is inside, whatever the points are.
    EXPECT_FALSE(PointInRings(set, {}, {0.5f, 0.5f}, true));
    // A count that runs past the points is cut, not read beyond.
    std::vector<int> tooMany = {5, 500};
    EXPECT_DOUBLE_EQ(RingsAreaWithHoles(set, tooMany), 15);
}

TEST(PlaneGeometry, LabelPoints)
{
    // The result tells whether the label point is a proper inside point (1) or a fallback (0); the
    // point is filled in either way.
    FloatPoint p;
    EXPECT_EQ(RingLabelPoint(kUnitSquare, p), 1);
    ExpectNear(p, {0.5f, 0.5f});

    // With two points there is no area, and the fallback is the middle of the segment.
    const std::vector<FloatPoint> two = {{0, 0}, {4, 2}};
    EXPECT_EQ(RingLabelPoint(two, p), 0);
    ExpectNear(p, {2, 1});

    // A U shape whose centroid and means all fall in the notch: the centroid, result 0.
    const std::vector<FloatPoint> u
        = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}};
    // By area the centroid is at x = 1.5 and y = (9 * 1.5 - 2 * 2) / 7 = 1.36, which is in the
    // notch because that starts at y = 1.
    EXPECT_EQ(RingLabelPoint(u, p), 0);
    EXPECT_EQ(p, RingCentroid(u));

    // The larger ring is labelled.
    std::vector<FloatPoint> set
        = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {10, 10}, {14, 10}, {14, 14}, {10, 14}, {10, 10}};
    // The ring areas are 1 and 16, so the label goes to the centre of the second ring.
    std::vector<int> counts = {5, 5};
    EXPECT_EQ(LargestRingLabelPoint(set, counts, p), 1);
    ExpectNear(p, {12, 12});
}

TEST(PlaneGeometry, HalfLengthPointAndDegenerateMeans)
{
    FloatPoint p;
    // The edges are 1, 0 and 3 long, so half the length is 2. The first two use up 1, and the
    // remaining 1 leads into edge 2 at (1, 1). The result is that edge's index.
    const std::vector<FloatPoint> line = {{0, 0}, {1, 0}, {1, 0}, {1, 3}};
    EXPECT_EQ(RingPointAtHalfLength(line, p), 2);
    ExpectNear(p, {1, 1});
    const std::vector<FloatPoint> same = {{2, 2}, {2, 2}, {2, 2}};
    EXPECT_EQ(RingPointAtHalfLength(same, p), 0); // zero-length edges: fraction 0
    ExpectNear(p, {2, 2});
    // With no area and no length there is nothing to divide by, and these means give the origin,
    // not the shared point (2, 2).
    ExpectNear(RingCentroid(same), {0, 0});
    ExpectNear(RingLengthWeightedMean(same), {0, 0});
    ExpectNear(RingVertexMean({}), {0, 0});
}

TEST(PlaneGeometry, Ellipses)
{
    // The border counts: (4, 1) is the rightmost point. The next one is inside the box, but 0.95 *
    // 0.95 + 0.9 * 0.9 = 1.71 puts it outside the curve.
    EXPECT_TRUE(PointInEllipse({0, 0, 4, 2}, {4, 1}));
    EXPECT_FALSE(PointInEllipse({0, 0, 4, 2}, {3.9f, 1.9f}));
    EXPECT_TRUE(PointInEllipse({0, 0, 0, 2}, {0, 1}));
    EXPECT_TRUE(PointInEllipse({4, 2, 0, 0}, {4, 1})); // an unnormalised box is the same ellipse

    // The boxes of segment and circle overlap, yet the segment's line passes about 1.46 from the
    // centre of a circle of radius 1.
    EXPECT_FALSE(SegmentMeetsEllipse({-1, -1, 1, 1}, {0.5f, -2}, {2, 0.5f}));
    EXPECT_TRUE(SegmentMeetsEllipse({-1, -1, 1, 1}, {0, 0}, {3, 3}));
    EXPECT_TRUE(SegmentMeetsEllipse({-1, -1, 1, 1}, {0.5f, 3}, {0.5f, -3}));
    EXPECT_TRUE(SegmentMeetsEllipse({-1, -1, 1, 1}, {0.5f, -3}, {0.5f, 3}));
    EXPECT_FALSE(SegmentMeetsEllipse({-1, -1, 1, 1}, {1.5f, -3}, {1.5f, 3}));
    // A flat ellipse is met by no segment here, though PointInEllipse accepts (0, 1), the very
    // point this segment passes through.
    EXPECT_FALSE(SegmentMeetsEllipse({0, 0, 0, 2}, {-1, 1}, {1, 1}));
}

TEST(PlaneGeometry, EllipseAndArcPolylines)
{
    std::vector<FloatPoint> out;
    // Four steps give five points, since the first is repeated to close the curve.
    ASSERT_TRUE(EllipseToPolyline({-1, -1, 1, 1}, 4, out));
    ASSERT_EQ(out.size(), 5u);
    const FloatPoint expected[5] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int i = 0; i < 5; ++i)
        ExpectNear(out[size_t(i)], expected[i]);

    const double c100 = std::cos(100 * std::numbers::pi / 180), s100 = std::sin(100 * std::numbers::pi / 180);
    // The step is that of a full turn: 4 steps mean 90 degrees each. The arc gets points at 0 and
    // 90, then its exact end at 100.
    ArcToPolyline({-1, -1, 1, 1}, 0, 100, 4, ArcClosure::Open, out);
    ASSERT_EQ(out.size(), 3u);
    ExpectNear(out[1], {0, 1});
    ExpectNear(out[2], {float(c100), float(s100)});

    ArcToPolyline({-1, -1, 1, 1}, 0, 100, 4, ArcClosure::Pie, out);
    // The pie adds the centre and then the start point to the same three points.
    ASSERT_EQ(out.size(), 5u);
    ExpectNear(out[2], {float(c100), float(s100)});
    ExpectNear(out[3], {0, 0});
    ExpectNear(out[4], {1, 0});

    // 350 to 10 degrees runs through 0.
    ArcToPolyline({-1, -1, 1, 1}, 350, 10, 36, ArcClosure::Chord, out);
    // Steps of 10 degrees give points at 350, 0 and 10, and the chord adds the start again.
    ASSERT_EQ(out.size(), 4u);
    ExpectNear(out[1], {float(std::cos(0.0)), float(std::sin(0.0))}, 1e-4f);
    EXPECT_EQ(out.front(), out.back());

    // A box without width fails and also empties the output, which still held the previous arc.
    EXPECT_FALSE(EllipseToPolyline({0, 0, 0, 1}, 8, out));
    EXPECT_TRUE(out.empty());
    // Angles that adding 2 pi cannot move past, and angles that are not numbers, end at once.
    ArcToPolyline({-1, -1, 1, 1}, 1e30, -1e30, 8, ArcClosure::Open, out);
    // The number of points stays within one full turn: 8 steps and one closing point.
    EXPECT_LE(out.size(), 9u);
    ArcToPolyline({-1, -1, 1, 1}, NAN, 10, 8, ArcClosure::Open, out);
    EXPECT_TRUE(out.empty());

    ASSERT_TRUE(EllipseToPolyline({0, 0, 4, 2}, 120, out));
    EXPECT_EQ(out.size(), 121u);
    // The ends are compared exactly, not within a tolerance, because closed rings are recognised
    // by equal end points elsewhere in these checks.
    EXPECT_EQ(out.front(), out.back());
}

} // namespace
