// What an object answers to every plain rectangle region that holds a given box (its own box,
// usually), found out once with the object's own hit test: a selection by a large rectangle can
// then take the objects whose box the rectangle holds without testing their geometry again.
//
// CHeldBoxPickRegion stands for all those rectangles at once. Each of its tests is true when the
// rectangle region's test is true for every one of them (a point of the geometry that the
// rectangle test accepts lies in the box); otherwise it is false and, where some of them would
// still meet the geometry, it notes that the answer depends on the rectangle. Hit tests are an
// "or" of their region's tests, so the object's answer is Hit, Miss or Depends as below.
#pragma once

#include "graphics/pick_region.h"

#include <cstdint>

class CGraphicObject;

enum class HeldBoxHit : std::uint8_t {
    Hit, // every rectangle region holding the box hits the object
    Miss, // none does
    Depends, // the object must be tested against the rectangle itself
};

// The answer of the object for the rectangle regions holding the box, in the given mode.
HeldBoxHit HitWhenBoxHeld(const CGraphicObject& object, const FloatRect& box, bool centreOnly);

// The region itself, for HitWhenBoxHeld and its checks.
class CHeldBoxPickRegion : public CPickRegion {
public:
    // box is normalised.
    explicit CHeldBoxPickRegion(const FloatRect& box)
        : box_(box)
    {
    }

    bool TestPoint(FloatPoint p) const override;
    bool TestSegment(FloatPoint a, FloatPoint b) const override;
    bool TestPolyline(std::span<const FloatPoint> points) const override;
    bool TestPolygon(std::span<const FloatPoint> ring, bool pickInside) const override;
    bool TestPolygonSet(
        std::span<const FloatPoint> points, std::span<const int> counts, bool pickInside) const override;
    bool TestRectangle(const FloatRect& r) const override;
    bool TestEllipse(const FloatRect& box) const override;
    void GetBoundingBox(FloatRect& out) const override { out = box_; }

    // Whether a test answered false where some of the rectangles would have answered true.
    bool Depends() const { return depends_; }

private:
    // True when p lies in the box; else the answer depends on the rectangle.
    bool Held(FloatPoint p) const;
    bool AnyHeld(std::span<const FloatPoint> points) const;
    // The rectangle's segment test: an end point inside is a hit.
    bool SegmentHeld(FloatPoint a, FloatPoint b) const;

    FloatRect box_;
    mutable bool depends_ = false;
};
