/*
 * Answers character widths, string advances and glyph outlines for one font record. The
 * constructor reads the metrics once; widths and outlines are fetched on demand through
 * SelectScreenFont at the em size and scaled to the requested size later. Both go through global
 * caches whose slots are keyed by record and character, so a reference or pointer into them lasts
 * only until another key claims the slot.
 */
#include "graphics/cached_font.h"

#include "graphics/font_registry.h"
#include "platform/fonts/font_face.h"
#include "platform/text/utf8.h"

CCachedFont::CCachedFont(std::string faceName, int weight, bool italic, std::unique_ptr<FontFace> font)
    : faceName_(std::move(faceName))
    , weight_(weight)
    , italic_(italic)
    , screenFont_(std::move(font))
{
    // Read through the member, because font has been moved from by now; it must not have been
    // null. Ascent 15, descent 4 and internal leading 3 give an em height of 16.
    const FontMetrics& m = screenFont_->Metrics();
    // The text height less the internal leading: the em square.
    emHeight_ = m.ascent + m.descent - m.internalLeading;
    ascent_ = m.ascent;
    descent_ = m.descent;
    internalLeading_ = m.internalLeading;
    externalLeading_ = m.externalLeading;
    avgCharWidth_ = m.avgCharWidth;
    maxCharWidth_ = m.maxCharWidth;
    styleName_ = m.styleName;
}

// Defined here, where FontFace is a complete type, because unique_ptr needs that to delete it.
CCachedFont::~CCachedFont() = default;

void CCachedFont::GetDescription(FontDescription& d) const
{
    SetFontName(d.faceName, faceName_);
    SetFontName(d.styleName, styleName_);
    d.weight = weight_;
    d.italic = italic_ ? 1 : 0;
    d.emHeight = static_cast<float>(emHeight_);
    d.ascent = static_cast<float>(ascent_);
    d.descent = static_cast<float>(descent_);
    d.internalLeading = static_cast<float>(internalLeading_);
    d.externalLeading = static_cast<float>(externalLeading_);
    d.avgCharWidth = static_cast<float>(avgCharWidth_);
    d.maxCharWidth = static_cast<float>(maxCharWidth_);
}

const CharWidthSlot& CCachedFont::CharWidthsAtEm(char32_t code)
{
    CharWidthSlot& slot = g_charWidthCache[GlyphCacheSlotOf(code)];
    if (slot.font == this && slot.code == code)
        return slot;
    AbcWidths widths; // all 0 for a character that cannot be read
    if (FontFace* font = SelectScreenFont(*this))
        widths = font->CharWidths(code).value_or(AbcWidths {});
    // Zeros from a failed read are stored too, so the font is not asked again while the slot keeps
    // this key.
    slot = CharWidthSlot {this, code, widths.a, widths.b, widths.c};
    return slot;
}

void CCachedFont::GetCharWidths(char32_t code, float size, float& a, float& b, float& c)
{
    const CharWidthSlot& slot = CharWidthsAtEm(code);
    const float scale = size / static_cast<float>(emHeight_);
    a = static_cast<float>(slot.a) * scale;
    b = static_cast<float>(slot.b) * scale;
    c = static_cast<float>(slot.c) * scale;
}

// A single character with a = -1, b = 8, c = -2 advances 5; adding back the overhangs 1 and 2
// gives 8, its full ink width.
float CCachedFont::GetStringAdvance(std::string_view text, float size)
{
    float advance = 0;
    float a = 0, b = 0, c = 0;
    for (size_t pos = 0; pos < text.size();) {
        // Taken before NextCharacter moves pos past the character.
        const bool first = pos == 0;
        GetCharWidths(NextCharacter(text, pos), size, a, b, c);
        if (first && a < 0)
            advance -= a;
        advance += a + b + c;
    }
    // c still holds the value of the last character.
    if (!text.empty() && c < 0)
        advance -= c;
    return advance;
}

const GlyphSlot* CCachedFont::LoadedGlyph(char32_t code)
{
    GlyphSlot& slot = g_glyphCache[GlyphCacheSlotOf(code)];
    if (slot.Holds(this, code))
        return &slot;
    // The old glyph goes even if loading fails. A failure is not remembered, so the next call
    // tries again.
    slot.Clear();
    FontFace* font = SelectScreenFont(*this);
    if (!font)
        return nullptr;
    const std::optional<std::vector<uint8_t>> outline = font->NativeOutline(code);
    if (!outline)
        return nullptr;
    const double em = emHeight_;
    ParseGlyphOutline(*outline, em * em * kFlatnessFactor, g_outlineScratch);
    slot.contourCounts = g_outlineScratch.contourCounts;
    slot.points = g_outlineScratch.points;
    // The key is written once the outline is in place, so that a hit finds a filled slot.
    slot.font = this;
    slot.code = code;
    return &slot;
}

bool CCachedFont::LoadGlyph(char32_t code)
{
    return LoadedGlyph(code) != nullptr;
}

int CCachedFont::GetGlyphContourCount(char32_t code)
{
    const GlyphSlot* slot = LoadedGlyph(code);
    return slot ? static_cast<int>(slot->contourCounts.size()) : 0;
}

// A 0 does not tell an inkless glyph from a failed load; LoadGlyph does.
int CCachedFont::GetGlyphPointCount(char32_t code)
{
    const GlyphSlot* slot = LoadedGlyph(code);
    return slot ? static_cast<int>(slot->points.size()) : 0;
}
