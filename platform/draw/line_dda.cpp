/*
 * Hands a line's pixels to a plain callback, and works out which pixel indices are worth walking
 * for a box by narrowing one index range axis by axis.
 */
#include "platform/draw/line_dda.h"

#include <cmath>

void LineDda(int x0, int y0, int x1, int y1, LineDdaProc proc, void* data)
{
    WalkLinePixels(x0, y0, x1, y1, [&](int x, int y) { proc(x, y, data); });
}

std::pair<std::int64_t, std::int64_t> LinePixelsNear(
    int x0, int y0, int x1, int y1, int left, int top, int right, int bottom)
{
    const std::int64_t n = LinePixelCount(x0, y0, x1, y1);
    if (right < left || bottom < top || n == 0)
        return {0, 0};
    const auto inside = [&](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
    if (inside(x0, y0) && inside(x1, y1))
        return {0, n};
    double lo = 0, hi = double(n);
    // Along each axis the coordinate at pixel i is within a pixel of start + i * delta / n.
    const auto limit = [&](double start, double delta, double min, double max) {
        if (delta == 0) {
            // A coordinate that does not move either rules the whole line out, shown by hi below
            // lo, or sets no limit.
            if (start < min - 1 || start > max + 1)
                hi = -1;
            return;
        }
        // From 0 to 100 with n = 100 and a box of 10..20, t0 is 9 and t1 is 21; widened and
        // rounded below, that gives pixels 8 up to 22, excluded.
        double t0 = (min - 1 - start) * double(n) / delta, t1 = (max + 1 - start) * double(n) / delta;
        if (t0 > t1)
            std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
    };
    limit(x0, double(x1) - x0, left, right);
    limit(y0, double(y1) - y0, top, bottom);
    if (hi < lo)
        return {0, 0};
    return {std::max<std::int64_t>(0, std::int64_t(std::floor(lo)) - 1),
        std::min<std::int64_t>(n, std::int64_t(std::ceil(hi)) + 1)};
}
