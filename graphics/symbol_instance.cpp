/*
 * Places a shared symbol into the world by handing the definition, the position and both scales to
 * the device or to the definition's hit test; no child is transformed here. Bounds are worked out
 * on the side by mapping the definition's own box through the same position and scales, and
 * drawing uses them to decide whether clipping is needed. Without a symbol, drawing does nothing
 * and hit tests fail.
 */
#include "graphics/symbol_instance.h"

#include "graphics/graphics_device.h"
#include "graphics/highlight_style.h"

CSymbolInstance::CSymbolInstance(CSymbolDefinition* symbol, FloatPoint position, float scaleX, float scaleY)
    : symbol_(symbol)
    , position_(position)
    , scaleX_(scaleX)
    , scaleY_(scaleY)
{
}

FloatRect CSymbolInstance::GetPlacedSquare() const
{
    return {position_.x - 0.5f * scaleX_, position_.y - 0.5f * scaleY_, position_.x + 0.5f * scaleX_,
        position_.y + 0.5f * scaleY_};
}

void CSymbolInstance::Draw(CGraphicsDevice& device, bool clip)
{
    if (!symbol_)
        return;
    FloatRect box {};
    // Clipping is dropped when the device's clip rectangle holds the whole placement, as no child
    // can then be cut.
    const bool childClip = clip && !device.GetClipRect().Holds(GetBoundingBox(box));
    if (CAttributeOverrides* own = GetOverrides()) {
        device.DrawSymbol(*symbol_, position_, scaleX_, scaleY_, own, childClip);
    } else {
        // Use-own is set in a fresh set, so the symbol's own attributes apply.
        CAttributeOverrides defaults;
        device.DrawSymbol(*symbol_, position_, scaleX_, scaleY_, &defaults, childClip);
    }
}

bool CSymbolInstance::HitTest(const CPickRegion& region) const
{
    return symbol_ && symbol_->HitTest(region, position_, scaleX_, scaleY_);
}

void CSymbolInstance::DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool clip)
{
    DrawSelectionBox(style, device, clip);
}

void CSymbolInstance::DrawSelectionBox(const CHighlightStyle& style, CGraphicsDevice& device, bool clip)
{
    if (!symbol_)
        return;
    CEdgeAttributes edge;
    edge.SetVisible(0);
    CFillAttributes fill;
    fill.SetInteriorStyle(kInteriorSolid);
    fill.SetColorIndex(style.GetColorIndex());
    device.SetEdgeAttributes(edge);
    device.SetFillAttributes(fill);
    device.DrawRectangle(GetPlacedSquare(), clip);
}

FloatRect& CSymbolInstance::GetBoundingBox(FloatRect& out) const
{
    // Without a symbol, out keeps the caller's values, so callers here pass a zeroed rectangle.
    if (!symbol_)
        return out;
    FloatRect b {};
    symbol_->GetBoundingBox(b);
    // Subtracting 0.5 measures from the reference point: with position 100 and scale 10, a symbol
    // edge at 0.25 lands on 97.5. A negative scale swaps the edges, hence the normalising.
    out = FloatRect {position_.x + (b.x0 - 0.5f) * scaleX_, position_.y + (b.y0 - 0.5f) * scaleY_,
        position_.x + (b.x1 - 0.5f) * scaleX_, position_.y + (b.y1 - 0.5f) * scaleY_}
              .Normalised();
    return out;
}

bool CSymbolInstance::IntersectsRect(const FloatRect& r) const
{
    FloatRect box {};
    return GetBoundingBox(box).Meets(r);
}

std::unique_ptr<CGraphicObject> CSymbolInstance::Clone() const
{
    return std::make_unique<CSymbolInstance>(*this);
}

CGraphicObject& CSymbolInstance::Translate(float dx, float dy)
{
    position_.x += dx;
    position_.y += dy;
    return *this;
}

CGraphicObject& CSymbolInstance::Scale(float sx, float sy)
{
    // Scaling is about the world origin, so the position moves along with the size.
    position_.x *= sx;
    position_.y *= sy;
    scaleX_ *= sx;
    scaleY_ *= sy;
    return *this;
}
