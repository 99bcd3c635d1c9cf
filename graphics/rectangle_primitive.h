// CRectanglePrimitive: an axis-parallel rectangle, filled and outlined.
#pragma once

#include "graphics/area_primitive.h"

class CRectanglePrimitive : public CAreaPrimitive {
public:
    // From two corners: stored normalised.
    CRectanglePrimitive(float x0, float y0, float x1, float y1);
    // From a record: stored as given.
    explicit CRectanglePrimitive(const FloatRect& rect) : rect_(rect) {}

    const FloatRect& GetRect() const { return rect_; }

    bool HitTest(const CPickRegion& region) const override;
    bool HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx, float dy) const override;
    FloatRect& GetBoundingBox(FloatRect& out) const override;
    std::unique_ptr<CGraphicObject> Clone() const override;
    CGraphicObject& Translate(float dx, float dy) override;
    CGraphicObject& Scale(float sx, float sy) override;

protected:
    void DrawShape(CGraphicsDevice& device, bool clip) override;

private:
    FloatRect rect_;
};
