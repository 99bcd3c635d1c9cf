// The pixels of a line, one at a time: the walk behind thin lines and the program's own dash
// patterns. From (x0, y0) included to (x1, y1) excluded, 8-connected, max(|dx|, |dy|) pixels;
// pixel i steps the major axis i times and sits on the minor axis at the ideal line rounded half
// towards the end point.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

using LineDdaProc = void (*)(int x, int y, void* data);

// Calls proc(x, y, data) for every pixel of the line.
void LineDda(int x0, int y0, int x1, int y1, LineDdaProc proc, void* data);

// The number of pixels of the line: max(|dx|, |dy|).
inline std::int64_t LinePixelCount(int x0, int y0, int x1, int y1)
{
    const std::int64_t dx = std::int64_t(x1) - x0, dy = std::int64_t(y1) - y0;
    return std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
}

// The pixels [first, last) of the line that may fall in the box left..right, top..bottom
// (inclusive), with a pixel to spare at either end; (0, 0) when none can. Walks of lines that
// reach far outside what is shown visit only these.
std::pair<std::int64_t, std::int64_t> LinePixelsNear(
    int x0, int y0, int x1, int y1, int left, int top, int right, int bottom);

// Pixels first to last - 1 of the line (clamped to the line) with any callable taking (int x,
// int y); the walk starts at first without visiting the pixels before it.
template <typename Visit>
void WalkLinePixelRange(int x0, int y0, int x1, int y1, std::int64_t first, std::int64_t last, Visit&& visit)
{
    const std::int64_t dx = std::int64_t(x1) - x0;
    const std::int64_t dy = std::int64_t(y1) - y0;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const std::int64_t major = xMajor ? adx : ady;
    const std::int64_t minor = xMajor ? ady : adx;
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, major);
    if (first >= last)
        return;
    // Pixel i sits at minor offset floor((2 i minor + major) / (2 major)); err keeps
    // 2 i minor + major - 2 major offset, which stays in [0, 2 major).
    const __int128 scaled = __int128(2) * first * minor + major;
    const std::int64_t offset = static_cast<std::int64_t>(scaled / (2 * major));
    std::int64_t err = static_cast<std::int64_t>(scaled - __int128(2) * major * offset);
    std::int64_t x = x0 + (xMajor ? majorStep * first : minorStep * offset);
    std::int64_t y = y0 + (xMajor ? minorStep * offset : majorStep * first);
    for (std::int64_t i = first; i < last; ++i) {
        visit(static_cast<int>(x), static_cast<int>(y));
        if (xMajor)
            x += majorStep;
        else
            y += majorStep;
        err += 2 * minor;
        if (err >= 2 * major) {
            err -= 2 * major;
            if (xMajor)
                y += minorStep;
            else
                x += minorStep;
        }
    }
}

template <typename Visit> void WalkLinePixels(int x0, int y0, int x1, int y1, Visit&& visit)
{
    WalkLinePixelRange(x0, y0, x1, y1, 0, LinePixelCount(x0, y0, x1, y1), visit);
}
