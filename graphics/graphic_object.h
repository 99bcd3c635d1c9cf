// CGraphicObject: the abstract base of everything that can be drawn, drawn highlighted, picked,
// measured, copied and transformed: primitives, symbol placements, groups and what derives from
// them. An object lives in at most one container (group or layer), linked through its next field
// into that container's circular list; the container owns it.
#pragma once

#include "graphics/float_point.h"

#include <memory>

class CGraphicsDevice;
class CHighlightStyle;
class CPickRegion;

class CGraphicObject {
public:
    CGraphicObject() = default;
    // A copy is in no container.
    CGraphicObject(const CGraphicObject&) { }
    CGraphicObject& operator=(const CGraphicObject&) { return *this; }
    virtual ~CGraphicObject() = default;

    // With clip set the device clips the geometry against its clip rectangle.
    virtual void Draw(CGraphicsDevice& device, bool clip);
    // For devices that record groups; the base draws plainly.
    virtual void DrawGrouped(CGraphicsDevice& device, bool clip);
    virtual bool HitTest(const CPickRegion& region) const;
    virtual void DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool clip);
    // Writes the normalised box into out and returns it; an object without geometry leaves out
    // as the caller filled it (the base writes zeros).
    virtual FloatRect& GetBoundingBox(FloatRect& out) const;
    // Inclusive overlap of the box with the rectangle (touching counts).
    virtual bool IntersectsRect(const FloatRect& r) const;
    // A new object of the same kind, or none for kinds that cannot be copied.
    virtual std::unique_ptr<CGraphicObject> Clone() const;
    virtual CGraphicObject& Translate(float dx, float dy);
    // About the origin.
    virtual CGraphicObject& Scale(float sx, float sy);
    // About the origin, in radians: x cos a - y sin a, x sin a + y cos a.
    virtual CGraphicObject& Rotate(float radians);
    // False for objects without geometry (no points, no text, no children), which then add
    // nothing to the box of the group they are put in.
    virtual bool HasGeometry() const { return true; }

private:
    friend class CObjectList;
    CGraphicObject* next_ = nullptr;
};
