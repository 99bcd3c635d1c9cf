// CViewportMapping: the linear mapping between map coordinates (doubles, the map's units) and the
// surface coordinates (floats) of the graphics library, each axis on its own. An axis whose
// rectangle has no extent, or one that is not finite, keeps its previous scale, so the mapping
// never divides by zero.
#pragma once

#include "graphics/float_point.h"

#include <array>

struct MapPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

// Minimum x, minimum y, maximum x, maximum y in map coordinates (the map header's extent).
using MapRect = std::array<double, 4>;

class CViewportMapping {
public:
    void SetSourceRect(double x1, double y1, double x2, double y2);
    void SetSourceRect(const MapRect& r) { SetSourceRect(r[0], r[1], r[2], r[3]); }
    void SetTargetRect(const FloatRect& r);

    FloatPoint ToTarget(MapPoint p) const;
    MapPoint ToSource(FloatPoint p) const;

    const MapRect& GetSourceRect() const { return source_; }
    const FloatRect& GetTargetRect() const { return target_; }
    double GetScaleX() const { return scaleX_; }
    double GetScaleY() const { return scaleY_; }

private:
    void UpdateScales();

    MapRect source_ {0, 0, 1, 1};
    FloatRect target_ {};
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
};
