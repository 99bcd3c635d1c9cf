// CEllipsePrimitive: the ellipse inscribed in a box.
#pragma once

#include "graphics/box_shape_primitive.h"

// The base class holds the box; this class adds what is particular to the ellipse: drawing, pick
// tests and cloning.
class CEllipsePrimitive : public CBoxShapePrimitive {
public:
    explicit CEllipsePrimitive(const FloatRect& box)
        : CBoxShapePrimitive(box)
    {
    }

    // Returned as stored, so the corners need not be in order.
    const FloatRect& GetBox() const { return box_; }

    bool HitTest(const CPickRegion& region) const override;
    bool HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx, float dy) const override;
    std::unique_ptr<CGraphicObject> Clone() const override;

protected:
    void DrawShape(CGraphicsDevice& device, bool clip) override;
};
