// A TrueType face opened with FreeType and read in its design units (unscaled): the text metrics
// a Windows-style reading gives at the em-square size, ABC widths and native outlines.
#pragma once

#include "platform/fonts/font_locator.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

// The FreeType library instance faces are opened through.
class FontLibrary {
public:
    // Nothing when FreeType cannot start.
    static std::unique_ptr<FontLibrary> Create();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

private:
    friend class FontFace;
    explicit FontLibrary(FT_LibraryRec_* library)
        : library_(library)
    {
    }
    FT_LibraryRec_* library_;
};

// Text metrics in design units. The line height is ascent + descent; the em square is that less
// the internal leading.
struct FontMetrics {
    int unitsPerEm = 0;
    int ascent = 0; // OS/2 winAscent (hhea ascender when there is none)
    int descent = 0; // OS/2 winDescent (minus hhea descender)
    int internalLeading = 0; // ascent + descent - unitsPerEm
    int externalLeading = 0; // what hhea's line gap adds beyond ascent + descent
    int avgCharWidth = 0; // OS/2 xAvgCharWidth
    int maxCharWidth = 0; // hhea advanceWidthMax
    std::string familyName;
    std::string styleName;
};

// Space before the ink, the ink and the space after it; a + b + c is the advance.
struct AbcWidths {
    int a = 0;
    int b = 0;
    int c = 0;
    bool operator==(const AbcWidths&) const = default;
};

class FontFace {
public:
    // Nothing when the file cannot be opened or holds no TrueType outlines.
    static std::unique_ptr<FontFace> Open(FontLibrary& library, const FontFileRef& file);
    // The same from the bytes of a font file, which the face keeps.
    static std::unique_ptr<FontFace> OpenBytes(
        FontLibrary& library, std::vector<uint8_t> bytes, int faceIndex = 0);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FontMetrics& Metrics() const { return metrics_; }

    // The glyph of a Unicode code point; 0 (the missing-character glyph) when the font has none.
    unsigned GlyphIndex(char32_t code) const;

    // Nothing when the glyph cannot be loaded.
    std::optional<AbcWidths> CharWidths(char32_t code) const;

    // The glyph's contours in the native outline form (native_outline.h), in design units,
    // y up from the baseline; empty for a glyph without ink; nothing when it cannot be loaded.
    std::optional<std::vector<uint8_t>> NativeOutline(char32_t code) const;

private:
    explicit FontFace(FT_FaceRec_* face)
        : face_(face)
    {
    }
    static std::unique_ptr<FontFace> Prepare(FT_FaceRec_* face, std::vector<uint8_t> bytes);
    bool LoadUnscaled(char32_t code) const;

    std::vector<uint8_t> bytes_; // the file, for a face opened from memory

    FT_FaceRec_* face_;
    FontMetrics metrics_;
    bool symbolCmap_ = false;
};
