// CViewGeometry: what part of the map a view shows, as plain arithmetic a test drives without a
// window: the map's full extent laid onto the float surface range, the visible surface
// rectangle shown in the client area (y up), its zoom history, the scale it makes and every
// operation that changes it. The view copies the result onto its window surface.
//
// Nothing here divides by a zero or non-finite size: an extent without area or not finite
// becomes a unit square, a window without area keeps the view as it is until it has one again.
#pragma once

#include "app/view/view_rect_stack.h"
#include "app/view/viewport_mapping.h"
#include "graphics/device_transform.h"

namespace view {

// The whole map is laid onto [kSurfaceLow, kSurfaceHigh] along its longer axis.
constexpr float kSurfaceLow = -500000.0f;
constexpr float kSurfaceHigh = 500000.0f;
constexpr double kSurfaceRange = double(kSurfaceHigh) - kSurfaceLow;
// Extents of aspect 1 or wider take the whole range across, taller ones upwards.
constexpr double kAspectThreshold = 1.0;
// Beyond this aspect the shorter axis is laid out as if the extent had it, so that it keeps a
// float extent (the two axes are then scaled apart).
constexpr double kMaxExtentAspect = 1e6;
// Metres per map unit when the map does not say.
constexpr double kDefaultUnitsFactor = 1.0;
// The visible rectangle stays between these fractions of the whole surface's width and height.
constexpr double kMinZoomFraction = 1e-4;
constexpr double kMaxZoomFactor = 10.0;
// A zoom-tool click: the rectangle from kClickZoomLow to kClickZoomHigh times the visible size
// around the point, a zoom in by two.
constexpr double kClickZoomLow = -0.25;
constexpr double kClickZoomHigh = 0.25;
// A drag of this many pixels or fewer in either direction is a click.
constexpr int kClickTolerance = 3;
// The width dialog's rectangle is this flat; fitting to the window gives it its height.
constexpr double kWidthRequestLow = -0.0005;
constexpr double kWidthRequestHigh = 0.0005;
// Pixels per metre of a 96 dpi screen.
constexpr double kScreenPixelsPerMetre = 96 / 0.0254;

} // namespace view

// Metres per map unit of a map whose coordinate system's unit is that long: the default for a
// length that is not positive and finite.
double UnitsFactorFor(double unitScale);

class CViewGeometry {
public:
    CViewGeometry();

    // The client area in pixels and the pixels per metre of its surface (CGdiDevice::PixelsPerUnit);
    // the first size given: later ones go through Resize.
    void SetClientSize(int width, int height);
    void SetPixelsPerUnit(double pixelsPerMetre);
    // Metres per map unit; anything not positive and finite means the default.
    void SetUnitsFactor(double metresPerUnit);

    // A new map: its extent, the whole map fitted to the window, its scale as the reference, no
    // history.
    void ShowNewMap(const MapRect& extent);
    // A new window size keeps the centre and the scale: the window shows more or less of the map.
    void Resize(int width, int height);

    // The rectangle grown around its centre to the window's aspect (unchanged without a window).
    FloatRect FitRectToWindow(const FloatRect& r) const;
    // Clamped to the zoom limits, fitted to the window and shown; the position is never clamped.
    // A rectangle that is not finite is refused (false).
    bool SetVisibleRect(const FloatRect& r);

    // The view operations; each pushes the rectangle it replaces unless said otherwise. Those
    // given client pixels change nothing while the window has no area.
    // A click (kClickTolerance) zooms in around it; a drag zooms to it; no area: unchanged, no push.
    void ZoomToDraggedRect(int left, int top, int right, int bottom);
    // Twice the width and height, centred on the point.
    void CenterOnPoint(int x, int y);
    // The content moves with the mouse: (dx, dy) in client pixels, y down.
    void PanByPixels(int dx, int dy);
    // The whole map; the history is cleared and the reference scale taken again.
    void ZoomToFullExtent();
    // Back to the last rectangle pushed (no push); false with an empty history.
    bool ZoomPrevious();
    // A surface box (the selection) at the minimum size at least.
    void ZoomToBox(const FloatRect& box);
    // The visible width in metres on the ground, the height from the window.
    void ZoomToGroundWidth(double metres);
    // The scale denominator, around the visible centre.
    void ZoomToScale(double scale);
    // A view request: the centre in map coordinates and the scale (0: from the width, metres on
    // the ground), kept between the zoom limits; the rectangle takes the window's size as it is,
    // no push. False when the window has no area or the values are not finite.
    bool ShowViewRequest(MapPoint centre, double groundWidth, double scale);

    // Conversions: client pixels (y down) to surface, surface to map and back.
    FloatPoint ClientToSurface(int x, int y) const;
    FloatPoint SurfaceToClient(FloatPoint p) const { return transform_.Transform(p); }
    MapPoint SurfaceToMap(FloatPoint p) const { return mapping_.ToSource(p); }
    FloatPoint MapToSurface(MapPoint p) const { return mapping_.ToTarget(p); }
    MapPoint ClientToMap(int x, int y) const { return SurfaceToMap(ClientToSurface(x, y)); }

    const MapRect& GetExtentRect() const { return fullExtent_; }
    const FloatRect& GetFloatExtent() const { return fullSurface_; }
    const FloatRect& GetVisibleRect() const { return visible_; }
    MapRect GetVisibleWorldRect() const;
    double GetVisibleWidth() const;
    double GetVisibleHeight() const;
    // The visible rectangle clipped to the whole map when they meet (what printing and copying
    // show), else the visible rectangle.
    FloatRect GetPrintedRect() const;
    // The scale denominator of the visible rectangle or of the whole map, from the heights; 0
    // without a window.
    double GetScale(bool wholeMap) const;
    double GetReferenceScale() const { return referenceScale_; }
    // The reference scale over the current one; kAspectThreshold's 1 before a map is shown.
    double GetZoomRatio() const;
    double GetUnitsFactor() const { return unitsFactor_; }
    // The size of one pixel in metres.
    double GetPixelSize() const { return 1.0 / pixelsPerUnit_; }
    double GetPixelsPerUnit() const { return pixelsPerUnit_; }
    int GetClientWidth() const { return width_; }
    int GetClientHeight() const { return height_; }
    bool HasArea() const { return width_ > 0 && height_ > 0; }
    // The device rectangle of the window: (0, 0, width, height).
    DevicePixelRect GetDeviceRect() const { return {0, 0, width_, height_}; }
    const CDeviceTransform& GetTransform() const { return transform_; }
    const CViewportMapping& GetMapping() const { return mapping_; }
    CViewRectStack& GetHistory() { return history_; }
    const CViewRectStack& GetHistory() const { return history_; }

    // The surface rectangle of a map extent (the full surface rectangle of that map).
    static FloatRect SurfaceRectFor(const MapRect& extent);
    // An extent with area: corners ordered, no area or not finite mended.
    static MapRect SoundExtent(const MapRect& extent);

private:
    void Show(const FloatRect& r);
    FloatRect ClampToZoomLimits(const FloatRect& r) const;
    FloatRect MapRectToSurface(double x1, double y1, double x2, double y2) const;
    void PushAndShow(const FloatRect& r);

    MapRect fullExtent_ {0, 0, 1, 1};
    FloatRect fullSurface_;
    FloatRect visible_;
    int width_ = 0;
    int height_ = 0;
    double pixelsPerUnit_ = view::kScreenPixelsPerMetre;
    double unitsFactor_ = view::kDefaultUnitsFactor;
    double referenceScale_ = 0;
    bool mapShown_ = false;
    CViewportMapping mapping_;
    CViewRectStack history_;
    CDeviceTransform transform_;
};
