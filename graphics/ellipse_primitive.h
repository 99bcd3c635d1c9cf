// CEllipsePrimitive: the ellipse inscribed in a box. The box is kept as given (negative scaling
// leaves it unnormalised); its bounding box is normalised.
#pragma once

#include "graphics/area_primitive.h"

class CEllipsePrimitive : public CAreaPrimitive {
public:
    explicit CEllipsePrimitive(const FloatRect& box) : box_(box) {}

    const FloatRect& GetBox() const { return box_; }

    bool HitTest(const CPickRegion& region) const override;
    bool HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx, float dy) const override;
    FloatRect& GetBoundingBox(FloatRect& out) const override;
    std::unique_ptr<CGraphicObject> Clone() const override;
    CGraphicObject& Translate(float dx, float dy) override;
    CGraphicObject& Scale(float sx, float sy) override;

protected:
    void DrawShape(CGraphicsDevice& device, bool clip) override;

private:
    FloatRect box_;
};
