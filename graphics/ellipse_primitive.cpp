#include "graphics/ellipse_primitive.h"

#include "graphics/graphics_device.h"
#include "graphics/pick_region.h"

void CEllipsePrimitive::DrawShape(CGraphicsDevice& device, bool clip)
{
    device.DrawEllipse(box_, clip);
}

bool CEllipsePrimitive::HitTest(const CPickRegion& region) const
{
    return region.TestEllipse(box_.Normalised());
}

bool CEllipsePrimitive::HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx, float dy) const
{
    return region.TestEllipse(MapBox(box_, sx, sy, dx, dy).Normalised());
}

FloatRect& CEllipsePrimitive::GetBoundingBox(FloatRect& out) const
{
    out = box_.Normalised();
    return out;
}

std::unique_ptr<CGraphicObject> CEllipsePrimitive::Clone() const
{
    return std::make_unique<CEllipsePrimitive>(*this);
}

CGraphicObject& CEllipsePrimitive::Translate(float dx, float dy)
{
    box_ = MapBox(box_, 1, 1, dx, dy);
    return *this;
}

CGraphicObject& CEllipsePrimitive::Scale(float sx, float sy)
{
    box_ = MapBox(box_, sx, sy, 0, 0);
    return *this;
}
