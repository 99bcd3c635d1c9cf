/*
 * Draws thin lines straight into the image's memory. Polyline walks each segment, works out from
 * the dash pattern which colour a pixel gets, and hands it to Plot, which applies the clip and
 * mixes pen and destination through MixPixel. The dash position lives only within one Polyline
 * call, so every call starts the pattern afresh.
 */
#include "platform/draw/cosmetic_lines.h"

#include "platform/draw/line_dda.h"

namespace {

constexpr int kDash[] = {18, 6};
constexpr int kDot[] = {3, 3};
constexpr int kDashDot[] = {9, 6, 3, 6};
constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};

} // namespace

std::span<const int> CosmeticDashLengths(PenStyle style)
{
    switch (style) {
    case PenStyle::Dash:
        return kDash;
    case PenStyle::Dot:
        return kDot;
    case PenStyle::DashDot:
        return kDashDot;
    case PenStyle::DashDotDot:
        return kDashDotDot;
    // PenStyle::Null ends here too, and Polyline takes an empty span as solid, so a null pen must
    // be held back by the caller.
    default:
        return {};
    }
}

std::uint32_t MixPixel(int rop2, std::uint32_t p, std::uint32_t d)
{
    std::uint32_t r = d;
    switch (rop2) {
    case Rop2::Black:
        r = 0;
        break;
    case Rop2::NotMergePen:
        r = ~(p | d);
        break;
    case Rop2::MaskNotPen:
        r = ~p & d;
        break;
    case Rop2::NotCopyPen:
        r = ~p;
        break;
    case Rop2::MaskPenNot:
        r = p & ~d;
        break;
    case Rop2::Not:
        r = ~d;
        break;
    case Rop2::XorPen:
        r = p ^ d;
        break;
    case Rop2::NotMaskPen:
        r = ~(p & d);
        break;
    case Rop2::MaskPen:
        r = p & d;
        break;
    case Rop2::NotXorPen:
        r = ~(p ^ d);
        break;
    case Rop2::Nop:
        r = d;
        break;
    case Rop2::MergeNotPen:
        r = ~p | d;
        break;
    case Rop2::CopyPen:
        r = p;
        break;
    case Rop2::MergePenNot:
        r = p | ~d;
        break;
    case Rop2::MergePen:
        r = p | d;
        break;
    case Rop2::White:
        r = 0xFFFFFF;
        break;
    default:
        break;
    }
    // The complements also set the top byte; the mask drops it. NotCopyPen with p = 0x0000FF gives
    // 0xFFFFFF00, returned as 0xFFFF00.
    return r & 0xFFFFFF;
}

// bits() detaches a shared image first, so the stored pointer refers to this image's own pixels;
// it is not fetched again later.
CCosmeticLines::CCosmeticLines(QImage& image)
    : bits_(image.bits())
    , stride_(image.bytesPerLine())
    , clip_(image.rect())
{
}

void CCosmeticLines::SetClip(const std::optional<QRegion>& clip)
{
    clip_.Set(clip);
}

void CCosmeticLines::Plot(int x, int y, ColorRef color, int rop2)
{
    if (rop2 == Rop2::Nop || !clip_.Contains(x, y))
        return;
    auto* pixel = reinterpret_cast<std::uint32_t*>(bits_ + y * stride_) + x;
    const std::uint32_t pen = ToRgb32Pixel(color);
    *pixel = rop2 == Rop2::CopyPen ? pen : 0xFF000000u | MixPixel(rop2, pen & 0xFFFFFF, *pixel & 0xFFFFFF);
}

void CCosmeticLines::Polyline(std::span<const QPoint> points, const Pen& pen)
{
    // The walk is limited to the pixels near the clip box, which keeps far-reaching lines cheap;
    // Plot still tests each pixel against the exact clip.
    if (pen.dashes.empty()) {
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const QPoint a = points[i], b = points[i + 1];
            const QRect& box = clip_.Box();
            const auto [first, last] = LinePixelsNear(
                a.x(), a.y(), b.x(), b.y(), box.left(), box.top(), box.right(), box.bottom());
            WalkLinePixelRange(a.x(), a.y(), b.x(), b.y(), first, last,
                [&](int x, int y) { Plot(x, y, pen.color, pen.rop2); });
        }
        return;
    }
    // The lengths must add up to more than zero, since the pattern position is taken modulo this
    // sum.
    std::int64_t period = 0;
    for (int length : pen.dashes)
        period += length;
    // The pattern position runs on over every pixel of the call, visited or not.
    std::int64_t position = 0;
    // Finds the dash entry that covers a position. With {18, 6} the period is 24: position 45
    // leaves 21, which passes the 18 and ends in entry 1, a gap.
    const auto pixelAt = [&](std::int64_t at, int& dash) {
        std::int64_t into = at % period;
        dash = 0;
        while (into >= pen.dashes[size_t(dash)])
            into -= pen.dashes[size_t(dash++)];
    };
    const QRect& box = clip_.Box();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const QPoint a = points[i], b = points[i + 1];
        const auto [first, last]
            = LinePixelsNear(a.x(), a.y(), b.x(), b.y(), box.left(), box.top(), box.right(), box.bottom());
        // Starting at first counts the pixels skipped before the clip box, so the dashes do not
        // shift when the clip changes.
        std::int64_t at = position + first;
        WalkLinePixelRange(a.x(), a.y(), b.x(), b.y(), first, last, [&](int x, int y) {
            int dash;
            pixelAt(at++, dash);
            // Even entries are drawn, odd ones are gaps, left untouched unless a gap colour is
            // given.
            if (dash % 2 == 0)
                Plot(x, y, pen.color, pen.rop2);
            else if (pen.gapColor)
                Plot(x, y, *pen.gapColor, pen.rop2);
        });
        // Advances by the segment's full length, not by the part walked, so the next segment
        // continues the pattern correctly.
        position += LinePixelCount(a.x(), a.y(), b.x(), b.y());
    }
}
