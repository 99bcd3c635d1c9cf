/*
 * Writes glyph contours as length-prefixed records into one growing byte vector. Contour sizes and
 * line point counts are not known up front, so they go in as zeros and are patched in place; each
 * contour therefore needs BeginContour, its curves, then EndContour, with no nesting.
 */
#include "platform/fonts/native_outline.h"

#include <algorithm>

void NativeOutlineWriter::PutU16At(size_t at, uint16_t v)
{
    bytes_[at] = static_cast<uint8_t>(v);
    bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
}

void NativeOutlineWriter::PutU32At(size_t at, uint32_t v)
{
    PutU16At(at, static_cast<uint16_t>(v));
    PutU16At(at + 2, static_cast<uint16_t>(v >> 16));
}

void NativeOutlineWriter::Append32(uint32_t v)
{
    bytes_.resize(bytes_.size() + 4);
    PutU32At(bytes_.size() - 4, v);
}

void NativeOutlineWriter::BeginContour(FixedPoint start)
{
    polygonStart_ = bytes_.size();
    Append32(0); // size, set by EndContour
    Append32(kPolygonRecord);
    Append32(static_cast<uint32_t>(start.x));
    Append32(static_cast<uint32_t>(start.y));
    inLine_ = false;
}

void NativeOutlineWriter::AppendPoint(FixedPoint p)
{
    Append32(static_cast<uint32_t>(p.x));
    Append32(static_cast<uint32_t>(p.y));
}

void NativeOutlineWriter::AddLinePoint(FixedPoint p)
{
    // A new record starts after a spline, at a contour's start or when the 16-bit count is full at
    // 65535.
    if (!inLine_ || linePoints_ == UINT16_MAX) {
        curveStart_ = bytes_.size();
        Append32(kLineCurve); // and a point count of 0
        inLine_ = true;
        linePoints_ = 0;
    }
    AppendPoint(p);
    PutU16At(curveStart_ + 2, ++linePoints_);
}

void NativeOutlineWriter::AddSpline(std::span<const FixedPoint> points)
{
    const uint16_t n = static_cast<uint16_t>(std::min<size_t>(points.size(), UINT16_MAX));
    // Type in the low half, count in the high: 3 points give 0x00030002, stored as 02 00 03 00.
    Append32(kQuadSplineCurve | uint32_t {n} << 16);
    for (size_t i = points.size() - n; i < points.size(); ++i)
        AppendPoint(points[i]);
    inLine_ = false;
}

void NativeOutlineWriter::EndContour()
{
    // The header counts too: a contour of two line points is 16 + 4 + 16 = 36 bytes.
    PutU32At(polygonStart_, static_cast<uint32_t>(bytes_.size() - polygonStart_));
    inLine_ = false;
}
