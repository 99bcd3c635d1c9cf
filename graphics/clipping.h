// Clipping of segments, polylines and polygons against a normalised rectangle (boundaries are
// inside). Outputs are vectors that grow as needed, so no input size can overrun them. A segment
// or edge with a coordinate that is not finite is treated as invisible.
#pragma once

#include "graphics/float_point.h"

#include <span>
#include <vector>

enum class SegmentClip {
    Outside = 0, // nothing visible
    EndKept = 1, // visible, ends at its unmoved end point
    EndMoved = 2, // visible, its end point was moved onto the boundary
};

// Cohen-Sutherland clipping of one segment, both ends changed in place.
SegmentClip LineOutcodeClip(const FloatRect& rect, FloatPoint& p0, FloatPoint& p1);

// Splits a polyline into its visible pieces, one after the other in out, with the point count of
// each piece in counts (one entry per piece). Both outputs are replaced.
void ClipPolyline(const FloatRect& rect, std::span<const FloatPoint> points, std::vector<FloatPoint>& out,
    std::vector<int>& counts);
// The same for a set of polylines; each polyline starts a new piece.
void ClipPolylines(const FloatRect& rect, std::span<const FloatPoint> points, std::span<const int> counts,
    std::vector<FloatPoint>& out, std::vector<int>& outCounts);

// Liang-Barsky clipping of one ring; the output replaces out and is not closed.
void ClipPolygon(const FloatRect& rect, std::span<const FloatPoint> ring, std::vector<FloatPoint>& out);
// Clips ring after ring; results of two or more points are closed and kept, others dropped.
void ClipPolygons(const FloatRect& rect, std::span<const FloatPoint> points, std::span<const int> counts,
    std::vector<FloatPoint>& out, std::vector<int>& outCounts);
