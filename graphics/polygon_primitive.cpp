/*
 * Works on one ring held in points_. Hit tests on an empty ring fail without asking the region,
 * and the transformed test maps the points into a scratch array, so points_ keeps its coordinates.
 */
#include "graphics/polygon_primitive.h"

#include "graphics/clipping.h"
#include "graphics/graphics_device.h"
#include "graphics/pick_region.h"
#include "graphics/plane_geometry.h"

void CPolygonPrimitive::DrawShape(CGraphicsDevice& device, bool clip)
{
    device.DrawPolygon(points_, clip);
}

bool CPolygonPrimitive::HitTest(const CPickRegion& region) const
{
    return !points_.empty() && region.TestPolygon(points_, PickInside());
}

bool CPolygonPrimitive::HitTestTransformed(
    const CPickRegion& region, float sx, float sy, float dx, float dy) const
{
    return !points_.empty() && region.TestPolygon(MapToScratch(points_, sx, sy, dx, dy), PickInside());
}

std::unique_ptr<CGraphicObject> CPolygonPrimitive::Clone() const
{
    return std::make_unique<CPolygonPrimitive>(*this);
}

FloatPoint& CPolygonPrimitive::GetLabelPoint(FloatPoint& out) const
{
    RingLabelPoint(points_, out);
    return out;
}

double CPolygonPrimitive::GetArea() const
{
    return RingArea(points_);
}

void CPolygonPrimitive::ClipToRect(
    const FloatRect& rect, std::vector<FloatPoint>& points, std::vector<int>& counts) const
{
    // Cleared first so that the early return leaves both outputs empty.
    counts.clear();
    ClipPolygon(rect, points_, points);
    if (points.size() < 3) {
        points.clear();
        return;
    }
    // The clipped ring arrives open, so its first point is repeated: four corners become five
    // points and counts becomes {5}.
    points.push_back(points.front());
    counts.push_back(int(points.size()));
}
