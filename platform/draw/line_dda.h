// The pixels of a line, one at a time: the walk behind the program's own dash patterns.
// From (x0, y0) included to (x1, y1) excluded, 8-connected, max(|dx|, |dy|) pixels; each
// pixel steps the major axis by one and the minor axis to the ideal line rounded half towards
// the end point.
#pragma once

#include <cstdint>

using LineDdaProc = void (*)(int x, int y, void* data);

// Calls proc(x, y, data) for every pixel of the line.
void LineDda(int x0, int y0, int x1, int y1, LineDdaProc proc, void* data);

// The same walk with any callable taking (int x, int y).
template <typename Visit>
void WalkLinePixels(int x0, int y0, int x1, int y1, Visit&& visit)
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
    // Pixel i sits at minor offset floor(i * minor / major + 1/2); err tracks
    // 2 * i * minor + major - 2 * major * offset, which stays in [0, 2 * major).
    std::int64_t err = major;
    std::int64_t x = x0;
    std::int64_t y = y0;
    for (std::int64_t i = 0; i < major; ++i) {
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
