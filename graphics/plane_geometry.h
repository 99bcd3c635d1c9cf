// Plane geometry shared by the whole graphics library and the map model: orientation and
// intersection tests, rings (closed point arrays: the last point repeats the first), label points,
// areas, and ellipses and arcs as polylines. The y axis points up. Sums are taken in double.
#pragma once

#include "graphics/float_point.h"

#include <span>
#include <vector>

// -1 when p lies left of the directed segment a-b, 1 when right, 0 on its line.
int PointSideOfSegment(FloatPoint a, FloatPoint b, FloatPoint p);
bool SegmentsIntersect(FloatPoint a0, FloatPoint a1, FloatPoint b0, FloatPoint b1);

// Tests against the ellipse inscribed in a box; the boundary counts as inside.
bool PointInEllipse(const FloatRect& box, FloatPoint p);
bool SegmentMeetsEllipse(const FloatRect& box, FloatPoint s0, FloatPoint s1);

// Signed count of ring edges crossed by the ray from p towards negative x; a point on an edge
// counts as crossing it.
int CountRingCrossings(std::span<const FloatPoint> ring, FloatPoint p);
// winding set: non-zero winding rule; clear: even-odd rule.
bool PointInRing(std::span<const FloatPoint> ring, FloatPoint p, bool winding);
bool PointInRings(
    std::span<const FloatPoint> points, std::span<const int> counts, FloatPoint p, bool winding);

double RingArea(std::span<const FloatPoint> ring);
// Rings whose first point lies inside another ring of the set count as holes.
double RingsAreaWithHoles(std::span<const FloatPoint> points, std::span<const int> counts);
double RingPerimeter(std::span<const FloatPoint> ring);
double PointDistance(FloatPoint a, FloatPoint b);

// Area-weighted mean of the edge midpoints; (0, 0) when degenerate.
FloatPoint RingCentroid(std::span<const FloatPoint> ring);
FloatPoint RingVertexMean(std::span<const FloatPoint> ring);
FloatPoint RingLengthWeightedMean(std::span<const FloatPoint> ring);
// The point at half the perimeter; returns the index of the edge it lies on.
int RingPointAtHalfLength(std::span<const FloatPoint> ring, FloatPoint& out);
// Returns 1 when the point found lies inside the ring, else 0.
int RingLabelPoint(std::span<const FloatPoint> ring, FloatPoint& out);
int LargestRingLabelPoint(std::span<const FloatPoint> points, std::span<const int> counts, FloatPoint& out);

enum class ArcClosure { Open = 0, Pie = 1, Chord = 2 };

// Angles in degrees from the positive x axis towards positive y; equal angles give the full
// ellipse. Replaces out with at most segments + 1 points; out stays empty for a degenerate box.
void ArcToPolyline(const FloatRect& box, double startDegrees, double endDegrees, int segments,
    ArcClosure closure, std::vector<FloatPoint>& out);
// The closed polyline of segments + 1 points from angle 0; false when nothing was produced.
bool EllipseToPolyline(const FloatRect& box, int segments, std::vector<FloatPoint>& out);

// Calls visit(ring) for every ring of a set: counts below 0 are taken as 0 and a count that runs
// past the points is cut at their end, so a malformed set never reads outside its arrays.
template <typename Visit>
void ForEachRing(std::span<const FloatPoint> points, std::span<const int> counts, Visit&& visit)
{
    size_t start = 0;
    for (int count : counts) {
        size_t n = count > 0 ? static_cast<size_t>(count) : 0;
        n = std::min(n, points.size() - start);
        visit(points.subspan(start, n));
        start += n;
    }
}
