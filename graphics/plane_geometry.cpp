/*
 * Plane geometry for hit tests, areas, label points and arc flattening, taking float points and
 * computing mostly in double. A ring is a point sequence whose neighbours form the edges; no
 * closing edge is added, so a closed ring repeats its first point at the end. Point-in-ring tests
 * sum signed edge crossings and then apply the winding or even-odd rule, and the label functions
 * pass their candidates through that test.
 */
#include "graphics/plane_geometry.h"

#include <cmath>
#include <numbers>

namespace {

// Radii and centre of the ellipse inscribed in a normalised box.
struct EllipseFrame {
    double cx, cy, rx, ry;

    explicit EllipseFrame(const FloatRect& box)
    {
        FloatRect b = box.Normalised();
        rx = (double(b.x1) - b.x0) / 2;
        ry = (double(b.y1) - b.y0) / 2;
        cx = b.x0 + rx;
        cy = b.y0 + ry;
    }
    // ToCircle divides by the shorter axis, so callers check this first.
    bool Degenerate() const { return rx == 0 || ry == 0; }
    double Radius() const { return std::max(rx, ry); }

    // Relative to the centre with the shorter axis stretched, so that the ellipse is a circle of
    // radius Radius().
    void ToCircle(FloatPoint p, double& x, double& y) const
    {
        x = p.x - cx;
        y = p.y - cy;
        if (ry > rx)
            x *= ry / rx;
        else if (ry < rx)
            y *= rx / ry;
    }
};

double EdgeLength(FloatPoint a, FloatPoint b)
{
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

} // namespace

int PointSideOfSegment(FloatPoint a, FloatPoint b, FloatPoint p)
{
    // The cross product's sign tells the side: for a (0,0), b (10,0) and p (5,5), c is 50 and the
    // result -1. Zero means on the endless line through a and b, not necessarily between them.
    double c = (double(p.y) - a.y) * (double(b.x) - a.x) - (double(b.y) - a.y) * (double(p.x) - a.x);
    if (c > 0)
        return -1;
    if (c < 0)
        return 1;
    return 0;
}

bool SegmentsIntersect(FloatPoint a0, FloatPoint a1, FloatPoint b0, FloatPoint b1)
{
    if (std::min(b0.x, b1.x) > std::max(a0.x, a1.x) || std::max(b0.x, b1.x) < std::min(a0.x, a1.x))
        return false;
    if (std::min(b0.y, b1.y) > std::max(a0.y, a1.y) || std::max(b0.y, b1.y) < std::min(a0.y, a1.y))
        return false;
    // With the boxes overlapping, the segments meet unless one lies wholly on one side of the
    // other's line; an end that lies on the other's line beyond its end is not a meeting.
    const int b0Side = PointSideOfSegment(a0, a1, b0);
    if (b0Side != 0 && b0Side == PointSideOfSegment(a0, a1, b1))
        return false;
    const int a0Side = PointSideOfSegment(b0, b1, a0);
    // Collinear segments give a0Side 0 and count as meeting; the box tests have already ruled out
    // those that lie apart.
    return a0Side == 0 || a0Side != PointSideOfSegment(b0, b1, a1);
}

bool PointInEllipse(const FloatRect& box, FloatPoint p)
{
    EllipseFrame e(box);
    if (e.Degenerate())
        return box.Normalised().Holds(p);
    double dx, dy;
    e.ToCircle(p, dx, dy);
    double r = e.Radius();
    return r * r >= dx * dx + dy * dy;
}

bool SegmentMeetsEllipse(const FloatRect& box, FloatPoint s0, FloatPoint s1)
{
    EllipseFrame e(box);
    if (e.Degenerate())
        return false;
    double x0, y0, x1, y1;
    e.ToCircle(s0, x0, y0);
    e.ToCircle(s1, x1, y1);
    double dx = x1 - x0, dy = y1 - y0;
    if (dx != 0) {
        // Turn the segment parallel to the y axis.
        double t = std::atan2(dx, dy), c = std::cos(t), s = std::sin(t);
        // The angle is measured from the y axis, so both ends get the same x and one is enough. A
        // segment along (3,4) has s 0.6 and c 0.8 and turns to (0,5).
        double rx0 = x0 * c - y0 * s, ry0 = x0 * s + y0 * c;
        double ry1 = x1 * s + y1 * c;
        x0 = rx0;
        y0 = ry0;
        y1 = ry1;
    }
    double u = x0, lo = std::min(y0, y1), hi = std::max(y0, y1), r = e.Radius();
    // The line comes nearest the centre at y = 0. A segment wholly above or below that is judged
    // by its nearer end: with r 5, u 3 and lo 4, 9 + 16 equals 25, so it touches.
    if (lo > 0)
        return r * r >= lo * lo + u * u;
    if (hi < 0)
        return r * r >= hi * hi + u * u;
    return std::abs(u) <= r;
}

// Counts the edges to the left of p or through it, +1 for rising and -1 for falling y. In the
// square (0,0), (10,0), (10,10), (0,10), (0,0), the point (5,5) has just the falling edge at x = 0
// to its left, so k is -1.
int CountRingCrossings(std::span<const FloatPoint> ring, FloatPoint p)
{
    int k = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        FloatPoint a = ring[i], b = ring[i + 1];
        float ymin = std::min(a.y, b.y), ymax = std::max(a.y, b.y);
        // The half-open range counts a vertex shared by two rising edges once and skips horizontal
        // edges.
        if (!(ymin < p.y && p.y <= ymax))
            continue;
        int s = PointSideOfSegment(a, b, p);
        if (a.y < b.y) {
            if (s != -1)
                ++k;
        } else if (s != 1) {
            --k;
        }
    }
    return k;
}

namespace {

bool InsideByRule(int crossings, bool winding)
{
    // The low bit also works for negative counts: -1 & 1 is 1.
    return winding ? crossings != 0 : (crossings & 1) != 0;
}

} // namespace

bool PointInRing(std::span<const FloatPoint> ring, FloatPoint p, bool winding)
{
    if (ring.size() <= 2)
        return false;
    return InsideByRule(CountRingCrossings(ring, p), winding);
}

bool PointInRings(std::span<const FloatPoint> points, std::span<const int> counts, FloatPoint p, bool winding)
{
    if (counts.empty())
        return false;
    int k = 0;
    // Counts add up across rings: an outer ring's -1 and an oppositely wound hole's +1 give 0,
    // outside by either rule. Wound alike they give -2, which only the winding rule calls inside.
    ForEachRing(points, counts, [&](std::span<const FloatPoint> ring) { k += CountRingCrossings(ring, p); });
    return InsideByRule(k, winding);
}

double RingArea(std::span<const FloatPoint> ring)
{
    double sum = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        sum += (double(ring[i + 1].x) - ring[i].x) * (double(ring[i].y) + ring[i + 1].y);
    return std::abs(0.5 * sum);
}

double RingsAreaWithHoles(std::span<const FloatPoint> points, std::span<const int> counts)
{
    std::vector<std::span<const FloatPoint>> rings;
    ForEachRing(points, counts, [&](std::span<const FloatPoint> ring) { rings.push_back(ring); });
    double total = 0;
    for (size_t i = 0; i < rings.size(); ++i) {
        if (rings[i].empty())
            continue;
        bool hole = false;
        // Only the ring's first vertex is tested, which suits rings that do not cross. An outer
        // ring of 100 holding one of 25 totals 75.
        for (size_t j = 0; j < rings.size() && !hole; ++j)
            hole = j != i && PointInRing(rings[j], rings[i][0], false);
        total += hole ? -RingArea(rings[i]) : RingArea(rings[i]);
    }
    return total;
}

double RingPerimeter(std::span<const FloatPoint> ring)
{
    double sum = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        sum += EdgeLength(ring[i], ring[i + 1]);
    return sum;
}

double PointDistance(FloatPoint a, FloatPoint b)
{
    return EdgeLength(a, b);
}

FloatPoint RingCentroid(std::span<const FloatPoint> ring)
{
    double nx = 0, dx = 0, ny = 0, dy = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        double xi = ring[i].x, yi = ring[i].y, xj = ring[i + 1].x, yj = ring[i + 1].y;
        // Each edge's strip is weighted at the edge's middle. A square from 0 to 10 sums nx to
        // -2000 and dx to -200 in magnitude and sign alike for either winding's ratio, and half of
        // it is 5.
        nx += (xj - xi) * (xi + xj) * (yi + yj);
        dx += (xj - xi) * (yi + yj);
        ny += (xi + xj) * (yj - yi) * (yi + yj);
        dy += (xi + xj) * (yj - yi);
    }
    if (dx == 0 || dy == 0)
        return {};
    return {float(0.5 * nx / dx), float(0.5 * ny / dy)};
}

FloatPoint RingVertexMean(std::span<const FloatPoint> ring)
{
    if (ring.size() <= 1)
        return {};
    double sx = 0, sy = 0;
    // Starts at 1 because the first point comes again at the end and would count twice.
    for (size_t i = 1; i < ring.size(); ++i) {
        sx += ring[i].x;
        sy += ring[i].y;
    }
    double n = double(ring.size() - 1);
    return {float(sx / n), float(sy / n)};
}

FloatPoint RingLengthWeightedMean(std::span<const FloatPoint> ring)
{
    double sx = 0, sy = 0, perimeter = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        double e = EdgeLength(ring[i], ring[i + 1]);
        sx += e * ring[i].x;
        sy += e * ring[i].y;
        perimeter += e;
    }
    if (!(perimeter > 0))
        return {};
    return {float(sx / perimeter), float(sy / perimeter)};
}

int RingPointAtHalfLength(std::span<const FloatPoint> ring, FloatPoint& out)
{
    if (ring.size() < 2) {
        out = ring.empty() ? FloatPoint {} : ring[0];
        return 0;
    }
    double half = RingPerimeter(ring) / 2, acc = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        double e = EdgeLength(ring[i], ring[i + 1]);
        // For (0,0), (10,0), (10,4) half the length is 7, reached on edge 0 at f = 0.7: the point
        // (7,0). When all points coincide, f stays 0 and the first point is taken.
        if (acc + e >= half) {
            double f = e > 0 ? (half - acc) / e : 0;
            out = {float(ring[i].x + f * (double(ring[i + 1].x) - ring[i].x)),
                float(ring[i].y + f * (double(ring[i + 1].y) - ring[i].y))};
            return int(i);
        }
        acc += e;
    }
    // Only a perimeter that is not a number gets here.
    out = ring.back();
    return int(ring.size() - 2);
}

int RingLabelPoint(std::span<const FloatPoint> ring, FloatPoint& out)
{
    if (ring.size() <= 2) {
        RingPointAtHalfLength(ring, out);
        return 0;
    }
    FloatPoint c = RingCentroid(ring);
    // The centroid of a concave ring can fall outside it, so two other means are tried; if none is
    // inside, the centroid is still written and 0 returned.
    for (FloatPoint candidate : {c, RingVertexMean(ring), RingLengthWeightedMean(ring)}) {
        if (PointInRing(ring, candidate, false)) {
            out = candidate;
            return 1;
        }
    }
    out = c;
    return 0;
}

int LargestRingLabelPoint(std::span<const FloatPoint> points, std::span<const int> counts, FloatPoint& out)
{
    std::span<const FloatPoint> largest;
    // Starting below zero lets a ring without area be chosen; of equal areas the first wins.
    double best = -HUGE_VAL;
    ForEachRing(points, counts, [&](std::span<const FloatPoint> ring) {
        double area = RingArea(ring);
        if (area > best) {
            best = area;
            largest = ring;
        }
    });
    return RingLabelPoint(largest, out);
}

void ArcToPolyline(const FloatRect& box, double startDegrees, double endDegrees, int segments,
    ArcClosure closure, std::vector<FloatPoint>& out)
{
    out.clear();
    double rx = (double(box.x1) - box.x0) / 2, ry = (double(box.y1) - box.y0) / 2;
    if (rx == 0 || ry == 0 || segments <= 0 || !IsFinite(box) || !std::isfinite(rx) || !std::isfinite(ry)
        || !std::isfinite(startDegrees) || !std::isfinite(endDegrees))
        return;
    double cx = box.x0 + rx, cy = box.y0 + ry;
    constexpr double twoPi = 2 * std::numbers::pi;
    bool full = startDegrees == endDegrees;
    double a0 = startDegrees * std::numbers::pi / 180, a1 = endDegrees * std::numbers::pi / 180;
    // From 270 to 90 degrees the end becomes 450; equal angles become one whole turn.
    if (a1 <= a0) {
        // The same as adding 2 pi until the end passes the start, without looping on huge angles.
        a1 += (std::floor((a0 - a1) / twoPi) + 1) * twoPi;
        if (!(a1 > a0))
            a1 = a0 + twoPi;
    }
    // segments counts the steps of a whole turn: a quarter arc with 32 gets 8 steps and 9 points.
    double step = twoPi / segments;
    // Leaves room for the points added after the loop, so that with 3 segments or more the output
    // holds at most segments + 1 points.
    int limit = closure == ArcClosure::Pie ? segments - 2
        : closure == ArcClosure::Chord     ? segments - 1
                                           : segments;
    double cs = std::cos(step), sn = std::sin(step);
    double u = rx * std::cos(a0), v = ry * std::sin(a0);
    FloatPoint first {float(cx + u), float(cy + v)};
    out.reserve(size_t(std::min(segments, 4096)) + 1);
    out.push_back(first);
    // The margin keeps rounding from adding a point a hair before the end point.
    const double last = a1 - step * 1e-9;
    for (int k = 1; a0 + k * step < last && int(out.size()) < limit; ++k) {
        // Angle addition advances the point without new sine or cosine calls; nv needs the old u,
        // hence the temporaries.
        double nu = u * cs - (rx / ry) * v * sn;
        double nv = (ry / rx) * u * sn + v * cs;
        u = nu;
        v = nv;
        out.push_back({float(cx + u), float(cy + v)});
    }
    // The end is computed directly, free of the loop's accumulated rounding; a full turn reuses
    // first so that it closes exactly.
    out.push_back(full ? first : FloatPoint {float(cx + rx * std::cos(a1)), float(cy + ry * std::sin(a1))});
    if (closure == ArcClosure::Pie)
        out.push_back({float(cx), float(cy)});
    if (closure != ArcClosure::Open)
        out.push_back(first);
}

bool EllipseToPolyline(const FloatRect& box, int segments, std::vector<FloatPoint>& out)
{
    // Equal angles ask for the whole ellipse; rejected input leaves out empty, which is reported
    // as false.
    ArcToPolyline(box, 0, 0, segments, ArcClosure::Open, out);
    return !out.empty();
}
