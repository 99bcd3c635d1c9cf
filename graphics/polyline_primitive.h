// CPolylinePrimitive: an open line through its points.
#pragma once

#include "graphics/line_primitive.h"

#include <span>
#include <vector>

class CPolylinePrimitive : public CLinePrimitive {
public:
    // Copies the points; writes their bounding box into box when one is given.
    explicit CPolylinePrimitive(std::span<const FloatPoint> points, FloatRect* box = nullptr);

    CPolylinePrimitive& Assign(const CPolylinePrimitive& other) { return *this = other; }
    const std::vector<FloatPoint>& GetPoints() const { return points_; }
    int GetCount() const { return int(points_.size()); }

    void Draw(CGraphicsDevice& device, bool clip) override;
    void DrawWithOverrides(CGraphicsDevice& device, CAttributeOverrides* overrides, bool clip) override;
    void DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool clip) override;
    bool HitTest(const CPickRegion& region) const override;
    bool HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx, float dy) const override;
    FloatRect& GetBoundingBox(FloatRect& out) const override;
    std::unique_ptr<CGraphicObject> Clone() const override;
    CGraphicObject& Translate(float dx, float dy) override;
    CGraphicObject& Scale(float sx, float sy) override;
    CGraphicObject& Rotate(float radians) override;
    bool HasGeometry() const override { return !points_.empty(); }

private:
    std::vector<FloatPoint> points_;
};
