// CDeviceTransform: the window-to-viewport mapping from world to device coordinates, axis by
// axis. Choosing the second device corner of an axis as its origin flips that axis, which is how
// world y grows upwards on a screen whose y grows downwards.
#pragma once

#include "graphics/float_point.h"

#include <cmath>
#include <span>

// An integer device rectangle, inclusive at both corners.
struct DevicePixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    friend bool operator==(const DevicePixelRect&, const DevicePixelRect&) = default;
};

struct DevicePoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

// Device coordinates beyond this magnitude are clamped, so that integer arithmetic on them
// (widths, offsets) cannot overflow; not-a-number becomes 0.
constexpr double kMaxDeviceCoordinate = 1 << 30;

// Half away from zero, clamped into the device range.
inline int RoundToDevice(double v)
{
    if (std::isnan(v))
        return 0;
    if (v > kMaxDeviceCoordinate)
        v = kMaxDeviceCoordinate;
    else if (v < -kMaxDeviceCoordinate)
        v = -kMaxDeviceCoordinate;
    return int(std::lround(v));
}

class CDeviceTransform {
public:
    CDeviceTransform();
    // Stores both rectangles normalised and keeps origins and scales, so the mapping is the same.
    CDeviceTransform(const CDeviceTransform& other);
    CDeviceTransform& operator=(const CDeviceTransform& other) = default;

    // x selector 1 puts the x origin at x0, any other value at x1; y selector 0 puts the y origin
    // at y0, any other value at y1.
    void SetWorldRect(const FloatRect& r, int xSelector, int ySelector);
    void SetWorldRectValues(float x0, float y0, float x1, float y1, int xSelector, int ySelector);
    void SetDeviceRect(const FloatRect& r, int xSelector, int ySelector);
    void SetDeviceRectInt(const DevicePixelRect& r, int xSelector, int ySelector);

    // out must hold as many points as the input; it may be the input itself.
    void TransformPoints(std::span<const FloatPoint> points, FloatPoint* out) const;
    void TransformRings(
        std::span<const FloatPoint> points, std::span<const int> counts, FloatPoint* out) const;
    void TransformPointsToInt(std::span<const FloatPoint> points, DevicePoint* out) const;
    void TransformRingsToInt(
        std::span<const FloatPoint> points, std::span<const int> counts, DevicePoint* out) const;
    FloatRect TransformRect(const FloatRect& r) const;
    DevicePixelRect TransformRectToInt(const FloatRect& r) const;
    FloatPoint InverseTransformPoint(FloatPoint device) const;
    FloatPoint InverseTransformIntPoint(DevicePoint device) const;

    FloatPoint Transform(FloatPoint p) const
    {
        return {float((double(p.x) - worldOriginX_) * scaleX_ + deviceOriginX_),
            float((double(p.y) - worldOriginY_) * scaleY_ + deviceOriginY_)};
    }
    DevicePoint TransformToInt(FloatPoint p) const
    {
        return {RoundToDevice((double(p.x) - worldOriginX_) * scaleX_ + deviceOriginX_),
            RoundToDevice((double(p.y) - worldOriginY_) * scaleY_ + deviceOriginY_)};
    }

    const FloatRect& GetWorldRect() const { return world_; }
    const FloatRect& GetDeviceRect() const { return device_; }
    double GetScaleX() const { return scaleX_; }
    double GetScaleY() const { return scaleY_; }
    FloatPoint GetWorldOrigin() const { return {worldOriginX_, worldOriginY_}; }
    FloatPoint GetDeviceOrigin() const { return {deviceOriginX_, deviceOriginY_}; }

private:
    // An axis whose world or device extent is zero (or not finite) keeps its previous scale.
    void UpdateScales();

    FloatRect world_ {0, 0, 1, 1};
    FloatRect device_ {0, 0, 1, 1};
    float worldOriginX_ = 0;
    float deviceOriginX_ = 0;
    float worldOriginY_ = 0;
    float deviceOriginY_ = 0;
    double scaleX_ = 1;
    double scaleY_ = 1;
};
