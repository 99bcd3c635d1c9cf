/*
 * Adapts pointer-and-count point arrays to the span-based helpers of the same names, and keeps one
 * scratch buffer shared by all primitives. MapToScratch writes its result there, so a second
 * mapping overwrites the first.
 */
#include "graphics/graphic_primitive.h"

#include "graphics/point_arrays.h"

#include <algorithm>

std::vector<FloatPoint> g_scratchPoints;

void CGraphicPrimitive::DrawWithOverrides(CGraphicsDevice&, CAttributeOverrides*, bool)
{
}

bool CGraphicPrimitive::HitTestTransformed(const CPickRegion&, float, float, float, float) const
{
    return false;
}

FloatPoint* CGraphicPrimitive::GetScratchPoints(size_t n)
{
    // With 100 points held, a request for 40 reuses the buffer; one for 150 replaces it, which
    // drops the old contents and invalidates earlier pointers. Should the allocation throw, the
    // old buffer is still intact.
    if (g_scratchPoints.size() < n) {
        std::vector<FloatPoint> grown(n);
        g_scratchPoints.swap(grown);
    }
    return g_scratchPoints.data();
}

void CGraphicPrimitive::FreeScratchPoints()
{
    // Swapping with an empty temporary frees the memory, which clear() would not.
    std::vector<FloatPoint>().swap(g_scratchPoints);
}

namespace {

std::span<const FloatPoint> Points(const FloatPoint* p, int n)
{
    // A negative count becomes an empty span; converted directly to size_t it would turn into a
    // huge length.
    return {p, n > 0 ? size_t(n) : 0};
}

} // namespace

void CGraphicPrimitive::TranslatePoints(const FloatPoint* src, int n, float dx, float dy, FloatPoint* dst)
{
    ::TranslatePoints(Points(src, n), dx, dy, dst);
}

void CGraphicPrimitive::ScalePoints(const FloatPoint* src, int n, float sx, float sy, FloatPoint* dst)
{
    ::ScalePoints(Points(src, n), sx, sy, dst);
}

void CGraphicPrimitive::RotatePoints(const FloatPoint* src, int n, float radians, FloatPoint* dst)
{
    ::RotatePoints(Points(src, n), radians, dst);
}

void CGraphicPrimitive::ScaleOffsetPoints(
    const FloatPoint* src, int n, float sx, float sy, float dx, float dy, FloatPoint* dst)
{
    ::ScaleOffsetPoints(Points(src, n), sx, sy, dx, dy, dst);
}

FloatRect& CGraphicPrimitive::GetPointsBoundingBox(const FloatPoint* points, int n, FloatRect& out)
{
    out = ::GetPointsBoundingBox(Points(points, n));
    return out;
}

void CGraphicPrimitive::CopyPoints(const FloatPoint* src, int n, FloatPoint* dst, FloatRect* box)
{
    std::copy_n(src, std::max(n, 0), dst);
    // With no points the caller's box keeps its value.
    if (box && n >= 1)
        GetPointsBoundingBox(src, n, *box);
}

std::span<const FloatPoint> CGraphicPrimitive::MapToScratch(
    std::span<const FloatPoint> points, float sx, float sy, float dx, float dy)
{
    FloatPoint* scratch = GetScratchPoints(points.size());
    ::ScaleOffsetPoints(points, sx, sy, dx, dy, scratch);
    return {scratch, points.size()};
}
