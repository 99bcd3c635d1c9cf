// CRectanglePrimitive: an axis-parallel rectangle, filled and outlined.
#pragma once

#include "graphics/box_shape_primitive.h"

class CRectanglePrimitive : public CBoxShapePrimitive {
public:
    // From two corners: stored normalised.
    CRectanglePrimitive(float x0, float y0, float x1, float y1);
    // From a record: stored as given.
    explicit CRectanglePrimitive(const FloatRect& rect)
        : CBoxShapePrimitive(rect)
    {
    }

    const FloatRect& GetRect() const { return box_; }

    bool HitTest(const CPickRegion& region) const override;
    bool HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx, float dy) const override;
    std::unique_ptr<CGraphicObject> Clone() const override;

protected:
    void DrawShape(CGraphicsDevice& device, bool clip) override;
};
