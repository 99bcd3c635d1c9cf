/*
 * The transforms compute each output point from the input point of the same index in double and
 * narrow it to float on storing. The destination is written by index and never grown, so the
 * caller must provide room for as many points as the source holds.
 */
#include "graphics/point_arrays.h"

#include <cmath>

void TranslatePoints(std::span<const FloatPoint> src, double dx, double dy, FloatPoint* dst)
{
    for (size_t i = 0; i < src.size(); ++i)
        dst[i] = {float(src[i].x + dx), float(src[i].y + dy)};
}

void ScalePoints(std::span<const FloatPoint> src, double sx, double sy, FloatPoint* dst)
{
    for (size_t i = 0; i < src.size(); ++i)
        dst[i] = {float(src[i].x * sx), float(src[i].y * sy)};
}

void RotatePoints(std::span<const FloatPoint> src, double radians, FloatPoint* dst)
{
    // With radians at pi/2, c is about 0 and s is 1, so (2, 0) goes to about (0, 2).
    const double c = std::cos(radians), s = std::sin(radians);
    for (size_t i = 0; i < src.size(); ++i) {
        double x = src[i].x, y = src[i].y;
        dst[i] = {float(x * c - y * s), float(x * s + y * c)};
    }
}

void ScaleOffsetPoints(
    std::span<const FloatPoint> src, double sx, double sy, double dx, double dy, FloatPoint* dst)
{
    for (size_t i = 0; i < src.size(); ++i)
        dst[i] = {float(src[i].x * sx + dx), float(src[i].y * sy + dy)};
}

FloatRect GetPointsBoundingBox(std::span<const FloatPoint> points)
{
    if (points.empty())
        return {};
    FloatRect box {points[0].x, points[0].y, points[0].x, points[0].y};
    for (size_t i = 1; i < points.size(); ++i) {
        // x0 <= x1 holds from the first point on, so a value below x0 cannot also exceed x1: x
        // values 3, 1, 5 give 3..3, 1..3, 1..5.
        if (points[i].x < box.x0)
            box.x0 = points[i].x;
        else if (points[i].x > box.x1)
            box.x1 = points[i].x;
        if (points[i].y < box.y0)
            box.y0 = points[i].y;
        else if (points[i].y > box.y1)
            box.y1 = points[i].y;
    }
    return box;
}
