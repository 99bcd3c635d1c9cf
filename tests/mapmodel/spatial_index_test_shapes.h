// Shapes for the spatial index and label placement tests.
#pragma once

#include "graphics/float_point.h"
#include "tests/main/test_support.h"

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace spatialtest {

using Quad = std::array<FloatPoint, 4>;

inline Quad Rect(float x0, float y0, float x1, float y1)
{
    return {FloatPoint {x0, y0}, FloatPoint {x1, y0}, FloatPoint {x1, y1}, FloatPoint {x0, y1}};
}

// A width x height box centred on (cx, cy) and turned by the angle.
inline Quad Rotated(double cx, double cy, double width, double height, double degrees)
{
    double a = degrees * std::numbers::pi / 180;
    double ux = std::cos(a) * width / 2, uy = std::sin(a) * width / 2;
    double vx = -std::sin(a) * height / 2, vy = std::cos(a) * height / 2;
    auto at = [&](double su, double sv) {
        return FloatPoint {
            static_cast<float>(cx + su * ux + sv * vx), static_cast<float>(cy + su * uy + sv * vy)};
    };
    return {at(-1, -1), at(1, -1), at(1, 1), at(-1, 1)};
}

// A rectangle with integer corners, axis-parallel or turned along one of a few integer
// directions, so that every test on it is exact.
inline Quad RandomQuad(std::mt19937& random, int extent)
{
    static constexpr int kDirections[][2]
        = {{1, 0}, {0, 1}, {4, 3}, {3, 4}, {1, 1}, {-1, 1}, {-3, 4}, {-4, 3}};
    const auto& d = kDirections[random() % 8];
    int length = 1 + static_cast<int>(random() % 12);
    int thickness = 1 + static_cast<int>(random() % 3);
    float x = static_cast<float>(random() % static_cast<unsigned>(extent));
    float y = static_cast<float>(random() % static_cast<unsigned>(extent));
    float ux = static_cast<float>(d[0] * length), uy = static_cast<float>(d[1] * length);
    float vx = static_cast<float>(-d[1] * thickness), vy = static_cast<float>(d[0] * thickness);
    return {FloatPoint {x, y}, FloatPoint {x + ux, y + uy}, FloatPoint {x + ux + vx, y + uy + vy},
        FloatPoint {x + vx, y + vy}};
}

inline std::string QuadText(const Quad& q)
{
    std::string text;
    for (const FloatPoint& p : q)
        text += testsupport::FormatInC("%s%.9g %.9g", text.empty() ? "" : " ", p.x, p.y);
    return text;
}

} // namespace spatialtest
