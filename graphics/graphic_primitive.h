// CGraphicPrimitive: the base of the leaves of every picture (polylines, polygons, polygon sets,
// ellipses, rectangles, text strings, symbol placements). It adds drawing under an override set and
// the hit test of transformed geometry, and holds the point-array helpers and the scratch buffer
// that the transformed hit tests share.
#pragma once

#include "graphics/float_point.h"
#include "graphics/graphic_object.h"

#include <span>
#include <vector>

class CAttributeOverrides;

// The primitives' shared scratch points; grows, never shrinks, freed by FreeScratchPoints.
extern std::vector<FloatPoint> g_scratchPoints;

class CGraphicPrimitive : public CGraphicObject {
public:
    // Draws with the effective attributes under the set (own attributes when it is null or its
    // use-own flag is set). The base draws nothing.
    virtual void DrawWithOverrides(CGraphicsDevice& device, CAttributeOverrides* overrides, bool clip);
    // The hit test of the geometry mapped by x * sx + dx, y * sy + dy. The base hits nothing.
    virtual bool HitTestTransformed(const CPickRegion& region, float sx, float sy, float dx, float dy) const;

    // Room for at least n points, valid until the next call.
    static FloatPoint* GetScratchPoints(size_t n);
    static void FreeScratchPoints();
    static void TranslatePoints(const FloatPoint* src, int n, float dx, float dy, FloatPoint* dst);
    static void ScalePoints(const FloatPoint* src, int n, float sx, float sy, FloatPoint* dst);
    static void RotatePoints(const FloatPoint* src, int n, float radians, FloatPoint* dst);
    static void ScaleOffsetPoints(
        const FloatPoint* src, int n, float sx, float sy, float dx, float dy, FloatPoint* dst);
    static FloatRect& GetPointsBoundingBox(const FloatPoint* points, int n, FloatRect& out);
    static void CopyPoints(const FloatPoint* src, int n, FloatPoint* dst, FloatRect* box);

protected:
    // The geometry mapped into the scratch buffer.
    static std::span<const FloatPoint> MapToScratch(
        std::span<const FloatPoint> points, float sx, float sy, float dx, float dy);
};
