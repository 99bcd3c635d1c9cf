// The glyph outline parser on arbitrary bytes, with a tolerance (any double, NaN and infinities
// included) taken from the first eight: every ring it keeps is closed and counted.
#include "graphics/glyph_outline.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    double tolerance = 0.25;
    if (size >= sizeof tolerance) {
        std::memcpy(&tolerance, data, sizeof tolerance);
        data += sizeof tolerance;
        size -= sizeof tolerance;
    }
    OutlineScratch scratch;
    ParseGlyphOutline({data, size}, tolerance, scratch);
    size_t at = 0;
    for (int count : scratch.contourCounts) {
        if (count < 1 || at + static_cast<size_t>(count) > scratch.points.size())
            abort();
        if (scratch.points[at] != scratch.points[at + static_cast<size_t>(count) - 1])
            abort(); // not closed
        at += static_cast<size_t>(count);
    }
    if (at != scratch.points.size())
        abort();
    return 0;
}
