// The device context of a QPainter target: a QImage (raster operations work on
// Format_RGB32) or a QPrinter (always copies). Antialiasing is off and the painter keeps the
// identity transform, so coordinates, clips and brush origins stay in device pixels.
#pragma once

#include "platform/draw/cosmetic_lines.h"
#include "platform/draw/device_context.h"
#include "platform/draw/pixel_runs.h"

#include <QPainter>
#include <QPen>

#include <vector>

class CPainterContext final : public CDeviceContext {
public:
    // Paints on the target from construction to destruction; the target must outlive it.
    explicit CPainterContext(QPaintDevice& target);
    ~CPainterContext() override;

    bool IsActive() const { return painter_.isActive(); }
    // The painter itself, for text that must stay text on the target (a printed page's title
    // in a PDF); whoever uses it saves and restores its state around the use.
    QPainter& Painter() { return painter_; }

    QRect Bounds() const override { return bounds_; }
    bool SupportsRasterOps() const override { return rasterOps_; }

    void LineTo(QPoint point) override;
    void Polyline(std::span<const QPoint> points) override;
    void Polygon(std::span<const QPoint> points) override;
    void PolyPolygon(std::span<const QPoint> points, std::span<const int> counts) override;
    void Rectangle(const GdiRect& rect) override;
    void Ellipse(const GdiRect& rect) override;
    void TextOut(QPoint anchor, std::string_view utf8) override;
    void SetPixel(QPoint point, ColorRef color) override;
    void FillRect(const GdiRect& rect, ColorRef color) override;
    void CopyImage(QPoint dest, const QImage& src, const QRect& srcRect) override;

private:
    void Prepare();
    void UseMode(QPainter::CompositionMode mode);
    QPainter::CompositionMode PenMode() const;
    int PenPixels() const;

    // The polyline (closed: back to its first point) with the pen: thin pens on RGB32 images
    // through our own line walk, everything else through the painter.
    void StrokeLines(std::span<const QPoint> points, bool closed);
    // Strokes what draw() draws with the pen (and, for dashed pens in opaque mode, the gaps
    // with the background colour first).
    template <typename Draw> void Stroke(Draw&& draw);
    // Fills what draw() draws with the brush; bounds covers it.
    template <typename Draw> void Fill(const QRect& bounds, Draw&& draw);
    // Fills what draw() draws with the pen's colour (frames and boxes too small for a line).
    template <typename Draw> void FillWithPenColor(Draw&& draw);
    void DrawInsideFrame(const QRect& cover, int penWidth, bool ellipse);
    // The glyphs of a layout placed by place, in the text colour, on an RGB32 image; upright
    // text gives the pen start of its per-glyph dropouts.
    void WriteText(const CRealisedFont& font, const TextLayout& layout, const QTransform& place,
        std::optional<QPointF> uprightOrigin);
    const std::vector<QPoint>& WithoutRepeats(std::span<const QPoint> points);

    QPainter painter_;
    QImage* image_ = nullptr;
    QRect bounds_;
    bool rasterOps_ = false;
    QPainter::CompositionMode mode_ = QPainter::CompositionMode_SourceOver;
    QPen pen_;
    QPen gapPen_; // the background colour in the gaps of a dashed pen
    QBrush brush_;
    std::vector<QPoint> scratch_;
    std::optional<CCosmeticLines> lines_;
    std::optional<CPixelWriter> pixels_;
    std::optional<CGlyphScratch> glyphScratch_;
};
