// A font record of the registry: one per face name, weight and italic flag, holding the font's
// metrics at its design size (the em square) and answering widths and glyph outlines in world
// units. Sizes are world units; the scale is size / em height.
#pragma once

#include "graphics/font_description.h"
#include "graphics/glyph_cache.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FontFace;

class CCachedFont {
public:
    // The record of an opened font, its metrics read from it.
    CCachedFont(std::string faceName, int weight, bool italic, std::unique_ptr<FontFace> font);
    ~CCachedFont();
    CCachedFont(const CCachedFont&) = delete;
    CCachedFont& operator=(const CCachedFont&) = delete;

    const std::string& FaceName() const { return faceName_; }
    int Weight() const { return weight_; }
    bool Italic() const { return italic_; }
    int EmHeight() const { return emHeight_; }
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int InternalLeading() const { return internalLeading_; }
    int ExternalLeading() const { return externalLeading_; }
    int AvgCharWidth() const { return avgCharWidth_; }
    int MaxCharWidth() const { return maxCharWidth_; }
    const std::string& StyleName() const { return styleName_; }

    // Names, weight, italic flag and the seven metrics, unscaled.
    void GetDescription(FontDescription& description) const;

    // The character's space before its ink (a), its ink (b) and the space after (c).
    void GetCharWidths(char32_t code, float size, float& a, float& b, float& c);

    // The advance of a UTF-8 string, widened to cover ink that reaches out before the first
    // character or beyond the last; 0 for an empty string.
    float GetStringAdvance(std::string_view text, float size);

    // 0 for a glyph without ink or one that cannot be loaded.
    int GetGlyphContourCount(char32_t code);
    int GetGlyphPointCount(char32_t code);

    // The glyph's closed rings, x scaled by xSize / em height and y by ySize / em height, y up
    // from the baseline; per-contour point counts in contourCounts. Returns the contour count,
    // 0 (and both vectors empty) when the glyph cannot be loaded. Point is any {x, y} of floats.
    template <class Point>
    int GetGlyphOutline(
        char32_t code, float ySize, float xSize, std::vector<Point>& points, std::vector<int>& contourCounts);

    // True when the glyph cache holds the character's outline.
    bool LoadGlyph(char32_t code);

    // The record's glyph slot for the character, loaded; nothing when it cannot be loaded.
    const GlyphSlot* LoadedGlyph(char32_t code);

private:
    friend FontFace* SelectScreenFont(CCachedFont& record);
    friend void ReleaseScreenFont();
    const CharWidthSlot& CharWidthsAtEm(char32_t code);

    std::string faceName_;
    int weight_;
    bool italic_;
    int emHeight_;
    int ascent_;
    int descent_;
    int internalLeading_;
    int externalLeading_;
    int avgCharWidth_;
    int maxCharWidth_;
    std::string styleName_;
    std::unique_ptr<FontFace> screenFont_; // open while the screen context is
};

template <class Point>
int CCachedFont::GetGlyphOutline(
    char32_t code, float ySize, float xSize, std::vector<Point>& points, std::vector<int>& contourCounts)
{
    points.clear();
    contourCounts.clear();
    const GlyphSlot* slot = LoadedGlyph(code);
    if (!slot)
        return 0;
    const float xScale = xSize / static_cast<float>(emHeight_) / 64.0f;
    const float yScale = ySize / static_cast<float>(emHeight_) / 64.0f;
    contourCounts = slot->contourCounts;
    points.reserve(slot->points.size());
    for (const OutlinePoint& p : slot->points)
        points.push_back(Point {static_cast<float>(p.x) * xScale, static_cast<float>(p.y) * yScale});
    return static_cast<int>(contourCounts.size());
}
