// CPolylinePrimitive: an open line through its points.
#pragma once

#include "graphics/line_primitive.h"
#include "graphics/point_array_primitive.h"

class CPolylinePrimitive : public CPointArrayPrimitive<CLinePrimitive> {
public:
    // Copies the points; writes their bounding box into box when one is given.
    explicit CPolylinePrimitive(std::span<const FloatPoint> points, FloatRect* box = nullptr)
        : CPointArrayPrimitive(points, box)
    {
    }

    CPolylinePrimitive& Assign(const CPolylinePrimitive& other) { return *this = other; }
    int GetCount() const { return int(points_.size()); }

    void Draw(CGraphicsDevice& device, bool clip) override;
    void DrawWithOverrides(CGraphicsDevice& device, CAttributeOverrides* overrides, bool clip) override;
    void DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool clip) override;
    bool HitTest(const CPickRegion& region) const override;
    bool HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx, float dy) const override;
    std::unique_ptr<CGraphicObject> Clone() const override;
};
