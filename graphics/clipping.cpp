#include "graphics/clipping.h"

#include "graphics/plane_geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The clipping parameter of an edge parallel to an axis.
const double g_hugePositive = HUGE_VAL;
const double g_hugeNegative = -HUGE_VAL;

// Infinities become the largest floats of their sign, so that the arithmetic stays finite;
// false for a coordinate that is not a number.
bool Tame(FloatPoint& p)
{
    if (std::isnan(p.x) || std::isnan(p.y))
        return false;
    if (std::isinf(p.x))
        p.x = std::copysign(FLT_MAX, p.x);
    if (std::isinf(p.y))
        p.y = std::copysign(FLT_MAX, p.y);
    return true;
}

// Rounding can put a computed point a hair outside (or, for edges vastly longer than the
// rectangle, far outside); every visible point belongs inside.
FloatPoint Inside(const FloatRect& r, double x, double y)
{
    return {
        float(std::clamp(x, double(r.x0), double(r.x1))), float(std::clamp(y, double(r.y0), double(r.y1)))};
}

int Outcode(const FloatRect& r, double x, double y)
{
    int code = 0;
    if (x < r.x0)
        code = 1;
    else if (x > r.x1)
        code = 2;
    if (y < r.y0)
        code += 8;
    else if (y > r.y1)
        code += 4;
    return code;
}

} // namespace

SegmentClip LineOutcodeClip(const FloatRect& rect, FloatPoint& p0, FloatPoint& p1)
{
    if (!Tame(p0) || !Tame(p1))
        return SegmentClip::Outside;
    double x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
    const double dx = x1 - x0, dy = y1 - y0;
    int c0 = Outcode(rect, x0, y0), c1 = Outcode(rect, x1, y1);
    const bool endInside = c1 == 0;
    auto result = [&](SegmentClip r) {
        p0 = Inside(rect, x0, y0);
        p1 = Inside(rect, x1, y1);
        return r;
    };
    for (int move = 0; move < 4; ++move) {
        if (c0 & c1)
            return SegmentClip::Outside;
        if (c0 == 0 && c1 == 0)
            return result(endInside ? SegmentClip::EndKept : SegmentClip::EndMoved);
        const bool first = c0 != 0;
        int code = first ? c0 : c1;
        double nx, ny;
        if (code & 4) {
            nx = x0 + dx * (rect.y1 - y0) / dy;
            ny = rect.y1;
        } else if (code & 8) {
            nx = x0 + dx * (rect.y0 - y0) / dy;
            ny = rect.y0;
        } else if (code & 2) {
            nx = rect.x1;
            ny = y0 + dy * (rect.x1 - x0) / dx;
        } else {
            nx = rect.x0;
            ny = y0 + dy * (rect.x0 - x0) / dx;
        }
        if (first) {
            x0 = nx;
            y0 = ny;
            c0 = Outcode(rect, x0, y0);
        } else {
            x1 = nx;
            y1 = ny;
            c1 = Outcode(rect, x1, y1);
        }
    }
    return result(SegmentClip::EndMoved);
}

namespace {

// The outcode of an unclipped point; not-a-number gets a code of its own, so that only finite
// points inside take the fast path.
int PointCode(const FloatRect& r, FloatPoint p)
{
    if (std::isnan(p.x) || std::isnan(p.y))
        return 16;
    return Outcode(r, p.x, p.y);
}

// Appends the visible pieces of one polyline. Each segment starts at its own unclipped first point:
// a segment that goes on from a visible piece starts where the previous one ended unmoved.
void AppendClippedPolyline(const FloatRect& rect, std::span<const FloatPoint> points,
    std::vector<FloatPoint>& out, std::vector<int>& counts)
{
    if (points.size() < 2)
        return;
    bool open = false;
    int codeA = PointCode(rect, points[0]);
    for (size_t j = 0; j + 1 < points.size(); ++j) {
        FloatPoint a = points[j], b = points[j + 1];
        const int codeB = PointCode(rect, b);
        const bool bothInside = (codeA | codeB) == 0;
        codeA = codeB;
        SegmentClip r = bothInside ? SegmentClip::EndKept : LineOutcodeClip(rect, a, b);
        if (r == SegmentClip::Outside) {
            open = false;
            continue;
        }
        if (!open) {
            out.push_back(a);
            counts.push_back(1);
            open = true;
        }
        out.push_back(b);
        ++counts.back();
        if (r == SegmentClip::EndMoved)
            open = false;
    }
}

} // namespace

void ClipPolyline(const FloatRect& rect, std::span<const FloatPoint> points, std::vector<FloatPoint>& out,
    std::vector<int>& counts)
{
    out.clear();
    counts.clear();
    AppendClippedPolyline(rect, points, out, counts);
}

void ClipPolylines(const FloatRect& rect, std::span<const FloatPoint> points, std::span<const int> counts,
    std::vector<FloatPoint>& out, std::vector<int>& outCounts)
{
    out.clear();
    outCounts.clear();
    ForEachRing(points, counts,
        [&](std::span<const FloatPoint> line) { AppendClippedPolyline(rect, line, out, outCounts); });
}

namespace {

// The entering and leaving boundary and parameters of one edge along one axis.
struct AxisCrossing {
    double in, out; // boundary coordinates
    double tin, tout; // parameters along the edge
};

AxisCrossing CrossAxis(double lo, double hi, double start, double delta)
{
    AxisCrossing c {};
    if (delta > 0 || (delta == 0 && start > hi)) {
        c.in = lo;
        c.out = hi;
    } else {
        c.in = hi;
        c.out = lo;
    }
    if (delta != 0) {
        c.tout = (c.out - start) / delta;
        c.tin = (c.in - start) / delta;
    } else {
        c.tout = lo <= start && start <= hi ? g_hugePositive : g_hugeNegative;
        c.tin = g_hugeNegative;
    }
    return c;
}

void ClipEdge(const FloatRect& r, FloatPoint a, FloatPoint b, std::vector<FloatPoint>& out)
{
    const double x = a.x, y = a.y, dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const AxisCrossing cx = CrossAxis(r.x0, r.x1, x, dx), cy = CrossAxis(r.y0, r.y1, y, dy);
    auto add = [&](double px, double py) { out.push_back(Inside(r, px, py)); };
    double tout1 = cx.tout < cy.tout ? cx.tout : cy.tout;
    double tout2 = cx.tout < cy.tout ? cy.tout : cx.tout;
    if (tout2 <= 0)
        return;
    double tin2 = std::max(cx.tin, cy.tin);
    if (tout1 < tin2) {
        if (0 < tout1 && tout1 <= 1) {
            if (cy.tin > cx.tin)
                add(cx.out, cy.in);
            else
                add(cx.in, cy.out);
        }
    } else if (0 < tout1 && tin2 <= 1) {
        if (0 < tin2) {
            if (cx.tin > cy.tin)
                add(cx.in, y + cx.tin * dy);
            else
                add(x + cy.tin * dx, cy.in);
        }
        if (tout1 < 1) {
            if (cx.tout < cy.tout)
                add(cx.out, y + cx.tout * dy);
            else
                add(x + cy.tout * dx, cy.out);
        } else {
            add(b.x, b.y);
        }
    }
    if (tout2 <= 1)
        add(cx.out, cy.out);
}

// Strictly inside: an edge between two such points adds just its end point.
bool Interior(const FloatRect& r, FloatPoint p)
{
    return p.x > r.x0 && p.x < r.x1 && p.y > r.y0 && p.y < r.y1;
}

void AppendClippedRing(const FloatRect& rect, std::span<const FloatPoint> ring, std::vector<FloatPoint>& out)
{
    if (ring.size() < 2)
        return;
    bool aInside = Interior(rect, ring[0]);
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        FloatPoint a = ring[i], b = ring[i + 1];
        const bool bInside = Interior(rect, b);
        if (aInside && bInside)
            out.push_back(b);
        else if (Tame(a) && Tame(b))
            ClipEdge(rect, a, b, out);
        aInside = bInside;
    }
}

} // namespace

void ClipPolygon(const FloatRect& rect, std::span<const FloatPoint> ring, std::vector<FloatPoint>& out)
{
    out.clear();
    AppendClippedRing(rect, ring, out);
}

void ClipPolygons(const FloatRect& rect, std::span<const FloatPoint> points, std::span<const int> counts,
    std::vector<FloatPoint>& out, std::vector<int>& outCounts)
{
    out.clear();
    outCounts.clear();
    ForEachRing(points, counts, [&](std::span<const FloatPoint> ring) {
        size_t start = out.size();
        AppendClippedRing(rect, ring, out);
        size_t n = out.size() - start;
        if (n <= 1) {
            out.resize(start);
            return;
        }
        out.push_back(out[start]);
        outCounts.push_back(int(n + 1));
    });
}
