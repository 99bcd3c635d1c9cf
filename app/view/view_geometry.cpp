/*
 * Keeps the visible surface rectangle and works out a new one for each zoom, pan, resize or
 * request. Most operations build a candidate and pass it to SetVisibleRect, which clamps and then
 * fits it; those that already have the window's shape call Show directly. After construction
 * visible_ changes only in Show, together with transform_, so pixel conversions follow what is
 * shown. Client size, pixel density and units factor have to be set before ShowNewMap, because the
 * reference scale is computed from them.
 */
#include "app/view/view_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

using namespace view;

namespace {

FloatRect Centred(double cx, double cy, double width, double height)
{
    return {float(cx - width / 2), float(cy - height / 2), float(cx + width / 2), float(cy + height / 2)};
}

double Width(const FloatRect& r)
{
    // Widened before subtracting, so that the difference is not rounded to float.
    return double(r.x1) - r.x0;
}

double Height(const FloatRect& r)
{
    return double(r.y1) - r.y0;
}

double CentreX(const FloatRect& r)
{
    return (double(r.x0) + r.x1) / 2;
}

double CentreY(const FloatRect& r)
{
    return (double(r.y0) + r.y1) / 2;
}

double PositiveOr(double value, double fallback)
{
    // NaN and the infinities fail the first test, zero and negative values the second.
    return std::isfinite(value) && value > 0 ? value : fallback;
}

} // namespace

double UnitsFactorFor(double unitScale)
{
    return PositiveOr(unitScale, kDefaultUnitsFactor);
}

// visible_ is initialised from fullSurface_, so fullSurface_ must stay declared before it in the
// class.
CViewGeometry::CViewGeometry()
    : fullSurface_ {kSurfaceLow, kSurfaceLow, kSurfaceHigh, kSurfaceHigh}
    , visible_(fullSurface_)
{
    transform_.SetWorldRect(visible_, 1, 0);
}

void CViewGeometry::SetClientSize(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    transform_.SetDeviceRectInt(GetDeviceRect(), 1, 1);
}

void CViewGeometry::SetPixelsPerUnit(double pixelsPerMetre)
{
    pixelsPerUnit_ = PositiveOr(pixelsPerMetre, kScreenPixelsPerMetre);
}

void CViewGeometry::SetUnitsFactor(double metresPerUnit)
{
    unitsFactor_ = UnitsFactorFor(metresPerUnit);
}

// Orders the corners and gives a flat extent the length of its other side: (5, 0, 5, 10) becomes
// (0, 0, 10, 10), a square around the same centre. A single point becomes a unit square around
// itself.
MapRect CViewGeometry::SoundExtent(const MapRect& e)
{
    const MapRect fallback {0, 0, 1, 1};
    if (!std::all_of(e.begin(), e.end(), [](double v) { return std::isfinite(v); }))
        return fallback;
    MapRect r {std::min(e[0], e[2]), std::min(e[1], e[3]), std::max(e[0], e[2]), std::max(e[1], e[3])};
    double width = r[2] - r[0], height = r[3] - r[1];
    // Finite corners can still lie further apart than a double holds, such as -1e308 and 1e308.
    if (!std::isfinite(width) || !std::isfinite(height))
        return fallback;
    if (width == 0 && height == 0)
        width = height = 1;
    else if (width == 0)
        width = height;
    else if (height == 0)
        height = width;
    // Each corner is halved before adding, since the sum of two large coordinates could overflow.
    const double cx = r[0] / 2 + r[2] / 2, cy = r[1] / 2 + r[3] / 2;
    return {cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2};
}

// The longer axis takes the whole range and the shorter one its share around zero. An extent of
// 200 by 100 has aspect 2, so half is 1000000 / 4 = 250000 and y runs from -250000 to 250000.
FloatRect CViewGeometry::SurfaceRectFor(const MapRect& extent)
{
    double aspect = (extent[2] - extent[0]) / (extent[3] - extent[1]);
    if (!std::isfinite(aspect) || aspect <= 0)
        aspect = 1;
    aspect = std::clamp(aspect, 1 / kMaxExtentAspect, kMaxExtentAspect);
    if (aspect >= kAspectThreshold) {
        const float half = float(kSurfaceRange / (2 * aspect));
        return {kSurfaceLow, -half, kSurfaceHigh, half};
    }
    const float half = float(kSurfaceRange * aspect / 2);
    return {-half, kSurfaceLow, half, kSurfaceHigh};
}

void CViewGeometry::ShowNewMap(const MapRect& extent)
{
    fullExtent_ = SoundExtent(extent);
    fullSurface_ = SurfaceRectFor(fullExtent_);
    mapping_.SetSourceRect(fullExtent_);
    mapping_.SetTargetRect(fullSurface_);
    Show(FitRectToWindow(fullSurface_));
    referenceScale_ = GetScale(false);
    // Stored rectangles are in the surface coordinates of the previous map and would show
    // unrelated places in this one.
    history_.Clear();
    mapShown_ = true;
}

void CViewGeometry::Resize(int width, int height)
{
    const bool hadArea = HasArea();
    // Taken before SetClientSize overwrites it; the units per pixel below depend on the old width.
    const int oldWidth = width_;
    SetClientSize(width, height);
    if (!HasArea())
        return; // nothing to fit into: the view stays as it was
    if (!hadArea) {
        // The first size with an area: show what was meant for the window.
        Show(FitRectToWindow(visible_));
        // A map shown while the window had no height got the reference scale 0, so it is taken
        // now.
        if (mapShown_ && referenceScale_ == 0)
            referenceScale_ = GetScale(false);
        return;
    }
    // If 800 pixels showed 400000 units, each is worth 500, and a window of 1000 pixels shows
    // 500000 units around the same centre.
    const double perPixel = Width(visible_) / oldWidth;
    Show(Centred(CentreX(visible_), CentreY(visible_), width_ * perPixel, height_ * perPixel));
}

// Only ever grows one side. In a window of 800 by 400, a rectangle of 100 by 100 compares 80000
// with 40000 and so becomes 200 by 100. A single point has no shape to grow and is returned as it
// is.
FloatRect CViewGeometry::FitRectToWindow(const FloatRect& rect) const
{
    if (!HasArea())
        return rect;
    const FloatRect r = rect.Normalised();
    const double w = Width(r), h = Height(r);
    if (w == 0 && h == 0)
        return r;
    // Compared across, not divided: either side may be zero.
    if (double(width_) * h > double(height_) * w)
        return Centred(CentreX(r), CentreY(r), h * width_ / height_, h);
    return Centred(CentreX(r), CentreY(r), w, w * height_ / width_);
}

// Limits each axis on its own: with a full width of 1000000 the result is between 100 and 10000000
// wide. This can change the aspect, so the caller fits afterwards; as fitting only grows a side,
// the minimum still holds, while one side may pass the maximum.
FloatRect CViewGeometry::ClampToZoomLimits(const FloatRect& rect) const
{
    const FloatRect r = rect.Normalised();
    const double fullWidth = Width(fullSurface_), fullHeight = Height(fullSurface_);
    const double width = std::clamp(Width(r), fullWidth * kMinZoomFraction, fullWidth * kMaxZoomFactor);
    const double height = std::clamp(Height(r), fullHeight * kMinZoomFraction, fullHeight * kMaxZoomFactor);
    return Centred(CentreX(r), CentreY(r), width, height);
}

bool CViewGeometry::SetVisibleRect(const FloatRect& r)
{
    if (!IsFinite(r))
        return false;
    const FloatRect shown = FitRectToWindow(ClampToZoomLimits(r));
    if (!IsFinite(shown))
        return false;
    Show(shown);
    return true;
}

void CViewGeometry::Show(const FloatRect& r)
{
    visible_ = r;
    transform_.SetWorldRect(r, 1, 0);
}

// A rectangle that is not finite is turned away before the push, so it leaves no entry in the
// history.
void CViewGeometry::PushAndShow(const FloatRect& r)
{
    if (!IsFinite(r))
        return;
    history_.Push(visible_);
    SetVisibleRect(r);
}

FloatPoint CViewGeometry::ClientToSurface(int x, int y) const
{
    return transform_.InverseTransformPoint({float(x), float(y)});
}

void CViewGeometry::ZoomToDraggedRect(int left, int top, int right, int bottom)
{
    if (!HasArea())
        return; // client pixels mean nothing without a window
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    FloatRect next;
    // One short side is enough: a drag of 2 by 200 pixels counts as a click.
    if (std::int64_t(right) - left <= kClickTolerance || std::int64_t(bottom) - top <= kClickTolerance) {
        const FloatPoint p = ClientToSurface(left + (right - left) / 2, top + (bottom - top) / 2);
        const double w = Width(visible_), h = Height(visible_);
        // A quarter of the visible size on either side of the point: 400000 units across become
        // 200000.
        next = {float(p.x + kClickZoomLow * w), float(p.y + kClickZoomLow * h),
            float(p.x + kClickZoomHigh * w), float(p.y + kClickZoomHigh * h)};
    } else {
        // The pixel top is the larger surface y, so the corners come out reversed and need
        // ordering.
        const FloatPoint a = ClientToSurface(left, top), b = ClientToSurface(right, bottom);
        next = FloatRect {a.x, a.y, b.x, b.y}.Normalised();
    }
    if (Width(next) * Height(next) > 0 && IsFinite(next)) {
        history_.Push(visible_);
        SetVisibleRect(next);
    } else {
        // Without a usable area the present rectangle is applied again and the history gains
        // nothing.
        SetVisibleRect(visible_);
    }
}

void CViewGeometry::CenterOnPoint(int x, int y)
{
    if (!HasArea())
        return;
    const FloatPoint p = ClientToSurface(x, y);
    PushAndShow(Centred(p.x, p.y, 2 * Width(visible_), 2 * Height(visible_)));
}

void CViewGeometry::PanByPixels(int dx, int dy)
{
    if (width_ <= 0)
        return;
    // The same units per pixel serve both axes. At 500 units per pixel, a move of (10, 10) shifts
    // the centre by -5000 in x, so the content goes right, and by +5000 in y, because surface y
    // points up.
    const double perPixel = Width(visible_) / width_;
    PushAndShow(Centred(CentreX(visible_) - perPixel * dx, CentreY(visible_) + perPixel * dy, Width(visible_),
        Height(visible_)));
}

void CViewGeometry::ZoomToFullExtent()
{
    history_.Clear();
    Show(FitRectToWindow(fullSurface_));
    // The window may have changed size since the last reference, and with it the scale of the
    // fitted map; taking it again brings the zoom ratio back to 1.
    referenceScale_ = GetScale(false);
}

bool CViewGeometry::ZoomPrevious()
{
    FloatRect r;
    if (!history_.Pop(r))
        return false;
    // The rectangle was stored for the window of its time, so it is clamped and fitted again to
    // the present one.
    SetVisibleRect(r);
    return true;
}

void CViewGeometry::ZoomToBox(const FloatRect& box)
{
    PushAndShow(box);
}

// Builds a nearly flat strip around the visible centre: 5000 m at 1000 m per map unit is 5 units
// wide. Without a window area the strip keeps its shape until Resize fits it.
void CViewGeometry::ZoomToGroundWidth(double metres)
{
    const double e = metres / unitsFactor_;
    const MapRect visible = GetVisibleWorldRect();
    const double cx = (visible[0] + visible[2]) / 2, cy = (visible[1] + visible[3]) / 2;
    PushAndShow(
        MapRectToSurface(cx - e / 2, cy + e * kWidthRequestLow, cx + e / 2, cy + e * kWidthRequestHigh));
}

void CViewGeometry::ZoomToScale(double scale)
{
    if (!HasArea())
        return;
    // Pixels to metres on the screen, to metres on the ground, to map units: 1000 pixels of
    // 0.00025 m are 0.25 m, which at scale 10000 is 2500 m. PushAndShow still applies the zoom
    // limits, so the resulting scale can differ from the one asked for.
    const double w = width_ * GetPixelSize() * scale / unitsFactor_;
    const double h = height_ * GetPixelSize() * scale / unitsFactor_;
    const MapRect visible = GetVisibleWorldRect();
    const double cx = (visible[0] + visible[2]) / 2, cy = (visible[1] + visible[3]) / 2;
    PushAndShow(MapRectToSurface(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2));
}

bool CViewGeometry::ShowViewRequest(MapPoint centre, double groundWidth, double scale)
{
    if (!HasArea() || !std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(groundWidth)
        || !std::isfinite(scale))
        return false;
    const double pixel = GetPixelSize();
    // The inverse of the width computed below: 2500 m over 1000 pixels of 0.00025 m gives 10000.
    if (scale == 0)
        scale = groundWidth / (width_ * pixel);
    // With a reference scale of 20000 the scale is kept between 2 and 200000. A reference of 0
    // skips the upper limit.
    if (scale / kMinZoomFraction < referenceScale_)
        scale = referenceScale_ * kMinZoomFraction;
    // Beyond the zoom-out limit the rectangle would leave the float range.
    if (referenceScale_ > 0 && scale > referenceScale_ * kMaxZoomFactor)
        scale = referenceScale_ * kMaxZoomFactor;
    const double hw = width_ * pixel * scale / 2 / unitsFactor_;
    const double hh = height_ * pixel * scale / 2 / unitsFactor_;
    const FloatRect r = MapRectToSurface(centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh);
    // Also catches a scale that is still 0 and a rectangle so small that its corners meet in
    // float.
    if (!IsFinite(r) || Width(r) <= 0 || Height(r) <= 0)
        return false;
    Show(r);
    return true;
}

FloatRect CViewGeometry::MapRectToSurface(double x1, double y1, double x2, double y2) const
{
    const FloatPoint a = mapping_.ToTarget({x1, y1}), b = mapping_.ToTarget({x2, y2});
    return {a.x, a.y, b.x, b.y};
}

MapRect CViewGeometry::GetVisibleWorldRect() const
{
    const MapPoint a = mapping_.ToSource({visible_.x0, visible_.y0});
    const MapPoint b = mapping_.ToSource({visible_.x1, visible_.y1});
    return {a.x, a.y, b.x, b.y};
}

double CViewGeometry::GetVisibleWidth() const
{
    const MapRect r = GetVisibleWorldRect();
    return r[2] - r[0];
}

double CViewGeometry::GetVisibleHeight() const
{
    const MapRect r = GetVisibleWorldRect();
    return r[3] - r[1];
}

FloatRect CViewGeometry::GetPrintedRect() const
{
    const FloatRect& v = visible_;
    const FloatRect& f = fullSurface_;
    // Only an overlap with area clips: a view that merely touches the map keeps its own.
    if (v.x0 < f.x1 && f.x0 < v.x1 && v.y0 < f.y1 && f.y0 < v.y1)
        return {std::max(v.x0, f.x0), std::max(v.y0, f.y0), std::min(v.x1, f.x1), std::min(v.y1, f.y1)};
    return v;
}

double CViewGeometry::GetScale(bool wholeMap) const
{
    if (height_ <= 0)
        return 0;
    const MapRect r = wholeMap ? fullExtent_ : GetVisibleWorldRect();
    // Ground height over screen height: 1000 m shown on 400 pixels of 0.00025 m, which is 0.1 m,
    // gives 10000.
    return unitsFactor_ * (r[3] - r[1]) / (height_ * GetPixelSize());
}

double CViewGeometry::GetZoomRatio() const
{
    const double scale = GetScale(false);
    // A larger ratio means closer in: reference 20000 over a current 10000 gives 2.
    if (referenceScale_ > 0 && scale > 0)
        return referenceScale_ / scale;
    return kAspectThreshold;
}
