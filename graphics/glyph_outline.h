// Glyph outlines in the native form (platform/fonts/native_outline.h) parsed into closed rings of
// 26.6 fixed-point points, the quadratic splines flattened within a tolerance.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A point in 26.6 fixed point: 1/64 of a design unit at the em size.
struct OutlinePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const OutlinePoint&) const = default;
};

// The scratch every parse fills: per-contour point counts and the points of all contours.
struct OutlineScratch {
    std::vector<int> contourCounts;
    std::vector<OutlinePoint> points;
    size_t contourStart = 0; // index of the first point of the contour being built

    void Clear();
    void BeginContour() { contourStart = points.size(); }
    // Skips a point equal to the contour's previous one.
    void AddPoint(OutlinePoint p);
    void EndContour();
    // Drops the points of a contour left unfinished.
    void DropOpenContour() { points.resize(contourStart); }
};
extern OutlineScratch g_outlineScratch;

// Deepest splitting of one spline: 2^10 segments at most, whatever the input. Glyphs at the
// flatness of the registry need 6 or 7 levels.
constexpr int kMaxFlattenDepth = 10;

// True when C lies within sqrt(tolerance) (in design units) of the line through A towards B,
// or B equals A.
bool IsSplineFlat(OutlinePoint a, OutlinePoint b, OutlinePoint c, double tolerance);

// Appends the spline A, B, C to the last contour of the scratch as line segments.
void FlattenQuadraticSpline(
    OutlinePoint a, OutlinePoint b, OutlinePoint c, double tolerance, OutlineScratch& scratch, int depth = 0);

// Parses the native outline into the scratch (emptied first), one closed ring per polygon
// record. False when a record is malformed; the contours completed before it are kept.
bool ParseGlyphOutline(
    std::span<const uint8_t> buffer, double tolerance, OutlineScratch& scratch = g_outlineScratch);
