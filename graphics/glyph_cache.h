// The two direct-mapped caches of the font records: character widths and flattened glyph
// outlines, both at the record's em size. A character selects slot (code mod 256); a slot holds
// one (record, character) pair until the next pair that maps to it.
#pragma once

#include "graphics/glyph_outline.h"

#include <array>
#include <vector>

class CCachedFont;

constexpr size_t kGlyphCacheSlots = 256;

struct CharWidthSlot {
    const CCachedFont* font = nullptr;
    char32_t code = 0;
    int a = 0;
    int b = 0;
    int c = 0;
};

struct GlyphSlot {
    const CCachedFont* font = nullptr;
    char32_t code = 0;
    std::vector<int> contourCounts;
    std::vector<OutlinePoint> points; // all contours, 26.6

    bool Holds(const CCachedFont* f, char32_t c) const { return font == f && font && code == c; }
    void Clear();
};

extern std::array<CharWidthSlot, kGlyphCacheSlots> g_charWidthCache;
extern std::array<GlyphSlot, kGlyphCacheSlots> g_glyphCache;

inline size_t GlyphCacheSlotOf(char32_t code)
{
    return code % kGlyphCacheSlots;
}

// Empties both caches (and frees the outlines).
void ClearGlyphCaches();
