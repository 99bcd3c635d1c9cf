// CBoxShapePrimitive: the box geometry shared by ellipses and rectangles. The box is kept as given
// (negative scaling leaves it unnormalised); the bounding box is always normalised. Neither kind
// rotates.
#pragma once

#include "graphics/area_primitive.h"

class CBoxShapePrimitive : public CAreaPrimitive {
public:
    FloatRect& GetBoundingBox(FloatRect& out) const override
    {
        out = box_.Normalised();
        return out;
    }
    CGraphicObject& Translate(float dx, float dy) override
    {
        box_ = MapBox(box_, 1, 1, dx, dy);
        return *this;
    }
    CGraphicObject& Scale(float sx, float sy) override
    {
        box_ = MapBox(box_, sx, sy, 0, 0);
        return *this;
    }

protected:
    explicit CBoxShapePrimitive(const FloatRect& box)
        : box_(box)
    {
    }
    // The box mapped for a transformed hit test, normalised.
    FloatRect Mapped(float sx, float sy, float dx, float dy) const
    {
        return MapBox(box_, sx, sy, dx, dy).Normalised();
    }

    FloatRect box_;
};
