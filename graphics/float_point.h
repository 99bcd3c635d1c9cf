// The plane's basic records: a point of two floats and a rectangle of four.
#pragma once

#include <algorithm>
#include <cmath>

struct FloatPoint {
    float x = 0;
    float y = 0;

    friend bool operator==(const FloatPoint&, const FloatPoint&) = default;
};

// x0, y0 is the lower-left and x1, y1 the upper-right corner once normalised; rectangles passed in
// need not be.
struct FloatRect {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;

    friend bool operator==(const FloatRect&, const FloatRect&) = default;

    FloatRect Normalised() const
    {
        return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }
    FloatPoint Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }

    // Inclusive overlap: touching edges or corners count as meeting.
    bool Meets(const FloatRect& r) const { return !(x1 < r.x0 || r.x1 < x0 || y1 < r.y0 || r.y1 < y0); }
    // Inclusive containment of another rectangle.
    bool Holds(const FloatRect& r) const { return r.x0 >= x0 && r.x1 <= x1 && r.y0 >= y0 && r.y1 <= y1; }
    bool Holds(const FloatPoint& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// The smallest normalised rectangle that holds both.
inline FloatRect UnionRect(const FloatRect& a, const FloatRect& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Both corners of a box mapped by x * sx + dx, y * sy + dy (not normalised again).
inline FloatRect MapBox(const FloatRect& r, float sx, float sy, float dx, float dy)
{
    return {r.x0 * sx + dx, r.y0 * sy + dy, r.x1 * sx + dx, r.y1 * sy + dy};
}

inline bool IsFinite(const FloatPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

inline bool IsFinite(const FloatRect& r)
{
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}
