// CGraphicsDevice: the abstract output device. Graphic objects set its current attributes and call
// its drawing operations with world coordinates; a concrete device (GDI, window surface, printer,
// metafile, CGM writer) maps them through its transform, clips them against the world clip
// rectangle when asked, and produces output. Every operation of this base draws nothing.
#pragma once

#include "graphics/device_transform.h"
#include "graphics/edge_attributes.h"
#include "graphics/fill_attributes.h"
#include "graphics/float_point.h"
#include "graphics/line_attributes.h"
#include "graphics/text_attributes.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// Widths in length units (width mode 1) are tenths of a millimetre.
constexpr double kLengthUnitsPerInch = 254.0;

class CAttributeOverrides;
class CColorTable;
class CSymbolDefinition;

// The mix mode under which highlights and rubber bands are drawn: pen XOR screen.
constexpr int kRasterXorPen = 7;
// Plain drawing: the pen colour replaces the screen.
constexpr int kRasterCopyPen = 13;

class CGraphicsDevice {
public:
    CGraphicsDevice();
    // Releases the font registry's shared screen context first.
    virtual ~CGraphicsDevice();
    CGraphicsDevice(const CGraphicsDevice&) = delete;
    CGraphicsDevice& operator=(const CGraphicsDevice&) = delete;

    // The device rectangle with its origin at (x0, y0); both set the realise-text flag.
    virtual void SetDeviceRectInt(const DevicePixelRect& r);
    virtual void SetDeviceRect(const FloatRect& r);

    virtual void BeginGroup(std::string_view name, std::string_view description);
    virtual void EndGroup();
    virtual void WriteApplicationData(int identifier, std::span<const uint8_t> bytes);

    // With clip set the device clips against the clip rectangle; clear, the caller guarantees that
    // nothing needs clipping or accepts the device's own.
    virtual void DrawPolyline(std::span<const FloatPoint> points, bool clip);
    virtual void DrawPolylines(std::span<const FloatPoint> points, std::span<const int> counts, bool clip);
    virtual void DrawPolygon(std::span<const FloatPoint> ring, bool clip);
    virtual void DrawPolygonSet(std::span<const FloatPoint> points, std::span<const int> counts, bool clip);
    virtual void DrawRectangle(const FloatRect& r, bool clip);
    // The ellipse inscribed in the box.
    virtual void DrawEllipse(const FloatRect& box, bool clip);
    virtual void DrawText(std::string_view text, FloatPoint anchor, bool clip);
    // Maps the symbol's unit square into place and draws the definition under the override set
    // (which may be null).
    virtual void DrawSymbol(CSymbolDefinition& symbol, FloatPoint position, float scaleX, float scaleY,
        CAttributeOverrides* overrides, bool clip);

    // Called with the new attributes whenever the current ones change.
    virtual void RealiseLineAttributes(const CLineAttributes& attributes);
    virtual void RealiseEdgeAttributes(const CEdgeAttributes& attributes);
    virtual void RealiseFillAttributes(const CFillAttributes& attributes);
    virtual void RealiseTextAttributes(const CTextAttributes& attributes);

    // The mix mode of the following output (kRasterXorPen for highlights); returns the previous
    // one. The base only remembers it; raster devices apply it.
    virtual int SetRasterOperation(int mode);
    // Device pixels of one width unit, an inch's worth of pixels: a width of w length units
    // (width mode 1) is w x WidthUnitInPixels() / kLengthUnitsPerInch pixels. The base answers 1.
    virtual int WidthUnitInPixels() const;

    int GetRasterOperation() const { return rasterOperation_; }

    // World rectangle with its origin at (x0, y0); also the clip rectangle when alsoClip is set.
    void SetWorldRect(const FloatRect& r, bool alsoClip);
    void SetClipRect(const FloatRect& r) { clipRect_ = r; }
    const FloatRect& GetClipRect() const { return clipRect_; }

    // Each realises at once when the values differ from the current ones, else does nothing.
    void SetLineAttributes(const CLineAttributes& attributes);
    void SetEdgeAttributes(const CEdgeAttributes& attributes);
    void SetFillAttributes(const CFillAttributes& attributes);
    // Text attributes are realised at the next text output.
    void SetTextAttributes(const CTextAttributes& attributes);

    const CLineAttributes& GetLineAttributes() const { return line_; }
    const CEdgeAttributes& GetEdgeAttributes() const { return edge_; }
    const CFillAttributes& GetFillAttributes() const { return fill_; }
    const CTextAttributes& GetTextAttributes() const { return text_; }
    bool NeedsTextRealisation() const { return realiseText_; }

    FloatPoint WorldToDevice(FloatPoint world) const { return transform_.Transform(world); }
    FloatPoint DeviceToWorld(FloatPoint device) const { return transform_.InverseTransformPoint(device); }
    const CDeviceTransform& GetTransform() const { return transform_; }
    // The shared colour table recorded at construction, or the defaults when there was none.
    const CColorTable& GetColorTable() const;

    // Text as filled glyph outlines in the current text attributes; corners as from
    // CTextAttributes::GetTextBox (bottom-left, bottom-right, top-right, top-left). Never throws:
    // a failure leaves the rest of the text undrawn.
    void DrawOutlineText(std::string_view text, const std::array<FloatPoint, 4>& corners, bool clip);
    void DrawOutlineTextHorizontal(
        std::string_view text, const std::array<FloatPoint, 4>& corners, bool clip);
    void DrawOutlineTextRotated(std::string_view text, const std::array<FloatPoint, 4>& corners, bool clip);
    // The ellipse as a 257-point ring through DrawPolygon.
    void DrawEllipseAsPolygon(const FloatRect& box, bool clip);

    // A glyph with more points or contours than these is skipped by outline text.
    static constexpr int kMaxOutlinePoints = 2048;
    static constexpr int kMaxOutlineContours = 256;

protected:
    CDeviceTransform& Transform() { return transform_; }
    CLineAttributes& CurrentLine() { return line_; }
    CEdgeAttributes& CurrentEdge() { return edge_; }
    CFillAttributes& CurrentFill() { return fill_; }
    CTextAttributes& CurrentText() { return text_; }
    void SetRealiseTextFlag(bool flag) { realiseText_ = flag; }

private:
    // Both outline cases: glyphs along the baseline from corner 0, turned when rotate is set.
    void DrawOutlineGlyphs(std::string_view text, FloatPoint corner, double radians, bool rotate, bool clip);

    CDeviceTransform transform_;
    FloatRect clipRect_ {};
    CLineAttributes line_;
    CEdgeAttributes edge_;
    CFillAttributes fill_;
    CTextAttributes text_;
    bool realiseText_ = false;
    int rasterOperation_ = kRasterCopyPen;
    const CColorTable* colorTable_;
};
