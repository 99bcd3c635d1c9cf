// CTextStringPrimitive: a text at an anchor point, placed by its text attributes' alignment.
#pragma once

#include "graphics/text_primitive_base.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

class CTextStringPrimitive : public CTextPrimitiveBase {
public:
    CTextStringPrimitive(std::optional<std::string_view> text, FloatPoint anchor);

    // Null when there is no text.
    const std::string* GetText() const { return text_ ? &*text_ : nullptr; }
    void SetText(std::optional<std::string_view> text);
    FloatPoint& GetPosition(FloatPoint& out) const
    {
        out = anchor_;
        return out;
    }
    FloatPoint GetAnchor() const { return anchor_; }
    // The four corners of the text box and the first again; five anchors without a text.
    std::array<FloatPoint, 5>& GetTextBox(std::array<FloatPoint, 5>& out) const;

    void Draw(CGraphicsDevice& device, bool clip) override;
    void DrawWithOverrides(CGraphicsDevice& device, CAttributeOverrides* overrides, bool clip) override;
    void DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool clip) override;
    bool HitTest(const CPickRegion& region) const override;
    bool HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx, float dy) const override;
    FloatRect& GetBoundingBox(FloatRect& out) const override;
    std::unique_ptr<CGraphicObject> Clone() const override;
    // Moves the anchor; text is neither scaled nor rotated.
    CGraphicObject& Translate(float dx, float dy) override;
    bool HasGeometry() const override { return text_.has_value(); }

private:
    std::array<FloatPoint, 5> BoxWith(const CTextAttributes& attributes) const;
    bool HitBox(const CPickRegion& region, std::span<const FloatPoint> box, FloatPoint anchor) const;

    std::optional<std::string> text_;
    FloatPoint anchor_;
};
