/*
 * Maps world points to device points and back with one origin and one signed scale per axis. Each
 * rectangle setter stores the rectangle and its chosen origin corner, then UpdateScales derives
 * both scales from the two rectangles together. The bulk methods run Transform or TransformToInt
 * over spans, and the inverse methods undo the same arithmetic in double.
 */
#include "graphics/device_transform.h"

#include <algorithm>

namespace {

float OriginX(const FloatRect& r, int selector)
{
    return selector == 1 ? r.x0 : r.x1;
}

float OriginY(const FloatRect& r, int selector)
{
    return selector == 0 ? r.y0 : r.y1;
}

// The extent of one axis seen from its origin: positive towards the other corner.
double Extent(float first, float second, float origin)
{
    // Device y from 0 to 479 with its origin at 479 gives 0 - 479 = -479; a world extent of 1 then
    // yields the scale -479, which is the flip.
    return origin == first ? double(second) - first : double(first) - second;
}

double ScaleOrKeep(double deviceExtent, double worldExtent, double previous)
{
    double scale = deviceExtent / worldExtent;
    // A zero world extent gives infinity or not-a-number and a zero device extent gives 0.
    // Refusing these keeps the scale non-zero, which the inverse needs for its division.
    return std::isfinite(scale) && scale != 0 ? scale : previous;
}

size_t TotalPoints(std::span<const FloatPoint> points, std::span<const int> counts)
{
    size_t n = 0;
    for (int c : counts)
        n += c > 0 ? size_t(c) : 0;
    // Negative counts added nothing above, and this cap keeps first() within the span when the
    // counts promise more points than there are.
    return std::min(n, points.size());
}

} // namespace

CDeviceTransform::CDeviceTransform()
{
    UpdateScales();
}

// Normalising does not disturb later scale updates: a side from 10 to 0 with origin 10 becomes 0
// to 10, and Extent finds -10 either way.
CDeviceTransform::CDeviceTransform(const CDeviceTransform& other)
    : world_(other.world_.Normalised())
    , device_(other.device_.Normalised())
    , worldOriginX_(other.worldOriginX_)
    , deviceOriginX_(other.deviceOriginX_)
    , worldOriginY_(other.worldOriginY_)
    , deviceOriginY_(other.deviceOriginY_)
    , scaleX_(other.scaleX_)
    , scaleY_(other.scaleY_)
{
}

void CDeviceTransform::SetWorldRect(const FloatRect& r, int xSelector, int ySelector)
{
    world_ = r;
    worldOriginX_ = OriginX(r, xSelector);
    worldOriginY_ = OriginY(r, ySelector);
    UpdateScales();
}

void CDeviceTransform::SetWorldRectValues(
    float x0, float y0, float x1, float y1, int xSelector, int ySelector)
{
    SetWorldRect({x0, y0, x1, y1}, xSelector, ySelector);
}

void CDeviceTransform::SetDeviceRect(const FloatRect& r, int xSelector, int ySelector)
{
    device_ = r;
    deviceOriginX_ = OriginX(r, xSelector);
    deviceOriginY_ = OriginY(r, ySelector);
    UpdateScales();
}

void CDeviceTransform::SetDeviceRectInt(const DevicePixelRect& r, int xSelector, int ySelector)
{
    // Whole numbers up to 16777216 pass through float exactly.
    SetDeviceRect({float(r.x0), float(r.y0), float(r.x1), float(r.y1)}, xSelector, ySelector);
}

void CDeviceTransform::UpdateScales()
{
    scaleX_ = ScaleOrKeep(
        Extent(device_.x0, device_.x1, deviceOriginX_), Extent(world_.x0, world_.x1, worldOriginX_), scaleX_);
    scaleY_ = ScaleOrKeep(
        Extent(device_.y0, device_.y1, deviceOriginY_), Extent(world_.y0, world_.y1, worldOriginY_), scaleY_);
}

void CDeviceTransform::TransformPoints(std::span<const FloatPoint> points, FloatPoint* out) const
{
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = Transform(points[i]);
}

void CDeviceTransform::TransformRings(
    std::span<const FloatPoint> points, std::span<const int> counts, FloatPoint* out) const
{
    TransformPoints(points.first(TotalPoints(points, counts)), out);
}

void CDeviceTransform::TransformPointsToInt(std::span<const FloatPoint> points, DevicePoint* out) const
{
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = TransformToInt(points[i]);
}

void CDeviceTransform::TransformRingsToInt(
    std::span<const FloatPoint> points, std::span<const int> counts, DevicePoint* out) const
{
    TransformPointsToInt(points.first(TotalPoints(points, counts)), out);
}

FloatRect CDeviceTransform::TransformRect(const FloatRect& r) const
{
    FloatPoint a = Transform({r.x0, r.y0}), b = Transform({r.x1, r.y1});
    // A negative scale swaps the mapped corners, so they are put in order again.
    return FloatRect {a.x, a.y, b.x, b.y}.Normalised();
}

DevicePixelRect CDeviceTransform::TransformRectToInt(const FloatRect& r) const
{
    DevicePoint a = TransformToInt({r.x0, r.y0}), b = TransformToInt({r.x1, r.y1});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

FloatPoint CDeviceTransform::InverseTransformPoint(FloatPoint d) const
{
    return {float((double(d.x) - deviceOriginX_) / scaleX_ + worldOriginX_),
        float((double(d.y) - deviceOriginY_) / scaleY_ + worldOriginY_)};
}

FloatPoint CDeviceTransform::InverseTransformIntPoint(DevicePoint d) const
{
    return InverseTransformPoint({float(d.x), float(d.y)});
}
