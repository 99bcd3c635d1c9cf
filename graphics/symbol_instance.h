// CSymbolInstance: a placement of a symbol definition at a position with x and y scales (the
// world size of the unit square) and an optional override set that recolours it. It draws through
// the device's symbol operation, which maps the definition into place.
#pragma once

#include "graphics/ref_ptr.h"
#include "graphics/styled_primitive.h"
#include "graphics/symbol_definition.h"

class CSymbolInstance : public CStyledPrimitive {
public:
    CSymbolInstance(CSymbolDefinition* symbol, FloatPoint position, float scaleX, float scaleY);
    CSymbolInstance(const CSymbolInstance& other) = default;

    void SetSymbol(CSymbolDefinition* symbol) { symbol_.reset(symbol); }
    CSymbolDefinition* GetSymbol() const { return symbol_.get(); }
    FloatPoint& GetPosition(FloatPoint& out) const
    {
        out = position_;
        return out;
    }
    void GetScale(float& scaleX, float& scaleY) const
    {
        scaleX = scaleX_;
        scaleY = scaleY_;
    }
    void SetScale(float scaleX, float scaleY)
    {
        scaleX_ = scaleX;
        scaleY_ = scaleY;
    }
    // The placed unit square.
    FloatRect GetPlacedSquare() const;

    void Draw(CGraphicsDevice& device, bool clip) override;
    bool HitTest(const CPickRegion& region) const override;
    // The selection box: the placed unit square, filled in the style's colour.
    void DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool clip) override;
    void DrawSelectionBox(const CHighlightStyle& style, CGraphicsDevice& device, bool clip);
    FloatRect& GetBoundingBox(FloatRect& out) const override;
    bool IntersectsRect(const FloatRect& r) const override;
    std::unique_ptr<CGraphicObject> Clone() const override;
    CGraphicObject& Translate(float dx, float dy) override;
    CGraphicObject& Scale(float sx, float sy) override;
    bool HasGeometry() const override { return symbol_ != nullptr; }

private:
    RefPtr<CSymbolDefinition> symbol_;
    FloatPoint position_;
    float scaleX_;
    float scaleY_;
};
