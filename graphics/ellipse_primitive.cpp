/*
 * Draws, pick-tests and copies an ellipse by passing its inherited box to the device or the pick
 * region, which do the geometry.
 */
#include "graphics/ellipse_primitive.h"

#include "graphics/graphics_device.h"
#include "graphics/pick_region.h"

void CEllipsePrimitive::DrawShape(CGraphicsDevice& device, bool clip)
{
    device.DrawEllipse(box_, clip);
}

bool CEllipsePrimitive::HitTest(const CPickRegion& region) const
{
    // The stored corners may be in either order.
    return region.TestEllipse(box_.Normalised());
}

bool CEllipsePrimitive::HitTestTransformed(
    const CPickRegion& region, float sx, float sy, float dx, float dy) const
{
    return region.TestEllipse(Mapped(sx, sy, dx, dy));
}

std::unique_ptr<CGraphicObject> CEllipsePrimitive::Clone() const
{
    return std::make_unique<CEllipsePrimitive>(*this);
}
