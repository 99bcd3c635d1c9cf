#include "platform/draw/pixel_runs.h"

#include <algorithm>
#include <limits>

namespace {

bool FitsARun(int v)
{
    return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

bool AddRun(int y, int x, int length, PixelRuns& runs)
{
    if (!FitsARun(y) || !FitsARun(x) || !FitsARun(x + length))
        return false;
    runs.push_back({std::int16_t(y), std::int16_t(x), std::int16_t(length)});
    return true;
}

} // namespace

bool AppendRunsOf(const QImage& mask, QPoint topLeft, QPoint origin, PixelRuns& runs)
{
    const size_t kept = runs.size();
    const QImage pixels = mask.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width();) {
            if ((row[x] & 0xFFFFFF) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < pixels.width() && (row[x] & 0xFFFFFF) != 0)
                ++x;
            if (!AddRun(topLeft.y() + y - origin.y(), topLeft.x() + start - origin.x(), x - start, runs)) {
                runs.resize(kept);
                return false;
            }
        }
    }
    return true;
}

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
