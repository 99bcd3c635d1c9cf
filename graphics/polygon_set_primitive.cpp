/*
 * Keeps several rings in one point array, with counts_ giving the length of each in order;
 * drawing, hit tests, area and clipping pass the two together. The constructor makes the counts
 * add up to the number of points, and the transforms inherited from the base move points without
 * changing that.
 */
#include "graphics/polygon_set_primitive.h"

#include "graphics/clipping.h"
#include "graphics/graphics_device.h"
#include "graphics/pick_region.h"
#include "graphics/plane_geometry.h"

CPolygonSetPrimitive::CPolygonSetPrimitive(
    std::span<const FloatPoint> points, std::span<const int> counts, FloatRect* box)
{
    // Taking the count from the trimmed ring keeps both arrays in step: five points with counts
    // {3, -1, 4} are stored with counts {3, 0, 2}.
    ForEachRing(points, counts, [&](std::span<const FloatPoint> ring) {
        points_.insert(points_.end(), ring.begin(), ring.end());
        counts_.push_back(int(ring.size()));
    });
    // The box is taken here because the base was default-constructed, before points_ had content.
    if (box && !points_.empty())
        *box = ::GetPointsBoundingBox(points_);
}

void CPolygonSetPrimitive::DrawShape(CGraphicsDevice& device, bool clip)
{
    device.DrawPolygonSet(points_, counts_, clip);
}

bool CPolygonSetPrimitive::HitTest(const CPickRegion& region) const
{
    return !counts_.empty() && region.TestPolygonSet(points_, counts_, PickInside());
}

bool CPolygonSetPrimitive::HitTestTransformed(
    const CPickRegion& region, float sx, float sy, float dx, float dy) const
{
    return !counts_.empty()
        && region.TestPolygonSet(MapToScratch(points_, sx, sy, dx, dy), counts_, PickInside());
}

std::unique_ptr<CGraphicObject> CPolygonSetPrimitive::Clone() const
{
    return std::make_unique<CPolygonSetPrimitive>(*this);
}

FloatPoint& CPolygonSetPrimitive::GetLabelPoint(FloatPoint& out) const
{
    LargestRingLabelPoint(points_, counts_, out);
    return out;
}

double CPolygonSetPrimitive::GetArea() const
{
    return RingsAreaWithHoles(points_, counts_);
}

void CPolygonSetPrimitive::ClipToRect(
    const FloatRect& rect, std::vector<FloatPoint>& points, std::vector<int>& counts) const
{
    ClipPolygons(rect, points_, counts_, points, counts);
}
