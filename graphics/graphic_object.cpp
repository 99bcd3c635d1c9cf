/*
 * Gives every kind of object neutral behaviour to inherit: it draws nothing, is never hit and
 * ignores transforms. DrawGrouped and IntersectsRect go through the virtual Draw and
 * GetBoundingBox, so overriding those serves both.
 */
#include "graphics/graphic_object.h"

void CGraphicObject::Draw(CGraphicsDevice&, bool)
{
}

void CGraphicObject::DrawGrouped(CGraphicsDevice& device, bool clip)
{
    Draw(device, clip);
}

bool CGraphicObject::HitTest(const CPickRegion&) const
{
    return false;
}

void CGraphicObject::DrawHighlighted(const CHighlightStyle&, CGraphicsDevice&, bool)
{
}

FloatRect& CGraphicObject::GetBoundingBox(FloatRect& out) const
{
    out = {};
    return out;
}

bool CGraphicObject::IntersectsRect(const FloatRect& r) const
{
    // Zeroed because an override without geometry may leave it untouched.
    FloatRect box {};
    return GetBoundingBox(box).Meets(r);
}

std::unique_ptr<CGraphicObject> CGraphicObject::Clone() const
{
    return nullptr;
}

CGraphicObject& CGraphicObject::Translate(float, float)
{
    return *this;
}

CGraphicObject& CGraphicObject::Scale(float, float)
{
    return *this;
}

CGraphicObject& CGraphicObject::Rotate(float)
{
    return *this;
}
