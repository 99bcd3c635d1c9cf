// Font files of arbitrary bytes: whatever FreeType opens, its metrics, widths and outlines read
// without harm, and every outline written in the native form parses back whole into closed rings.
#include "graphics/glyph_outline.h"
#include "platform/fonts/font_face.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<FontLibrary> library = FontLibrary::Create();
    if (!library)
        abort();
    std::unique_ptr<FontFace> face = FontFace::OpenBytes(*library, std::vector<uint8_t>(data, data + size));
    if (!face)
        return 0;
    if (face->Metrics().unitsPerEm <= 0)
        abort();
    for (char32_t code :
        {U'A', U'O', U'g', U'&', U' ', U'\u00E9', U'Q', U'j', U'%', U'\uF041', U'\U0010FFFF'}) {
        face->CharWidths(code);
        const std::optional<std::vector<uint8_t>> outline = face->NativeOutline(code);
        if (!outline)
            continue;
        OutlineScratch scratch;
        if (!ParseGlyphOutline(*outline, 4.0, scratch))
            abort(); // the writer made a record the parser refuses
        size_t at = 0;
        for (int count : scratch.contourCounts) {
            if (count < 1 || scratch.points[at] != scratch.points[at + static_cast<size_t>(count) - 1])
                abort();
            at += static_cast<size_t>(count);
        }
    }
    return 0;
}
