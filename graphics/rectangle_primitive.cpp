#include "graphics/rectangle_primitive.h"

#include "graphics/graphics_device.h"
#include "graphics/pick_region.h"

CRectanglePrimitive::CRectanglePrimitive(float x0, float y0, float x1, float y1)
    : rect_(FloatRect{x0, y0, x1, y1}.Normalised())
{
}

void CRectanglePrimitive::DrawShape(CGraphicsDevice& device, bool clip)
{
    device.DrawRectangle(rect_, clip);
}

bool CRectanglePrimitive::HitTest(const CPickRegion& region) const
{
    return region.TestRectangle(rect_.Normalised());
}

bool CRectanglePrimitive::HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx,
                                             float dy) const
{
    return region.TestRectangle(MapBox(rect_, sx, sy, dx, dy).Normalised());
}

FloatRect& CRectanglePrimitive::GetBoundingBox(FloatRect& out) const
{
    out = rect_.Normalised();
    return out;
}

std::unique_ptr<CGraphicObject> CRectanglePrimitive::Clone() const
{
    return std::make_unique<CRectanglePrimitive>(*this);
}

CGraphicObject& CRectanglePrimitive::Translate(float dx, float dy)
{
    rect_ = MapBox(rect_, 1, 1, dx, dy);
    return *this;
}

CGraphicObject& CRectanglePrimitive::Scale(float sx, float sy)
{
    rect_ = MapBox(rect_, sx, sy, 0, 0);
    return *this;
}
