// Transforms and boxes of point arrays. Source and destination may be the same array.
#pragma once

#include "graphics/float_point.h"

#include <span>

void TranslatePoints(std::span<const FloatPoint> src, double dx, double dy, FloatPoint* dst);
void ScalePoints(std::span<const FloatPoint> src, double sx, double sy, FloatPoint* dst);
// About the origin: x cos a - y sin a, x sin a + y cos a.
void RotatePoints(std::span<const FloatPoint> src, double radians, FloatPoint* dst);
void ScaleOffsetPoints(
    std::span<const FloatPoint> src, double sx, double sy, double dx, double dy, FloatPoint* dst);
// The box of at least one point; all zero for none.
FloatRect GetPointsBoundingBox(std::span<const FloatPoint> points);

// In place, as the outline text uses them.
inline void OffsetPoints(std::span<FloatPoint> points, double dx, double dy)
{
    TranslatePoints(points, dx, dy, points.data());
}
inline void RotatePoints(std::span<FloatPoint> points, double radians)
{
    RotatePoints(std::span<const FloatPoint>(points), radians, points.data());
}
