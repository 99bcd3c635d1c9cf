// Pick regions: the area with which the user selects graphic objects. Every primitive hands its
// geometry to the region, which answers whether the geometry meets it. In the centre-only mode
// each geometry is tested by one representative point. Rings use the pick-inside flag of the
// object's fill: set, the non-zero winding rule; clear, even-odd.
#pragma once

#include "graphics/device_transform.h"
#include "graphics/float_point.h"

#include <span>

class CGraphicsDevice;

class CPickRegion {
public:
    virtual ~CPickRegion() = default;

    virtual bool TestPoint(FloatPoint p) const;
    virtual bool TestSegment(FloatPoint a, FloatPoint b) const;
    virtual bool TestPolyline(std::span<const FloatPoint> points) const;
    virtual bool TestPolygon(std::span<const FloatPoint> ring, bool pickInside) const;
    virtual bool TestPolygonSet(
        std::span<const FloatPoint> points, std::span<const int> counts, bool pickInside) const;
    virtual bool TestRectangle(const FloatRect& r) const;
    virtual bool TestEllipse(const FloatRect& box) const;
    // The base leaves out unchanged.
    virtual void GetBoundingBox(FloatRect& out) const;
    virtual void DrawFeedback(CGraphicsDevice& device) const;

    // Returns the previous flag.
    int SetCentreOnly(int flag);
    bool IsCentreOnly() const { return centreOnly_ != 0; }

protected:
    // The representative points of the centre-only mode.
    static FloatPoint SegmentCentre(FloatPoint a, FloatPoint b);
    static FloatPoint PolylineCentre(std::span<const FloatPoint> points);
    static FloatPoint PolygonCentre(std::span<const FloatPoint> ring);
    static FloatPoint PolygonSetCentre(std::span<const FloatPoint> points, std::span<const int> counts);
    // An ellipse's box as its centre and semi-axes.
    struct EllipseAxes {
        double cx, cy, rx, ry;
    };
    static EllipseAxes AxesOf(const FloatRect& box);

private:
    int centreOnly_ = 0;
};

// A rectangle, boundary included.
class CRectPickRegion : public CPickRegion {
public:
    CRectPickRegion() = default;
    explicit CRectPickRegion(const FloatRect& r)
        : rect_(r.Normalised())
    {
    }

    bool TestPoint(FloatPoint p) const override;
    bool TestSegment(FloatPoint a, FloatPoint b) const override;
    bool TestPolyline(std::span<const FloatPoint> points) const override;
    bool TestPolygon(std::span<const FloatPoint> ring, bool pickInside) const override;
    bool TestPolygonSet(
        std::span<const FloatPoint> points, std::span<const int> counts, bool pickInside) const override;
    bool TestRectangle(const FloatRect& r) const override;
    bool TestEllipse(const FloatRect& box) const override;
    void GetBoundingBox(FloatRect& out) const override { out = rect_; }
    void DrawFeedback(CGraphicsDevice& device) const override;

    const FloatRect& GetRect() const { return rect_; }

protected:
    void SetRect(const FloatRect& r) { rect_ = r.Normalised(); }

private:
    bool SegmentMeets(FloatPoint a, FloatPoint b) const;
    bool PolylineMeets(std::span<const FloatPoint> points) const;

    FloatRect rect_ {};
};

// The region when its tests are exactly the rectangle's (a CRectPickRegion or a
// CPointPickRegion, not a kind derived from them), else none.
const CRectPickRegion* AsPlainRectRegion(const CPickRegion& region);

// The size in pixels of all point regions; the square reaches this many pixels times
// kPickApertureFactor on each side of the clicked pixel.
extern int g_pickAperture;
constexpr double kPickApertureFactor = 0.5;
// Returns the previous aperture.
int SetPickAperture(int pixels);

// A small square around a clicked device pixel, in world coordinates of the device.
class CPointPickRegion : public CRectPickRegion {
public:
    CPointPickRegion(const CGraphicsDevice& device, const DevicePoint* point = nullptr);

    void SetPoint(DevicePoint point);
    DevicePoint GetPoint() const { return point_; }

private:
    const CGraphicsDevice* device_;
    DevicePoint point_ {};
};
