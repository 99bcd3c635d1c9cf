/*
 * Draws and picks a box kept by the base class, using the same box for both.
 */
#include "graphics/rectangle_primitive.h"

#include "graphics/graphics_device.h"
#include "graphics/pick_region.h"

CRectanglePrimitive::CRectanglePrimitive(float x0, float y0, float x1, float y1)
    : CBoxShapePrimitive(FloatRect {x0, y0, x1, y1}.Normalised())
{
}

void CRectanglePrimitive::DrawShape(CGraphicsDevice& device, bool clip)
{
    device.DrawRectangle(box_, clip);
}

bool CRectanglePrimitive::HitTest(const CPickRegion& region) const
{
    // Put in order here because the constructor from a record stores its corners as given,
    // possibly reversed.
    return region.TestRectangle(box_.Normalised());
}

bool CRectanglePrimitive::HitTestTransformed(
    const CPickRegion& region, float sx, float sy, float dx, float dy) const
{
    return region.TestRectangle(Mapped(sx, sy, dx, dy));
}

std::unique_ptr<CGraphicObject> CRectanglePrimitive::Clone() const
{
    return std::make_unique<CRectanglePrimitive>(*this);
}
