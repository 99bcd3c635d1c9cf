// Thin (cosmetic) lines written pixel by pixel into an RGB32 image with the classic rules:
// each segment from its first pixel (included) to its last (excluded) in the direction it is
// drawn, the pixels of our own line walk, the dash pattern running on across the segments of one
// call, and all 16 raster operations. The image's painter does not draw these itself because it
// walks every line from its lower end, whichever way it was given.
#pragma once

#include "platform/draw/clip_rects.h"
#include "platform/draw/draw_objects.h"

#include <QImage>
#include <QPoint>
#include <QRegion>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The pixel lengths of a cosmetic dash style, on first; empty for solid styles.
std::span<const int> CosmeticDashLengths(PenStyle style);

// rop2 of pen p and destination d, on the 24 colour bits.
std::uint32_t MixPixel(int rop2, std::uint32_t p, std::uint32_t d);

class CCosmeticLines {
public:
    // The image must stay alive, unmoved, as long as this object.
    explicit CCosmeticLines(QImage& image);

    // What may be drawn: the clip region within the image, or all of it.
    void SetClip(const std::optional<QRegion>& clip);

    struct Pen {
        ColorRef color = 0;
        std::span<const int> dashes; // empty: solid
        std::optional<ColorRef> gapColor; // the gaps of dashes in opaque background mode
        int rop2 = Rop2::CopyPen;
    };
    // The polyline through the points; the last point is left out.
    void Polyline(std::span<const QPoint> points, const Pen& pen);

private:
    void Plot(int x, int y, ColorRef color, int rop2);

    std::uint8_t* bits_;
    qsizetype stride_;
    CClipRects clip_;
};
