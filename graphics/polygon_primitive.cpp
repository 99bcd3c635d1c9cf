#include "graphics/polygon_primitive.h"

#include "graphics/clipping.h"
#include "graphics/graphics_device.h"
#include "graphics/pick_region.h"
#include "graphics/plane_geometry.h"
#include "graphics/point_arrays.h"

CPolygonPrimitive::CPolygonPrimitive(std::span<const FloatPoint> points, FloatRect* box)
    : points_(points.begin(), points.end())
{
    if (box && !points_.empty())
        *box = ::GetPointsBoundingBox(points_);
}

void CPolygonPrimitive::DrawShape(CGraphicsDevice& device, bool clip)
{
    device.DrawPolygon(points_, clip);
}

bool CPolygonPrimitive::HitTest(const CPickRegion& region) const
{
    return !points_.empty() && region.TestPolygon(points_, PickInside());
}

bool CPolygonPrimitive::HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx, float dy) const
{
    return !points_.empty() && region.TestPolygon(MapToScratch(points_, sx, sy, dx, dy), PickInside());
}

FloatRect& CPolygonPrimitive::GetBoundingBox(FloatRect& out) const
{
    if (!points_.empty())
        out = ::GetPointsBoundingBox(points_);
    return out;
}

std::unique_ptr<CGraphicObject> CPolygonPrimitive::Clone() const
{
    return std::make_unique<CPolygonPrimitive>(*this);
}

CGraphicObject& CPolygonPrimitive::Translate(float dx, float dy)
{
    ::TranslatePoints(points_, dx, dy, points_.data());
    return *this;
}

CGraphicObject& CPolygonPrimitive::Scale(float sx, float sy)
{
    ::ScalePoints(points_, sx, sy, points_.data());
    return *this;
}

CGraphicObject& CPolygonPrimitive::Rotate(float radians)
{
    ::RotatePoints(std::span<const FloatPoint>(points_), radians, points_.data());
    return *this;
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

void CPolygonPrimitive::ClipToRect(const FloatRect& rect, std::vector<FloatPoint>& points,
                                   std::vector<int>& counts) const
{
    counts.clear();
    ClipPolygon(rect, points_, points);
    if (points.size() < 3) {
        points.clear();
        return;
    }
    points.push_back(points.front());
    counts.push_back(int(points.size()));
}
