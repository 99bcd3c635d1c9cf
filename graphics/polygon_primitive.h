// CPolygonPrimitive: one ring, filled and outlined.
#pragma once

#include "graphics/area_primitive.h"
#include "graphics/point_array_primitive.h"

class CPolygonPrimitive : public CPointArrayPrimitive<CAreaPrimitive> {
public:
    // Copies the points; writes their bounding box into box when one is given.
    explicit CPolygonPrimitive(std::span<const FloatPoint> points, FloatRect* box = nullptr)
        : CPointArrayPrimitive(points, box)
    {
    }

    int GetCount() const { return int(points_.size()); }

    bool HitTest(const CPickRegion& region) const override;
    bool HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx, float dy) const override;
    std::unique_ptr<CGraphicObject> Clone() const override;
    FloatPoint& GetLabelPoint(FloatPoint& out) const override;
    double GetArea() const override;
    // The ring clipped and closed again; none when fewer than three points remain.
    void ClipToRect(
        const FloatRect& rect, std::vector<FloatPoint>& points, std::vector<int>& counts) const override;

protected:
    void DrawShape(CGraphicsDevice& device, bool clip) override;
};
