// Pixels kept as runs along rows, relative to an origin: the form in which a glyph's pixels are
// kept to be written again wherever the glyph stands, and the writer that puts them into an
// RGB32 image within its clip region.
#pragma once

#include "platform/draw/clip_rects.h"
#include "platform/draw/draw_objects.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct PixelRun {
    std::int16_t y = 0;
    std::int16_t x = 0;
    std::int16_t length = 0;
};
using PixelRuns = std::vector<PixelRun>;

// Appends pixels relative to origin. False, and nothing appended, when one lies too far from the
// origin for a run to hold.
bool AppendPixels(std::span<const QPoint> pixels, QPoint origin, PixelRuns& runs);

class CPixelWriter {
public:
    // The image must be of Format_RGB32 and stay alive, unmoved, as long as this object.
    explicit CPixelWriter(QImage& image);

    void SetClip(const std::optional<QRegion>& clip) { clip_.Set(clip); }
    const QRect& ClipBox() const { return clip_.Box(); }

    void Fill(const PixelRuns& runs, QPoint origin, ColorRef color);
    void Fill(std::span<const QPoint> pixels, QPoint offset, ColorRef color);

private:
    std::uint32_t* Row(int y) const { return reinterpret_cast<std::uint32_t*>(bits_ + y * stride_); }

    std::uint8_t* bits_;
    qsizetype stride_;
    CClipRects clip_;
};

// A scratch picture with its painter kept open, where single glyph outlines are filled as on
// the device to take their pixels.
class CGlyphScratch {
public:
    static constexpr int kSize = 272;

    CGlyphScratch();

    // Appends the pixels that filling outline (device coordinates) covers within area,
    // relative to origin. False, and nothing appended, when the area is larger than the scratch
    // picture or a run does not fit.
    bool AppendFilled(const QPainterPath& outline, const QRect& area, QPoint origin, PixelRuns& runs);

private:
    QImage image_;
    QPainter painter_;
};
