// A device context of our own: the drawing state (pen, brush, font, raster operation,
// background, text colour and alignment, clip region, current position) with a stack of
// saved states, and the drawing operations the graphics devices rely on, all in integer
// device pixels with the classic pixel rules. Targets derive from it: CPainterContext draws
// on QImage and QPrinter; a recording target can take the same calls.
#pragma once

#include "platform/draw/draw_objects.h"
#include "platform/draw/pixel_rect.h"
#include "platform/draw/realised_font.h"

#include <QImage>
#include <QPoint>
#include <QRegion>

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct DeviceContextState {
    PenDescription pen;
    BrushDescription brush;
    LogicalFont font;
    int rop2 = Rop2::CopyPen;
    BackgroundMode backgroundMode = BackgroundMode::Opaque;
    ColorRef backgroundColor = 0xFFFFFF;
    ColorRef textColor = 0;
    unsigned textAlign = TextAlign::Left | TextAlign::Top;
    QPoint brushOrigin;
    QPoint currentPosition;
    std::optional<QRegion> clip; // none: no clipping
};

class CDeviceContext {
public:
    CDeviceContext() = default;
    CDeviceContext(const CDeviceContext&) = delete;
    CDeviceContext& operator=(const CDeviceContext&) = delete;
    virtual ~CDeviceContext() = default;

    // The pixels of the target: (0, 0) to its width and height.
    virtual QRect Bounds() const = 0;
    // Raster operations other than copying take effect (images of Format_RGB32 only).
    virtual bool SupportsRasterOps() const = 0;

    // Saved states. SaveDC answers the new depth (1 for the first save). RestoreDC(n > 0)
    // goes back to the state saved at depth n, RestoreDC(-k) k states back; false, and no
    // change, when there is no such state.
    virtual int SaveDC();
    virtual bool RestoreDC(int level);
    int SavedDepth() const { return static_cast<int>(saved_.size()); }

    // Each setter answers the previous value.
    virtual PenDescription SelectPen(const PenDescription& pen);
    virtual BrushDescription SelectBrush(const BrushDescription& brush);
    virtual LogicalFont SelectFont(const LogicalFont& font);
    // Codes outside 1..16 are refused: the answer is 0 and nothing changes.
    virtual int SetRop2(int rop2);
    virtual BackgroundMode SetBackgroundMode(BackgroundMode mode);
    virtual ColorRef SetBackgroundColor(ColorRef color);
    virtual ColorRef SetTextColor(ColorRef color);
    virtual unsigned SetTextAlign(unsigned align);
    virtual QPoint SetBrushOrigin(QPoint origin);
    virtual QPoint MoveTo(QPoint point);

    const DeviceContextState& State() const { return state_; }

    // Clipping. SelectClipRect(nullopt) removes it; intersecting or excluding without a clip
    // starts from the whole target.
    virtual void SelectClipRect(const std::optional<GdiRect>& rect);
    virtual void IntersectClipRect(const GdiRect& rect);
    virtual void ExcludeClipRect(const GdiRect& rect);
    // The bounding box of what may be drawn: the clip region within the target, or the whole
    // target without a clip; empty (all zero) when nothing may be drawn.
    GdiRect GetClipBox() const;

    // Output with the current pen (lines and outlines), brush (interiors) and raster
    // operation. Lines include their first pixel and exclude their last; a line of length
    // zero paints nothing.
    virtual void LineTo(QPoint point) = 0;
    virtual void Polyline(std::span<const QPoint> points) = 0;
    // Filled with the even-odd rule and outlined (closed) with the pen.
    virtual void Polygon(std::span<const QPoint> points) = 0;
    // All rings filled as one even-odd area, each outlined; counts[i] points per ring.
    virtual void PolyPolygon(std::span<const QPoint> points, std::span<const int> counts) = 0;
    // The shape lies in left..right-1, top..bottom-1 (a thin or inside-frame pen stays in
    // it); without a pen the interior ends one pixel earlier on the right and bottom. Shapes
    // with a coordinate beyond +-2^27 are not drawn.
    virtual void Rectangle(const GdiRect& rect) = 0;
    virtual void Ellipse(const GdiRect& rect) = 0;

    // Text in the selected font, text colour and alignment; opaque background mode fills
    // the text cell with the background colour. Raster operations do not apply.
    virtual void TextOut(QPoint anchor, std::string_view utf8) = 0;

    // Copies without raster operations, clipped by the clip region.
    virtual void SetPixel(QPoint point, ColorRef color) = 0;
    virtual void FillRect(const GdiRect& rect, ColorRef color) = 0;
    // Copies src's srcRect with its top-left at dest; src may be this context's own image.
    virtual void CopyImage(QPoint dest, const QImage& src, const QRect& srcRect) = 0;

    // Measures of the selected font in pixels (all zero when no font file can be found).
    TextMetrics GetTextMetrics();
    AbcWidths GetCharAbcWidths(char32_t code);
    AbcWidthsF GetCharAbcWidthsFloat(char32_t code);
    // Advance width and cell height of a string.
    QSize GetTextExtent(std::string_view utf8);

protected:
    // What changed since the target last looked: bits of ChangedState.
    enum ChangedState : unsigned {
        PenChanged = 1,
        BrushChanged = 2,
        MixChanged = 4,
        ClipChanged = 8,
        BackgroundChanged = 16,
        AllChanged = 31,
    };
    unsigned TakeChanges();

    // The selected font, realised on first use after a change.
    const CRealisedFont& Font();

private:
    void MarkChanged(unsigned bits) { changes_ |= bits; }
    QRegion ClipOrBounds() const;

    DeviceContextState state_;
    std::vector<DeviceContextState> saved_;
    unsigned changes_ = AllChanged;
    std::shared_ptr<const CRealisedFont> font_;
};
