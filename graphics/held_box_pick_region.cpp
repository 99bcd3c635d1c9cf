#include "graphics/held_box_pick_region.h"

#include "graphics/graphic_object.h"
#include "graphics/plane_geometry.h"

HeldBoxHit HitWhenBoxHeld(const CGraphicObject& object, const FloatRect& box, bool centreOnly)
{
    CHeldBoxPickRegion region(box);
    region.SetCentreOnly(centreOnly ? 1 : 0);
    if (object.HitTest(region))
        return HeldBoxHit::Hit;
    return region.Depends() ? HeldBoxHit::Depends : HeldBoxHit::Miss;
}

// Each test follows CRectPickRegion's: where the rectangle's test accepts a point of the
// geometry that lies inside the rectangle, a point in the box is inside every rectangle that
// holds the box. Tests that answer false before looking at any point (a polyline of one point,
// an empty ring or polygon set) answer false for every rectangle.

bool CHeldBoxPickRegion::Held(FloatPoint p) const
{
    if (box_.Holds(p))
        return true;
    depends_ = true;
    return false;
}

bool CHeldBoxPickRegion::AnyHeld(std::span<const FloatPoint> points) const
{
    for (const FloatPoint& p : points)
        if (box_.Holds(p))
            return true;
    depends_ = true;
    return false;
}

bool CHeldBoxPickRegion::SegmentHeld(FloatPoint a, FloatPoint b) const
{
    const FloatPoint ends[] = {a, b};
    return AnyHeld(ends);
}

bool CHeldBoxPickRegion::TestPoint(FloatPoint p) const
{
    return Held(p);
}

bool CHeldBoxPickRegion::TestSegment(FloatPoint a, FloatPoint b) const
{
    if (IsCentreOnly())
        return Held(SegmentCentre(a, b));
    return SegmentHeld(a, b);
}

bool CHeldBoxPickRegion::TestPolyline(std::span<const FloatPoint> points) const
{
    if (points.size() < 2)
        return false;
    if (IsCentreOnly())
        return Held(PolylineCentre(points));
    // Every point is an end of one of the segments tested.
    return AnyHeld(points);
}

bool CHeldBoxPickRegion::TestPolygon(std::span<const FloatPoint> ring, bool) const
{
    if (ring.empty())
        return false;
    if (IsCentreOnly())
        return Held(PolygonCentre(ring));
    // The first point inside hits, and with two points or more every point ends an edge tested.
    return AnyHeld(ring);
}

bool CHeldBoxPickRegion::TestPolygonSet(
    std::span<const FloatPoint> points, std::span<const int> counts, bool) const
{
    if (counts.empty())
        return false;
    if (IsCentreOnly())
        return Held(PolygonSetCentre(points, counts));
    bool held = false;
    ForEachRing(points, counts, [&](std::span<const FloatPoint> ring) {
        for (std::size_t i = 0; i < ring.size() && ring.size() >= 2 && !held; ++i)
            held = box_.Holds(ring[i]);
    });
    if (!held)
        depends_ = true;
    return held;
}

bool CHeldBoxPickRegion::TestRectangle(const FloatRect& r) const
{
    if (IsCentreOnly())
        return Held(r.Centre());
    // What meets the box meets every rectangle holding it.
    if (box_.Meets(r.Normalised()))
        return true;
    depends_ = true;
    return false;
}

bool CHeldBoxPickRegion::TestEllipse(const FloatRect& box) const
{
    if (IsCentreOnly())
        return Held(box.Centre());
    const auto [cx, cy, rx, ry] = AxesOf(box);
    if (rx == 0 || ry == 0)
        return SegmentHeld({box.x0, box.y0}, {box.x1, box.y1});
    // A rectangle holding the ellipse's centre hits it.
    if (cx >= box_.x0 && cx <= box_.x1 && cy >= box_.y0 && cy <= box_.y1)
        return true;
    depends_ = true;
    return false;
}
