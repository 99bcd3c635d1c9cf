/*
 * Draws an area in two steps: the edge and fill attributes go to the device first, then the kind's
 * own DrawShape issues the shape. Normal drawing takes the attributes from the primitive combined
 * with optional overrides, while highlighting builds temporary ones from the style. Both paths
 * stop early without geometry, which DrawShape relies on. The label point, area and clipping here
 * are fallbacks for kinds that don't override them.
 */
#include "graphics/area_primitive.h"

#include "graphics/attribute_overrides.h"
#include "graphics/graphics_device.h"
#include "graphics/highlight_style.h"

const CEdgeAttributes* CAreaPrimitive::GetEffectiveEdgeAttributes(CAttributeOverrides* overrides) const
{
    return CAttributeOverrides::Effective(overrides, static_cast<const CEdgeAttributes*>(edge_.get()));
}

const CFillAttributes* CAreaPrimitive::GetEffectiveFillAttributes(CAttributeOverrides* overrides) const
{
    return CAttributeOverrides::Effective(overrides, static_cast<const CFillAttributes*>(fill_.get()));
}

void CAreaPrimitive::Draw(CGraphicsDevice& device, bool clip)
{
    DrawWithOverrides(device, nullptr, clip);
}

void CAreaPrimitive::DrawWithOverrides(CGraphicsDevice& device, CAttributeOverrides* overrides, bool clip)
{
    if (!HasGeometry())
        return;
    // Missing attributes are not reset: the device keeps what was set last.
    if (const CEdgeAttributes* edge = GetEffectiveEdgeAttributes(overrides))
        device.SetEdgeAttributes(*edge);
    if (const CFillAttributes* fill = GetEffectiveFillAttributes(overrides))
        device.SetFillAttributes(*fill);
    DrawShape(device, clip);
}

void CAreaPrimitive::MakeHighlightAttributes(const CHighlightStyle& style, const CGraphicsDevice& device,
    CFillAttributes& fill, CEdgeAttributes& edge) const
{
    // A style with an interior marks the area by its fill and hides the edge; a hollow one marks
    // it by the outline alone.
    if (style.GetAreaInteriorStyle() != kInteriorHollow) {
        fill.SetInteriorStyle(style.GetAreaInteriorStyle());
        fill.SetHatchIndex(style.GetAreaHatchIndex());
        fill.SetColorIndex(style.GetColorIndex());
        fill.SetOpaque(0);
        // Picking follows the primitive's own fill, so the highlighted area answers hits inside as
        // before; without a fill it is 0.
        fill.SetHitTestFill(PickInside() ? 1 : 0);
        edge.SetVisible(0);
    } else {
        fill.SetInteriorStyle(kInteriorHollow);
        edge.SetType(style.GetLineType());
        edge.SetColorIndex(style.GetColorIndex());
        edge.SetWidthMode(kWidthPixels);
        // The width is worked out from the primitive's own edge, which may be null, and not from
        // any overrides.
        edge.SetWidth(style.HighlightWidth(edge_.get(), device, kHighlightEdgeWidthFactor));
        edge.SetVisible(1);
    }
}

void CAreaPrimitive::DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool clip)
{
    if (!HasGeometry())
        return;
    CFillAttributes fill;
    CEdgeAttributes edge;
    MakeHighlightAttributes(style, device, fill, edge);
    // Both are set every time, so unlike normal drawing nothing set earlier on the device shows
    // through.
    device.SetFillAttributes(fill);
    device.SetEdgeAttributes(edge);
    DrawShape(device, clip);
}

FloatPoint& CAreaPrimitive::GetLabelPoint(FloatPoint& out) const
{
    FloatRect box {};
    out = GetBoundingBox(box).Centre();
    return out;
}

double CAreaPrimitive::GetArea() const
{
    return 0;
}

void CAreaPrimitive::ClipToRect(
    const FloatRect&, std::vector<FloatPoint>& points, std::vector<int>& counts) const
{
    // Emptied so that a caller reusing its vectors doesn't take rings of an earlier shape for this
    // one's.
    points.clear();
    counts.clear();
}
