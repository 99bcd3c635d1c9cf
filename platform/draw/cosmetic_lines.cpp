#include "platform/draw/cosmetic_lines.h"

#include "platform/draw/line_dda.h"

namespace {

constexpr int kDash[] = {18, 6};
constexpr int kDot[] = {3, 3};
constexpr int kDashDot[] = {9, 6, 3, 6};
constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};

// RGB32 pixels hold 0xffRRGGBB; ColorRef is 0x00BBGGRR.
std::uint32_t ToPixel(ColorRef c)
{
    return 0xFF000000u | std::uint32_t(RedOf(c)) << 16 | std::uint32_t(GreenOf(c)) << 8
        | std::uint32_t(BlueOf(c));
}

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
    return r & 0xFFFFFF;
}

CCosmeticLines::CCosmeticLines(QImage& image)
    : bits_(image.bits())
    , stride_(image.bytesPerLine())
    , bounds_(image.rect())
{
    SetClip(std::nullopt);
}

void CCosmeticLines::SetClip(const std::optional<QRegion>& clip)
{
    clipRects_.clear();
    const QRegion area = clip ? clip->intersected(bounds_) : QRegion(bounds_);
    for (const QRect& r : area)
        clipRects_.push_back(r);
    clipBox_ = area.boundingRect();
}

bool CCosmeticLines::Visible(int x, int y) const
{
    if (!clipBox_.contains(x, y))
        return false;
    if (clipRects_.size() == 1)
        return true;
    for (const QRect& r : clipRects_)
        if (r.contains(x, y))
            return true;
    return false;
}

void CCosmeticLines::Plot(int x, int y, ColorRef color, int rop2)
{
    if (rop2 == Rop2::Nop || !Visible(x, y))
        return;
    auto* pixel = reinterpret_cast<std::uint32_t*>(bits_ + y * stride_) + x;
    const std::uint32_t pen = ToPixel(color);
    *pixel = rop2 == Rop2::CopyPen ? pen : 0xFF000000u | MixPixel(rop2, pen & 0xFFFFFF, *pixel & 0xFFFFFF);
}

void CCosmeticLines::Polyline(std::span<const QPoint> points, const Pen& pen)
{
    if (pen.dashes.empty()) {
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const QPoint a = points[i], b = points[i + 1];
            const auto [first, last] = LinePixelsNear(a.x(), a.y(), b.x(), b.y(), clipBox_.left(),
                clipBox_.top(), clipBox_.right(), clipBox_.bottom());
            WalkLinePixelRange(a.x(), a.y(), b.x(), b.y(), first, last,
                [&](int x, int y) { Plot(x, y, pen.color, pen.rop2); });
        }
        return;
    }
    std::int64_t period = 0;
    for (int length : pen.dashes)
        period += length;
    // The pattern position runs on over every pixel of the call, visited or not.
    std::int64_t position = 0;
    const auto pixelAt = [&](std::int64_t at, int& dash) {
        std::int64_t into = at % period;
        dash = 0;
        while (into >= pen.dashes[size_t(dash)])
            into -= pen.dashes[size_t(dash++)];
    };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const QPoint a = points[i], b = points[i + 1];
        const auto [first, last] = LinePixelsNear(
            a.x(), a.y(), b.x(), b.y(), clipBox_.left(), clipBox_.top(), clipBox_.right(), clipBox_.bottom());
        std::int64_t at = position + first;
        WalkLinePixelRange(a.x(), a.y(), b.x(), b.y(), first, last, [&](int x, int y) {
            int dash;
            pixelAt(at++, dash);
            if (dash % 2 == 0)
                Plot(x, y, pen.color, pen.rop2);
            else if (pen.gapColor)
                Plot(x, y, *pen.gapColor, pen.rop2);
        });
        position += LinePixelCount(a.x(), a.y(), b.x(), b.y());
    }
}
