// CPolygonPrimitive: one ring, filled and outlined.
#pragma once

#include "graphics/area_primitive.h"

#include <span>
#include <vector>

class CPolygonPrimitive : public CAreaPrimitive {
public:
    // Copies the points; writes their bounding box into box when one is given.
    explicit CPolygonPrimitive(std::span<const FloatPoint> points, FloatRect* box = nullptr);

    const std::vector<FloatPoint>& GetPoints() const { return points_; }
    int GetCount() const { return int(points_.size()); }

    bool HitTest(const CPickRegion& region) const override;
    bool HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx, float dy) const override;
    FloatRect& GetBoundingBox(FloatRect& out) const override;
    std::unique_ptr<CGraphicObject> Clone() const override;
    CGraphicObject& Translate(float dx, float dy) override;
    CGraphicObject& Scale(float sx, float sy) override;
    CGraphicObject& Rotate(float radians) override;
    bool HasGeometry() const override { return !points_.empty(); }

    FloatPoint& GetLabelPoint(FloatPoint& out) const override;
    double GetArea() const override;
    void ClipToRect(const FloatRect& rect, std::vector<FloatPoint>& points, std::vector<int>& counts) const override;

protected:
    void DrawShape(CGraphicsDevice& device, bool clip) override;

private:
    std::vector<FloatPoint> points_;
};
