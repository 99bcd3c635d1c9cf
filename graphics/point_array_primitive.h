// CPointArrayPrimitive: the point-array geometry shared by polylines, polygons and polygon sets:
// an owned copy of the points, their bounding box and the transforms of all points.
#pragma once

#include "graphics/point_arrays.h"

#include <span>
#include <vector>

template <typename Base> class CPointArrayPrimitive : public Base {
public:
    const std::vector<FloatPoint>& GetPoints() const { return points_; }

    // Without points the record stays as the caller filled it.
    FloatRect& GetBoundingBox(FloatRect& out) const override
    {
        if (!points_.empty())
            out = ::GetPointsBoundingBox(points_);
        return out;
    }
    CGraphicObject& Translate(float dx, float dy) override
    {
        ::TranslatePoints(points_, dx, dy, points_.data());
        return *this;
    }
    CGraphicObject& Scale(float sx, float sy) override
    {
        ::ScalePoints(points_, sx, sy, points_.data());
        return *this;
    }
    CGraphicObject& Rotate(float radians) override
    {
        ::RotatePoints(std::span<const FloatPoint>(points_), radians, points_.data());
        return *this;
    }
    bool HasGeometry() const override { return !points_.empty(); }

protected:
    CPointArrayPrimitive() = default;
    // Copies the points; writes their box into box when one is given and there are points.
    CPointArrayPrimitive(std::span<const FloatPoint> points, FloatRect* box)
        : points_(points.begin(), points.end())
    {
        if (box && !points_.empty())
            *box = ::GetPointsBoundingBox(points_);
    }

    std::vector<FloatPoint> points_;
};
