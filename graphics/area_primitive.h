// CAreaPrimitive: the base of the area kinds (polygon, polygon set, ellipse, rectangle) with their
// shared edge and fill attributes, drawing, highlight, label point, area and clipping.
#pragma once

#include "graphics/edge_attributes.h"
#include "graphics/fill_attributes.h"
#include "graphics/graphic_primitive.h"
#include "graphics/ref_ptr.h"

#include <vector>

class CAreaPrimitive : public CGraphicPrimitive {
public:
    // Each releases the old object and references the new one; null is allowed.
    void SetEdgeAttributes(CEdgeAttributes* attributes) { edge_.reset(attributes); }
    void SetFillAttributes(CFillAttributes* attributes) { fill_.reset(attributes); }
    void SetEdgeAttributes(const RefPtr<CEdgeAttributes>& attributes) { edge_ = attributes; }
    void SetFillAttributes(const RefPtr<CFillAttributes>& attributes) { fill_ = attributes; }
    CEdgeAttributes* GetEdgeAttributes() const { return edge_.get(); }
    CFillAttributes* GetFillAttributes() const { return fill_.get(); }
    const CEdgeAttributes* GetEffectiveEdgeAttributes(CAttributeOverrides* overrides) const;
    const CFillAttributes* GetEffectiveFillAttributes(CAttributeOverrides* overrides) const;

    void Draw(CGraphicsDevice& device, bool clip) override;
    void DrawWithOverrides(CGraphicsDevice& device, CAttributeOverrides* overrides, bool clip) override;
    void DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool clip) override;

    // The centre of the bounding box unless a kind knows better.
    virtual FloatPoint& GetLabelPoint(FloatPoint& out) const;
    // 0 for kinds without an area of their own (ellipses, rectangles).
    virtual double GetArea() const;
    // The closed rings of the area clipped to the rectangle; none for ellipses and rectangles.
    virtual void ClipToRect(
        const FloatRect& rect, std::vector<FloatPoint>& points, std::vector<int>& counts) const;

    // The temporary fill and edge with which an area is highlighted.
    void MakeHighlightAttributes(const CHighlightStyle& style, const CGraphicsDevice& device,
        CFillAttributes& fill, CEdgeAttributes& edge) const;

protected:
    CAreaPrimitive() = default;
    CAreaPrimitive(const CAreaPrimitive&) = default;
    CAreaPrimitive& operator=(const CAreaPrimitive&) = default;

    // The one device operation of the kind; called only when HasGeometry().
    virtual void DrawShape(CGraphicsDevice& device, bool clip) = 0;
    bool PickInside() const { return fill_ && fill_->GetHitTestFill() != 0; }

private:
    RefPtr<CEdgeAttributes> edge_;
    RefPtr<CFillAttributes> fill_;
};
