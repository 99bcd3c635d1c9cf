/*
 * Turns a native glyph outline into closed rings of line segments. ParseGlyphOutline walks the
 * polygon records, ParsePolygon walks the curves of each, and spline pieces are split recursively
 * until flat. Points collect in an OutlineScratch, where a contour is opened, filled and then
 * ended, which records its count. Curves are followed in 16.16 and converted to 26.6 only when
 * points are stored or flattened. By default parses share one global scratch and empty it first,
 * so a result must be used or copied before the next parse.
 */
#include "graphics/glyph_outline.h"

#include "platform/fonts/native_outline.h"

#include <cmath>

OutlineScratch g_outlineScratch;

void OutlineScratch::Clear()
{
    contourCounts.clear();
    points.clear();
    contourStart = 0;
}

void OutlineScratch::AddPoint(OutlinePoint p)
{
    // The size test keeps the first point of a contour even when it equals the last point of the
    // contour before.
    if (points.size() > contourStart && points.back() == p)
        return;
    points.push_back(p);
}

void OutlineScratch::EndContour()
{
    contourCounts.push_back(static_cast<int>(points.size() - contourStart));
    contourStart = points.size();
}

namespace {

double ToDesignUnits(int32_t v)
{
    return v / 64.0;
}

bool IsUsableTolerance(double tolerance)
{
    return tolerance >= 0; // false for NaN
}

// The 64-bit sum cannot overflow, and the added 1 rounds halves up: 3 and 4 give 4, -3 and -4 give
// -3.
int32_t HalfSum(int64_t a, int64_t b)
{
    return static_cast<int32_t>((a + b + 1) >> 1);
}

// The curve's point at its middle, (a + 2b + c) / 4, rounded once: 0, 5, 3 gives 15 >> 2 = 3.
int32_t QuarterSum(int64_t a, int64_t b, int64_t c)
{
    return static_cast<int32_t>((a + 2 * b + c + 2) >> 2);
}

// Little-endian reads within a span the caller has checked.
uint16_t U16At(std::span<const uint8_t> b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

uint32_t U32At(std::span<const uint8_t> b, size_t at)
{
    return U16At(b, at) | static_cast<uint32_t>(U16At(b, at + 2)) << 16;
}

FixedPoint FixedAt(std::span<const uint8_t> b, size_t at)
{
    return {static_cast<int32_t>(U32At(b, at)), static_cast<int32_t>(U32At(b, at + 4))};
}

// 16.16 to 26.6: the integer part times 64 plus the top 6 bits of the fraction.
OutlinePoint To26Dot6(FixedPoint p)
{
    // 1.5 is 98304 in 16.16 and becomes 96, which is 1.5 times 64. Negative values round down.
    return {p.x >> 10, p.y >> 10};
}

FixedPoint Midpoint(FixedPoint a, FixedPoint b)
{
    return {static_cast<int32_t>((int64_t {a.x} + b.x) / 2), static_cast<int32_t>((int64_t {a.y} + b.y) / 2)};
}

// A spline record: each control point B with the next on-curve point C (the last point, or
// midway to the following control point) makes one quadratic piece from A.
FixedPoint FlattenSplineRecord(
    FixedPoint a, std::span<const uint8_t> points, size_t count, double tolerance, OutlineScratch& scratch)
{
    // With points P0, P1, P2 the first piece has control P0 and ends midway to P1; the second has
    // control P1 and ends at P2, and the extra increment consumes P2.
    for (size_t j = 0; j < count; ++j) {
        const FixedPoint b = FixedAt(points, j * kFixedPointSize);
        FixedPoint c = b; // a lone point: a straight piece
        if (j + 2 == count) {
            c = FixedAt(points, (j + 1) * kFixedPointSize);
            ++j;
        } else if (j + 1 < count) {
            c = Midpoint(b, FixedAt(points, (j + 1) * kFixedPointSize));
        }
        FlattenQuadraticSpline(To26Dot6(a), To26Dot6(b), To26Dot6(c), tolerance, scratch);
        a = c;
    }
    return a;
}

// One polygon record (its bytes, header included) as a closed ring; false when malformed.
bool ParsePolygon(std::span<const uint8_t> polygon, double tolerance, OutlineScratch& scratch)
{
    // The caller has checked that the record holds a whole header, so these fixed offsets are in
    // range.
    if (U32At(polygon, 4) != kPolygonRecord)
        return false;
    const FixedPoint start = FixedAt(polygon, 8);
    FixedPoint previous = start;
    scratch.BeginContour();
    size_t at = kPolygonHeaderSize;
    while (at < polygon.size()) {
        if (polygon.size() - at < kCurveHeaderSize)
            return false;
        const uint16_t type = U16At(polygon, at);
        const size_t count = U16At(polygon, at + 2);
        const size_t bytes = count * kFixedPointSize;
        at += kCurveHeaderSize;
        // The length is checked before subspan, which requires it.
        if ((type != kLineCurve && type != kQuadSplineCurve) || polygon.size() - at < bytes)
            return false;
        const std::span<const uint8_t> points = polygon.subspan(at, bytes);
        if (type == kLineCurve) {
            for (size_t j = 0; j < count; ++j)
                scratch.AddPoint(To26Dot6(previous = FixedAt(points, j * kFixedPointSize)));
        } else {
            previous = FlattenSplineRecord(previous, points, count, tolerance, scratch);
        }
        at += bytes;
    }
    scratch.AddPoint(To26Dot6(start));
    // A ring that begins with a line curve starts at that curve's first point P, so it ends with
    // start and then P. One that begins with a spline already starts at start, and AddPoint drops
    // the repeat.
    scratch.AddPoint(scratch.points[scratch.contourStart]); // close the ring
    scratch.EndContour();
    return true;
}

} // namespace

// Measures how far C lies from the line through A and B by removing from AC its part along AB. For
// A (0,0), B (1,0), C (2,1) in design units, t is 2, the rest is (0,1), and the squared distance 1
// is compared with the tolerance.
bool IsSplineFlat(OutlinePoint a, OutlinePoint b, OutlinePoint c, double tolerance)
{
    const double ux = ToDesignUnits(b.x - int64_t {a.x}), uy = ToDesignUnits(b.y - int64_t {a.y});
    const double vx = ToDesignUnits(c.x - int64_t {a.x}), vy = ToDesignUnits(c.y - int64_t {a.y});
    const double uu = ux * ux + uy * uy;
    if (uu == 0)
        return true;
    const double t = (ux * vx + uy * vy) / uu;
    const double dx = vx - t * ux, dy = vy - t * uy;
    return dx * dx + dy * dy <= tolerance;
}

void FlattenQuadraticSpline(
    OutlinePoint a, OutlinePoint b, OutlinePoint c, double tolerance, OutlineScratch& scratch, int depth)
{
    // A negative or NaN tolerance would never pass as flat, so it becomes 0, which accepts exactly
    // straight pieces.
    if (!IsUsableTolerance(tolerance))
        tolerance = 0;
    if (depth >= kMaxFlattenDepth || IsSplineFlat(a, b, c, tolerance)) {
        // Neighbouring pieces share an end point; AddPoint drops the second copy.
        scratch.AddPoint(a);
        scratch.AddPoint(c);
        return;
    }
    // Splits the curve at its middle m into A, ab, m and m, bc, C. Visiting the halves in this
    // order keeps the points in drawing order.
    const OutlinePoint ab {HalfSum(a.x, b.x), HalfSum(a.y, b.y)};
    const OutlinePoint bc {HalfSum(b.x, c.x), HalfSum(b.y, c.y)};
    const OutlinePoint m {QuarterSum(a.x, b.x, c.x), QuarterSum(a.y, b.y, c.y)};
    FlattenQuadraticSpline(a, ab, m, tolerance, scratch, depth + 1);
    FlattenQuadraticSpline(m, bc, c, tolerance, scratch, depth + 1);
}

bool ParseGlyphOutline(std::span<const uint8_t> buffer, double tolerance, OutlineScratch& scratch)
{
    scratch.Clear();
    size_t at = 0;
    while (at < buffer.size()) {
        if (buffer.size() - at < kPolygonHeaderSize)
            return false;
        const size_t size = U32At(buffer, at);
        // A size below the header is refused, which also guarantees that the loop advances.
        if (size < kPolygonHeaderSize || size > buffer.size() - at
            || !ParsePolygon(buffer.subspan(at, size), tolerance, scratch)) {
            // Removes the points of the failed ring only; if none was opened, this changes
            // nothing. An empty buffer parses successfully with no contours.
            scratch.DropOpenContour();
            return false;
        }
        at += size;
    }
    return true;
}
