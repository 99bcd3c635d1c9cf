// CPolygonSetPrimitive: several rings filled together (even-odd), for areas with holes and islands.
#pragma once

#include "graphics/area_primitive.h"
#include "graphics/point_array_primitive.h"

class CPolygonSetPrimitive : public CPointArrayPrimitive<CAreaPrimitive> {
public:
    // Copies the counts and their points; negative counts become 0 and counts that run past the
    // points are cut, so the stored set is always consistent.
    CPolygonSetPrimitive(
        std::span<const FloatPoint> points, std::span<const int> counts, FloatRect* box = nullptr);

    const std::vector<int>& GetCounts() const { return counts_; }
    int GetRingCount() const { return int(counts_.size()); }

    bool HitTest(const CPickRegion& region) const override;
    bool HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx, float dy) const override;
    std::unique_ptr<CGraphicObject> Clone() const override;
    // Rings without points give nothing to draw or measure.
    bool HasGeometry() const override { return !points_.empty(); }
    FloatPoint& GetLabelPoint(FloatPoint& out) const override;
    double GetArea() const override;
    void ClipToRect(
        const FloatRect& rect, std::vector<FloatPoint>& points, std::vector<int>& counts) const override;

protected:
    void DrawShape(CGraphicsDevice& device, bool clip) override;

private:
    std::vector<int> counts_;
};
