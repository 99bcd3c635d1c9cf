/*
 * Draws, measures and picks one string at an anchor, with the box geometry left to the text
 * attributes. Hit tests and bounds go through the same closed five-point box, which is worked out
 * afresh on each call, so changes to shared attributes take effect at once. A missing text draws
 * nothing and is never hit, whereas an empty text still has geometry: a box with all its points on
 * the anchor.
 */
#include "graphics/text_string_primitive.h"

#include "graphics/attribute_overrides.h"
#include "graphics/graphics_device.h"
#include "graphics/highlight_style.h"
#include "graphics/pick_region.h"
#include "graphics/point_arrays.h"

const CTextAttributes* CTextPrimitiveBase::GetEffectiveTextAttributes(CAttributeOverrides* overrides) const
{
    return CAttributeOverrides::Effective(overrides, static_cast<const CTextAttributes*>(text_.get()));
}

CTextStringPrimitive::CTextStringPrimitive(std::optional<std::string_view> text, FloatPoint anchor)
    : anchor_(anchor)
{
    SetText(text);
}

void CTextStringPrimitive::SetText(std::optional<std::string_view> text)
{
    if (text)
        text_ = std::string(*text);
    else
        text_.reset();
}

std::array<FloatPoint, 5> CTextStringPrimitive::BoxWith(const CTextAttributes& attributes) const
{
    std::array<FloatPoint, 5> box;
    box.fill(anchor_);
    if (!text_)
        return box;
    const std::array<FloatPoint, 4> corners = attributes.GetTextBox(*text_, anchor_);
    std::copy(corners.begin(), corners.end(), box.begin());
    // Repeating the first corner closes the outline for code that takes the points as a polygon.
    box[4] = corners[0];
    return box;
}

std::array<FloatPoint, 5>& CTextStringPrimitive::GetTextBox(std::array<FloatPoint, 5>& out) const
{
    // There is no device to ask here, so a text without attributes is measured with the default
    // ones.
    if (const CTextAttributes* own = GetTextAttributes())
        out = BoxWith(*own);
    else
        out = BoxWith(CTextAttributes());
    return out;
}

void CTextStringPrimitive::Draw(CGraphicsDevice& device, bool clip)
{
    DrawWithOverrides(device, nullptr, clip);
}

void CTextStringPrimitive::DrawWithOverrides(
    CGraphicsDevice& device, CAttributeOverrides* overrides, bool clip)
{
    if (!text_)
        return;
    // When neither the text nor the overrides supply attributes, the device keeps those it already
    // has.
    if (const CTextAttributes* text = GetEffectiveTextAttributes(overrides))
        device.SetTextAttributes(*text);
    device.DrawText(*text_, anchor_, clip);
}

void CTextStringPrimitive::DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool)
{
    if (!text_)
        return;
    const CTextAttributes* own = GetTextAttributes();
    // A text without its own attributes is measured with the device's current ones, as those are
    // what Draw would use.
    const std::array<FloatPoint, 5> box = BoxWith(own ? *own : device.GetTextAttributes());
    CEdgeAttributes edge;
    edge.SetColorIndex(style.GetColorIndex());
    CFillAttributes fill;
    fill.SetInteriorStyle(kInteriorSolid);
    fill.SetColorIndex(style.GetColorIndex());
    device.SetEdgeAttributes(edge);
    device.SetFillAttributes(fill);
    // The caller's clip flag is ignored: the box is drawn with clipping on.
    device.DrawPolygon(box, true);
}

bool CTextStringPrimitive::HitBox(
    const CPickRegion& region, std::span<const FloatPoint> box, FloatPoint anchor) const
{
    // A centre-only region asks whether the reference point is picked, so the extent of the text
    // does not matter.
    if (region.IsCentreOnly())
        return region.TestPoint(anchor);
    return region.TestPolygon(box, false);
}

bool CTextStringPrimitive::HitTest(const CPickRegion& region) const
{
    if (!text_)
        return false;
    std::array<FloatPoint, 5> box;
    return HitBox(region, GetTextBox(box), anchor_);
}

bool CTextStringPrimitive::HitTestTransformed(
    const CPickRegion& region, float sx, float sy, float dx, float dy) const
{
    if (!text_)
        return false;
    std::array<FloatPoint, 5> box;
    GetTextBox(box);
    // The anchor goes through the same scale and offset as the box, so both kinds of pick agree: x
    // 2 with scale 10 and offset 5 becomes 25.
    const FloatPoint anchor {anchor_.x * sx + dx, anchor_.y * sy + dy};
    return HitBox(region, MapToScratch(box, sx, sy, dx, dy), anchor);
}

FloatRect& CTextStringPrimitive::GetBoundingBox(FloatRect& out) const
{
    // Without a text, out is left as the caller set it.
    if (!text_)
        return out;
    std::array<FloatPoint, 5> box;
    out = ::GetPointsBoundingBox(GetTextBox(box));
    return out;
}

std::unique_ptr<CGraphicObject> CTextStringPrimitive::Clone() const
{
    return std::make_unique<CTextStringPrimitive>(*this);
}

CGraphicObject& CTextStringPrimitive::Translate(float dx, float dy)
{
    anchor_.x += dx;
    anchor_.y += dy;
    return *this;
}
