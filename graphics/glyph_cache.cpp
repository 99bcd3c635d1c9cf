/*
 * Defines the storage of both glyph caches and empties them; clearing a slot's font makes its
 * Holds fail.
 */
#include "graphics/glyph_cache.h"

std::array<CharWidthSlot, kGlyphCacheSlots> g_charWidthCache;
std::array<GlyphSlot, kGlyphCacheSlots> g_glyphCache;

void GlyphSlot::Clear()
{
    font = nullptr;
    code = 0;
    contourCounts = {};
    points = {};
}

void ClearGlyphCaches()
{
    g_charWidthCache.fill(CharWidthSlot {});
    for (GlyphSlot& slot : g_glyphCache)
        slot.Clear();
}
