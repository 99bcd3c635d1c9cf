/*
 * Turns pixels into 16-bit runs and writes runs or single points into an image through a clip.
 * Points become runs of length 1, while an outline is filled on a scratch picture whose rows are
 * then scanned for filled stretches. Both routes store coordinates minus an origin, which the run
 * writer adds back. Both also cut the vector back to its earlier size on failure, so runs already
 * in it survive.
 */
#include "platform/draw/pixel_runs.h"

#include <algorithm>
#include <limits>

namespace {

bool FitsARun(int v)
{
    return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

// What the scratch picture holds where nothing is filled.
constexpr std::uint32_t kBlank = 0xFF000000u;

bool AddRun(int y, int x, int length, PixelRuns& runs)
{
    // The end is checked as well as the start: x = 32700 with length 100 would end at 32800, past
    // 32767, and is refused.
    if (!FitsARun(y) || !FitsARun(x) || !FitsARun(x + length))
        return false;
    runs.push_back({std::int16_t(y), std::int16_t(x), std::int16_t(length)});
    return true;
}

} // namespace

bool AppendPixels(std::span<const QPoint> pixels, QPoint origin, PixelRuns& runs)
{
    const size_t kept = runs.size();
    for (const QPoint& p : pixels) {
        if (!AddRun(p.y() - origin.y(), p.x() - origin.x(), 1, runs)) {
            runs.resize(kept);
            return false;
        }
    }
    return true;
}

// Non-const bits() detaches the image from copies sharing its pixels, so the pointer kept here
// writes to this image alone.
CPixelWriter::CPixelWriter(QImage& image)
    : bits_(image.bits())
    , stride_(image.bytesPerLine())
    , clip_(image.rect())
{
}

void CPixelWriter::Fill(const PixelRuns& runs, QPoint origin, ColorRef color)
{
    const std::uint32_t pixel = ToRgb32Pixel(color);
    for (const PixelRun& run : runs) {
        const int y = origin.y() + run.y, x = origin.x() + run.x;
        clip_.ForEachPiece(
            y, x, x + run.length, [&](int from, int to) { std::fill(Row(y) + from, Row(y) + to, pixel); });
    }
}

void CPixelWriter::Fill(std::span<const QPoint> pixels, QPoint offset, ColorRef color)
{
    const std::uint32_t pixel = ToRgb32Pixel(color);
    for (const QPoint& p : pixels) {
        const int x = p.x() + offset.x(), y = p.y() + offset.y();
        if (clip_.Contains(x, y))
            Row(y)[x] = pixel;
    }
}

CGlyphScratch::CGlyphScratch()
    : image_(kSize, kSize, QImage::Format_RGB32)
{
    image_.fill(kBlank);
    painter_.begin(&image_);
    // Without antialiasing no edge pixel gets a blended shade, so the scan can take whatever
    // differs from kBlank as covered.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(Qt::white);
}

// Filled through a whole-pixel translation, which leaves the outline's flattening and rounding
// as they are on the device. The area is cleared again for the next outline.
bool CGlyphScratch::AppendFilled(
    const QPainterPath& outline, const QRect& area, QPoint origin, PixelRuns& runs)
{
    if (!painter_.isActive() || area.width() > kSize || area.height() > kSize)
        return false;
    painter_.setTransform(QTransform::fromTranslate(-area.left(), -area.top()));
    painter_.drawPath(outline);
    const size_t kept = runs.size();
    bool fits = true;
    for (int y = 0; y < area.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image_.scanLine(y));
        for (int x = 0; x < area.width();) {
            if (row[x] == kBlank) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < area.width() && row[x] != kBlank)
                ++x;
            // After a failure no more runs are added, but the loop goes on so that the remaining
            // rows are still blanked. With area.left() 100, origin.x() 98 and columns 3 to 5
            // filled, the run is x = 5, length 3.
            fits = fits
                && AddRun(area.top() + y - origin.y(), area.left() + start - origin.x(), x - start, runs);
        }
        std::fill(row, row + area.width(), kBlank);
    }
    if (!fits)
        runs.resize(kept);
    return fits;
}
