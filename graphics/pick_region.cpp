/*
 * Answers pick questions for the shapes that primitives hand over. The base class says no to every
 * shape, so a derived region overrides the tests it supports. The rectangle region tests one
 * representative point in centre-only mode; otherwise it looks for contact with the outline and,
 * for polygons, for containment. The point region adds no tests: it turns a device pixel into a
 * world rectangle and inherits the rest.
 */
#include "graphics/pick_region.h"

#include "graphics/graphics_device.h"
#include "graphics/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

bool CPickRegion::TestPoint(FloatPoint) const
{
    return false;
}

bool CPickRegion::TestSegment(FloatPoint, FloatPoint) const
{
    return false;
}

bool CPickRegion::TestPolyline(std::span<const FloatPoint>) const
{
    return false;
}

bool CPickRegion::TestPolygon(std::span<const FloatPoint>, bool) const
{
    return false;
}

bool CPickRegion::TestPolygonSet(std::span<const FloatPoint>, std::span<const int>, bool) const
{
    return false;
}

bool CPickRegion::TestRectangle(const FloatRect&) const
{
    return false;
}

bool CPickRegion::TestEllipse(const FloatRect&) const
{
    return false;
}

void CPickRegion::GetBoundingBox(FloatRect&) const
{
}

void CPickRegion::DrawFeedback(CGraphicsDevice&) const
{
}

int CPickRegion::SetCentreOnly(int flag)
{
    int previous = centreOnly_;
    centreOnly_ = flag;
    return previous;
}

FloatPoint CPickRegion::SegmentCentre(FloatPoint a, FloatPoint b)
{
    return {float((double(a.x) + b.x) / 2), float((double(a.y) + b.y) / 2)};
}

FloatPoint CPickRegion::PolylineCentre(std::span<const FloatPoint> points)
{
    FloatPoint p;
    RingPointAtHalfLength(points, p);
    return p;
}

FloatPoint CPickRegion::PolygonCentre(std::span<const FloatPoint> ring)
{
    FloatPoint p;
    RingLabelPoint(ring, p);
    return p;
}

FloatPoint CPickRegion::PolygonSetCentre(std::span<const FloatPoint> points, std::span<const int> counts)
{
    FloatPoint p;
    LargestRingLabelPoint(points, counts, p);
    return p;
}

CPickRegion::EllipseAxes CPickRegion::AxesOf(const FloatRect& box)
{
    const FloatRect b = box.Normalised();
    const double rx = (double(b.x1) - b.x0) / 2, ry = (double(b.y1) - b.y0) / 2;
    return {b.x0 + rx, b.y0 + ry, rx, ry};
}

// Rectangle region.

bool CRectPickRegion::TestPoint(FloatPoint p) const
{
    return rect_.Holds(p);
}

bool CRectPickRegion::SegmentMeets(FloatPoint a, FloatPoint b) const
{
    const FloatRect& r = rect_;
    if (std::max(a.x, b.x) < r.x0 || std::min(a.x, b.x) > r.x1 || std::max(a.y, b.y) < r.y0
        || std::min(a.y, b.y) > r.y1)
        return false;
    if (r.Holds(a) || r.Holds(b))
        return true;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    // The boxes overlap, so an axis-parallel segment must meet the rectangle; returning here also
    // keeps zero out of the divisors below.
    if (dx == 0 || dy == 0)
        return true;
    // Fractions of the way from a to b at which the line crosses each side's line. For the square
    // 0 to 10 and a segment (-5,5) to (5,15), x gives 0.5 and 1.5, y gives -0.5 and 0.5, so enter
    // and leave are both 0.5: it touches the corner (0,10).
    double tx0 = (r.x0 - a.x) / dx, tx1 = (r.x1 - a.x) / dx;
    double ty0 = (r.y0 - a.y) / dy, ty1 = (r.y1 - a.y) / dy;
    double enter = std::max(std::min(tx0, tx1), std::min(ty0, ty1));
    double leave = std::min(std::max(tx0, tx1), std::max(ty0, ty1));
    if (enter > 1)
        return false;
    // A leave below 0 needs no test: such a segment would have failed the box check at the top.
    return enter <= leave;
}

bool CRectPickRegion::TestSegment(FloatPoint a, FloatPoint b) const
{
    if (IsCentreOnly())
        return TestPoint(SegmentCentre(a, b));
    return SegmentMeets(a, b);
}

bool CRectPickRegion::PolylineMeets(std::span<const FloatPoint> points) const
{
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (SegmentMeets(points[i], points[i + 1]))
            return true;
    return false;
}

bool CRectPickRegion::TestPolyline(std::span<const FloatPoint> points) const
{
    if (points.size() < 2)
        return false;
    if (IsCentreOnly())
        return TestPoint(PolylineCentre(points));
    return PolylineMeets(points);
}

bool CRectPickRegion::TestPolygon(std::span<const FloatPoint> ring, bool pickInside) const
{
    if (ring.empty())
        return false;
    if (IsCentreOnly())
        return TestPoint(PolygonCentre(ring));
    // The first vertex is tested on its own because a ring of one point has no edges.
    if (rect_.Holds(ring[0]) || PolylineMeets(ring))
        return true;
    // No edge meets the rectangle: it lies wholly inside the polygon or wholly outside.
    int k = CountRingCrossings(ring, {rect_.x0, rect_.y0});
    return pickInside ? k != 0 : (k & 1) != 0;
}

bool CRectPickRegion::TestPolygonSet(
    std::span<const FloatPoint> points, std::span<const int> counts, bool pickInside) const
{
    if (counts.empty())
        return false;
    if (IsCentreOnly())
        return TestPoint(PolygonSetCentre(points, counts));
    bool meets = false;
    ForEachRing(
        points, counts, [&](std::span<const FloatPoint> ring) { meets = meets || PolylineMeets(ring); });
    return meets || PointInRings(points, counts, {rect_.x0, rect_.y0}, pickInside);
}

bool CRectPickRegion::TestRectangle(const FloatRect& r) const
{
    if (IsCentreOnly())
        return TestPoint(r.Centre());
    return rect_.Meets(r.Normalised());
}

bool CRectPickRegion::TestEllipse(const FloatRect& box) const
{
    if (IsCentreOnly())
        return TestPoint(box.Centre());
    const auto [cx, cy, rx, ry] = AxesOf(box);
    // A flat ellipse is a line, and the box's diagonal is that line; this also avoids dividing by
    // a zero axis below.
    if (rx == 0 || ry == 0)
        return SegmentMeets({box.x0, box.y0}, {box.x1, box.y1});
    // The rectangle's point nearest to the centre, in the frame where the ellipse is a circle.
    double nx = std::clamp(0.0, rect_.x0 - cx, rect_.x1 - cx);
    double ny = std::clamp(0.0, rect_.y0 - cy, rect_.y1 - cy);
    if (ry > rx)
        nx *= ry / rx;
    else if (ry < rx)
        ny *= rx / ry;
    // With centre (0,0), rx 10, ry 5 and a rectangle from (6,4) to (20,9), nx is 6 and ny 4 * 2 =
    // 8; 36 + 64 equals 100, so they just touch.
    const double r = std::max(rx, ry);
    return nx * nx + ny * ny <= r * r;
}

void CRectPickRegion::DrawFeedback(CGraphicsDevice& device) const
{
    device.DrawRectangle(rect_, true);
}

const CRectPickRegion* AsPlainRectRegion(const CPickRegion& region)
{
    const std::type_info& kind = typeid(region);
    // A further derived kind may override the tests, and a caller that used just the rectangle
    // would bypass them.
    if (kind == typeid(CRectPickRegion) || kind == typeid(CPointPickRegion))
        return static_cast<const CRectPickRegion*>(&region);
    return nullptr;
}

// Point region.

int g_pickAperture = 6;

int SetPickAperture(int pixels)
{
    int previous = g_pickAperture;
    g_pickAperture = pixels;
    return previous;
}

// The device is kept by address, so it must outlive every later SetPoint.
CPointPickRegion::CPointPickRegion(const CGraphicsDevice& device, const DevicePoint* point)
    : device_(&device)
{
    if (point)
        SetPoint(*point);
}

void CPointPickRegion::SetPoint(DevicePoint point)
{
    point_ = point;
    // An aperture of 6 gives h = 3, so a click at x = 100 spans 97 to 103.
    const double h = g_pickAperture * kPickApertureFactor;
    FloatPoint a = device_->DeviceToWorld({float(point.x - h), float(point.y - h)});
    FloatPoint b = device_->DeviceToWorld({float(point.x + h), float(point.y + h)});
    // SetRect puts the corners in order if the transform flipped an axis. A later change of
    // transform or aperture takes effect when SetPoint runs again.
    SetRect({a.x, a.y, b.x, b.y});
}
