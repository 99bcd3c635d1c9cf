// CGdiDevice: the output device that draws through device contexts of our own (platform/draw).
// It turns the current attributes into pens, a brush and a font, transforms and clips world
// coordinates into device pixels, and draws each primitive into up to two contexts at once: the
// window (or whatever context the subclass supplies) and an off-screen back buffer. Line types the
// pens cannot draw are walked pixel by pixel; text that a font cannot render goes to glyph
// outlines. Exactly one device at a time has its contexts prepared: g_currentDevice.
#pragma once

#include "graphics/dash_pattern.h"
#include "graphics/graphics_device.h"
#include "platform/draw/device_context.h"

#include <QPoint>

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// A width unit (dash patterns, halo offsets) is an inch's worth of pixels: 96 on a common screen.
constexpr double kWidthUnitFactor = kLengthUnitsPerInch;
// Pixels per metre from pixels per length unit.
constexpr double kPixelsPerUnitFactor = 10000.0;
// Scaled pixel widths grow with the pixels per inch beyond a 96 dpi screen (a 600 dpi printer
// draws them 6 times as wide).
constexpr double kWidthScaleFactor = kLengthUnitsPerInch / 96.0;
// Text beyond these cell sizes (device pixels) is drawn as glyph outlines.
constexpr double kMaxFontHeight = 4096;
constexpr double kMaxFontWidth = 4096;
// Rectangles and ellipses this large (device pixels) are drawn as polygons.
constexpr double kMaxGdiShapeSize = 32767;
// Added to a dash pattern's decoration size for the length of its strokes.
constexpr int kDecorationOffset = 1;

// The conversions between the library's inclusive device rectangles and the contexts' own.
inline PixelRect ToPixelRect(const DevicePixelRect& r)
{
    return {r.x0, r.y0, r.x1, r.y1};
}
inline DevicePixelRect ToDevicePixelRect(const PixelRect& r)
{
    return {r.x0, r.y0, r.x1, r.y1};
}
// The same four numbers as a rectangle whose right and bottom edges are outside (the regions and
// shapes of the contexts take them so).
inline GdiRect AsGdiRect(const DevicePixelRect& r)
{
    return {r.x0, r.y0, r.x1, r.y1};
}

class CGdiDevice;

// The device whose contexts are prepared, or null.
extern CGdiDevice* g_currentDevice;

// Scratch space of every drawing call: clipped world points, transformed device points and the
// point counts of clipped pieces or rings. They grow as a call needs and keep their size, so that
// drawing allocates nothing once warmed up.
struct DeviceBuffers {
    std::vector<FloatPoint> points;
    std::vector<QPoint> devicePoints;
    std::vector<int> counts;
};
extern DeviceBuffers g_deviceBuffers;
// The outline pen of fills drawn without an outline.
extern const PenDescription g_nullPen;
// Tests set it to make the next CGdiDevice::AllocateSharedBuffers fail.
extern bool g_failNextBufferAllocation;

class CGdiDevice : public CGraphicsDevice {
public:
    CGdiDevice();
    ~CGdiDevice() override;

    // The shared buffers' initial room (16384 points, 2048 counts) and the null pen.
    static void AllocateSharedBuffers();
    static void FreeSharedBuffers();

    // Ends the drawing of any current device (this one too) and begins this one's.
    void MakeCurrent();
    void EndIfCurrent();
    // MakeCurrent unless this device is current already.
    void EnsureCurrent();
    bool IsCurrent() const { return g_currentDevice == this; }

    // The device rectangle with its origin at (x0, y1): world y grows upwards.
    void SetDeviceRectInt(const DevicePixelRect& r) override { SetDeviceRectBottomUpInt(r); }
    void SetDeviceRect(const FloatRect& r) override { SetDeviceRectBottomUp(r); }
    void SetDeviceRectBottomUpInt(const DevicePixelRect& r);
    void SetDeviceRectBottomUp(const FloatRect& r);

    int SetRasterOperation(int mode) override;
    void ApplyRasterOperation(int mode);
    // The region keeps the given four numbers with the right and bottom edges outside; null
    // removes the device clip.
    void SetClipRegion(const DevicePixelRect* rect);
    void ApplyClipRegion(const std::optional<GdiRect>& region);
    DevicePixelRect GetClipBox();
    int SetBackgroundColorIndex(int index);
    int GetBackgroundColorIndex() const { return backgroundColorIndex_; }
    void SetScaleLineWidths(int flag) { scaleLineWidths_ = flag; }
    void SetScaleEdgeWidths(int flag) { scaleEdgeWidths_ = flag; }
    double GetResolution() const { return resolution_; }
    // Pixels per metre: the map view's scale comes from it.
    double PixelsPerUnit() const { return resolution_ * kPixelsPerUnitFactor; }
    int WidthUnitInPixels() const override;

    // World-coordinate drawing (see gdi_device_drawing.cpp).
    void DrawPolyline(std::span<const FloatPoint> points, bool clip) override;
    void DrawPolylines(std::span<const FloatPoint> points, std::span<const int> counts, bool clip) override;
    void DrawPolygon(std::span<const FloatPoint> ring, bool clip) override;
    void DrawPolygonSet(std::span<const FloatPoint> points, std::span<const int> counts, bool clip) override;
    void DrawRectangle(const FloatRect& r, bool clip) override;
    void DrawEllipse(const FloatRect& box, bool clip) override;
    void DrawText(std::string_view text, FloatPoint anchor, bool clip) override;
    void DrawSymbol(CSymbolDefinition& symbol, FloatPoint position, float scaleX, float scaleY,
        CAttributeOverrides* overrides, bool clip) override;
    void DrawPolylineClipped(std::span<const FloatPoint> points, bool useEdge, bool clip);
    void DrawPolylinesClipped(
        std::span<const FloatPoint> points, std::span<const int> counts, bool useEdge, bool clip);

    // Device pixels: no transform, no clip.
    virtual void DrawDevicePolyline(std::span<const DevicePoint> points);
    virtual void DrawDeviceRectangle(const DevicePixelRect& r);
    virtual void DrawDeviceEllipse(const DevicePixelRect& r);
    virtual void DrawDeviceText(std::string_view text, DevicePoint point);
    // Subclasses fill with the background colour (null: everything).
    virtual void ClearWorldRect(const FloatRect* r);
    virtual void ClearRect(const DevicePixelRect* r);
    // Subclasses prepare and release their contexts.
    virtual void BeginDrawing();
    virtual void EndDrawing();

    // Whether GDI can draw the shape directly.
    bool CanUseGdiRectangle(const FloatRect& deviceRect) const;
    bool CanUseGdiEllipse(const FloatRect& deviceRect) const;
    bool CanUseGdiText(double cellHeight, double cellWidth, const FloatRect& deviceRect) const;

    // Realisation of the current attributes into pens, brush and font.
    void RealiseLineAttributes(const CLineAttributes& attributes) override { RealiseLinePen(attributes); }
    void RealiseEdgeAttributes(const CEdgeAttributes& attributes) override { RealiseEdgePen(attributes); }
    void RealiseFillAttributes(const CFillAttributes& attributes) override { RealiseFillBrush(attributes); }
    void RealiseTextAttributes(const CTextAttributes& attributes) override { RealiseFont(attributes); }
    void RealiseLinePen(const CLineAttributes& attributes);
    void RealiseEdgePen(const CEdgeAttributes& attributes);
    void RealiseFillBrush(const CFillAttributes& attributes);
    void RealiseFont(const CTextAttributes& attributes);
    static bool CanUseGdiPenStyle(int lineType, int pixelWidth);

    // The output stage, in device pixels, once per target.
    void OutputPolyline(std::span<const QPoint> points, bool useEdge);
    void OutputPolylines(std::span<const QPoint> points, std::span<const int> counts, bool useEdge);
    void OutputDashedPolyline(std::span<const QPoint> points, bool useEdge);
    void OutputSegment(QPoint from, QPoint to);
    void OutputPolygon(std::span<const QPoint> points, bool withOutline);
    void OutputPolygonSet(std::span<const QPoint> points, std::span<const int> counts, bool withOutline);
    void OutputRectangle(const DevicePixelRect& r, const DevicePixelRect* deviceClip);
    void OutputEllipse(const DevicePixelRect& r, const DevicePixelRect* deviceClip);
    void OutputText(std::string_view text, DevicePoint point, const DevicePixelRect* deviceClip);
    void FillPixels(const DevicePixelRect& r);

    // What realisation made (for tests and the metafile device).
    const std::optional<PenDescription>& GetLinePen() const { return linePen_; }
    const std::optional<PenDescription>& GetEdgePen() const { return edgePen_; }
    const std::optional<BrushDescription>& GetBrush() const { return brush_; }
    const std::optional<LogicalFont>& GetFont() const { return font_; }
    bool IsLineOwnDashed() const { return lineOwnDash_; }
    bool IsEdgeOwnDashed() const { return edgeOwnDash_; }
    const CDashPattern* GetLineDashPattern() const { return lineDash_.get(); }
    double GetTextCellHeight() const { return textCellHeight_; }
    double GetTextCellWidth() const { return textCellWidth_; }
    QPointF GetTextShift() const { return {textShiftX_, textShiftY_}; }
    bool DrawsToWindow() const { return drawToWindow_; }
    bool DrawsToBuffer() const { return drawToBuffer_; }

protected:
    void SetResolution(double resolution) { resolution_ = resolution; }
    void SetDrawToWindow(bool flag) { drawToWindow_ = flag; }
    void SetDrawToBuffer(bool flag) { drawToBuffer_ = flag; }
    void SetWindowContext(CDeviceContext* dc) { windowContext_ = dc; }
    void SetBufferContext(CDeviceContext* dc) { bufferContext_ = dc; }
    CDeviceContext* WindowContext() const { return windowContext_; }
    CDeviceContext* BufferContext() const { return bufferContext_; }
    const std::optional<GdiRect>& ClipRegion() const { return clipRegion_; }
    ColorRef ColorOf(int index) const;

    // The shared tail of a subclass's BeginDrawing: become current, realise the four attribute
    // sets, apply the raster operation and the clip region.
    void PrepareContexts();
    // The shared tail of EndDrawing: drop the realised pens and brush (the font stays), clear
    // both context pointers and stop being current.
    void ReleaseContexts();

    // Calls work(dc) on the window context when drawing to the window and on the back buffer's
    // when drawing to it, making the device current first.
    template <typename Work> void ForEachTarget(Work&& work);

private:
    struct DashWalkState;
    static void DashLineDdaCallback(int x, int y, void* data);

    // Steps 2-7 of pen realisation, shared by line and edge pens.
    PenDescription RealisePen(const CLineAttributes& attributes, bool visible, bool scaleFlag,
        std::unique_ptr<CDashPattern>& dash, bool& ownDash);
    const PenDescription& PenFor(bool useEdge) const;
    void SelectAreaBackground(CDeviceContext& dc);
    void OutputBoxShape(const DevicePixelRect& r, const DevicePixelRect* deviceClip, bool ellipse);
    // The box of a shape whose world rectangle is r, and the device clip it needs (if any).
    std::optional<DevicePixelRect> DeviceClipFor(const FloatRect& r, bool clip) const;
    void DrawTextAt(std::string_view text, FloatPoint worldAnchor, QPointF deviceAnchor, bool clip);
    std::span<const QPoint> ToDevicePoints(std::span<const FloatPoint> points);

    bool drawToWindow_ = true;
    bool drawToBuffer_ = false;
    CDeviceContext* windowContext_ = nullptr;
    CDeviceContext* bufferContext_ = nullptr;
    std::optional<PenDescription> linePen_;
    std::unique_ptr<CDashPattern> lineDash_;
    bool lineOwnDash_ = false;
    std::optional<BrushDescription> brush_;
    std::unique_ptr<CDashPattern> edgeDash_;
    bool edgeOwnDash_ = false;
    std::optional<PenDescription> edgePen_;
    std::optional<GdiRect> clipRegion_;
    std::optional<LogicalFont> font_;
    double textCellHeight_ = 1.0;
    double textCellWidth_ = 1.0;
    double textShiftX_ = 0;
    double textShiftY_ = 0;
    DevicePixelRect clipBox_ {};
    double resolution_ = 0;
    int backgroundColorIndex_ = 49;
    int scaleLineWidths_ = 0;
    int scaleEdgeWidths_ = 0;
};

template <typename Work> void CGdiDevice::ForEachTarget(Work&& work)
{
    EnsureCurrent();
    if (drawToWindow_ && windowContext_)
        work(*windowContext_);
    if (drawToBuffer_ && bufferContext_)
        work(*bufferContext_);
}
