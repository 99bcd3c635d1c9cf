// The native glyph outline form: TrueType quadratic curves as a byte sequence, little-endian.
// A sequence of polygon records, one per contour:
//   header: record size in bytes incl. the header (u32), type kPolygonRecord (u32),
//           start point (two 16.16 fixed-point i32: x, y)
//   curves up to the end of the record: type kLineCurve or kQuadSplineCurve (u16),
//           point count (u16), that many points (two 16.16 fixed-point i32 each)
// A spline's points are B-spline control points, the last one on the curve; between two
// consecutive control points lies the implied on-curve point midway. y grows upwards.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

constexpr uint32_t kPolygonRecord = 24;
constexpr uint16_t kLineCurve = 1;
constexpr uint16_t kQuadSplineCurve = 2;
constexpr size_t kPolygonHeaderSize = 16;
constexpr size_t kCurveHeaderSize = 4;
constexpr size_t kFixedPointSize = 8;

struct FixedPoint {
    int32_t x = 0; // 16.16
    int32_t y = 0;
    bool operator==(const FixedPoint&) const = default;
};

// Builds the byte form contour by contour.
class NativeOutlineWriter {
public:
    void BeginContour(FixedPoint start);
    // A line to p, joined to the line record just before it.
    void AddLinePoint(FixedPoint p);
    // One spline record: control points, the last one on the curve (at most 65535 points).
    void AddSpline(std::span<const FixedPoint> points);
    void EndContour();
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }

private:
    void PutU16At(size_t at, uint16_t v);
    void PutU32At(size_t at, uint32_t v);
    void Append32(uint32_t v);
    void AppendPoint(FixedPoint p);

    std::vector<uint8_t> bytes_;
    size_t polygonStart_ = 0;
    size_t curveStart_ = 0;
    bool inLine_ = false;
    uint16_t linePoints_ = 0;
};
