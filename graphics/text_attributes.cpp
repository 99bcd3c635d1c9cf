/*
 * Describes how text looks and measures it through a font found in the registry by face, weight
 * and italic flag. The font pointer is derived state: construction and the setters of those three
 * values look it up again, while height, expansion and angle are applied at each measurement and
 * need no lookup. Vertical sizes scale with height, and string and character widths with height
 * times expansion. Without a font, measurements give zeros and the text box shrinks to its anchor.
 */
#include "graphics/text_attributes.h"

#include "graphics/font_registry.h"

#include <cmath>
#include <numbers>

const char* const g_defaultFaceName = "Arial";

namespace {

std::string_view CutFaceName(std::string_view name)
{
    return Utf8Prefix(name, kMaxFaceNameBytes);
}

} // namespace

CTextAttributes::CTextAttributes()
    : faceName_(g_defaultFaceName)
{
    LookUpFont();
}

CTextAttributes::CTextAttributes(std::string_view faceName, int weight, int italic, float height,
    float expansion, float angle, int colorIndex, int opaque, int backgroundColorIndex,
    int horizontalAlignment, int verticalAlignment)
    : faceName_(CutFaceName(faceName))
    , weight_(weight)
    , italic_(italic)
    , height_(height)
    , expansion_(expansion)
    , angle_(angle)
    , colorIndex_(colorIndex)
    , opaque_(opaque)
    , backgroundColorIndex_(backgroundColorIndex)
    , horizontalAlignment_(horizontalAlignment)
    , verticalAlignment_(verticalAlignment)
{
    LookUpFont();
}

void CTextAttributes::SetFaceName(std::string_view name)
{
    faceName_ = CutFaceName(name);
    LookUpFont();
}

void CTextAttributes::SetWeight(int weight)
{
    weight_ = weight;
    LookUpFont();
}

void CTextAttributes::SetItalic(int italic)
{
    italic_ = italic;
    LookUpFont();
}

// The font is left out because it follows from the face, weight and italic flag. Floats must match
// exactly, and italic values 1 and 2 differ here although both look up an italic font.
bool CTextAttributes::IsEqual(const CTextAttributes& other) const
{
    return weight_ == other.weight_ && italic_ == other.italic_ && height_ == other.height_
        && expansion_ == other.expansion_ && angle_ == other.angle_ && colorIndex_ == other.colorIndex_
        && opaque_ == other.opaque_ && backgroundColorIndex_ == other.backgroundColorIndex_
        && horizontalAlignment_ == other.horizontalAlignment_
        && verticalAlignment_ == other.verticalAlignment_ && EqualIgnoringCase(faceName_, other.faceName_);
}

void CTextAttributes::CopyFrom(const CTextAttributes& other)
{
    faceName_ = other.faceName_;
    weight_ = other.weight_;
    italic_ = other.italic_;
    height_ = other.height_;
    expansion_ = other.expansion_;
    angle_ = other.angle_;
    colorIndex_ = other.colorIndex_;
    opaque_ = other.opaque_;
    backgroundColorIndex_ = other.backgroundColorIndex_;
    horizontalAlignment_ = other.horizontalAlignment_;
    verticalAlignment_ = other.verticalAlignment_;
    // Face, weight and italic now match the other set, so its font is taken over without a lookup.
    font_ = other.font_;
}

std::array<FloatPoint, 4> CTextAttributes::GetTextBox(std::string_view text, FloatPoint anchor) const
{
    std::array<FloatPoint, 4> box {anchor, anchor, anchor, anchor};
    VerticalMetrics m;
    if (text.empty() || !GetScaledVerticalMetrics(m))
        return box;
    const double ascent = m.ascent, descent = m.descent, leading = m.internalLeading;
    // The text runs along (c, s) and its up direction is (-s, c); the steps below move along these
    // two axes, so one calculation serves every angle.
    double radians = angle_ * std::numbers::pi / 180, c = std::cos(radians), s = std::sin(radians);
    double k;
    // k is the distance from the box's bottom edge up to the anchor. With ascent 8, descent 2 and
    // leading 1 it is 0 for bottom, 2 for baseline, 5.5 for half, 9 for cap and 10 for top;
    // unknown values count as top.
    switch (verticalAlignment_) {
    case kAlignBottom:
        k = 0;
        break;
    case kAlignBaseline:
        k = descent;
        break;
    case kAlignHalf:
        k = descent + (ascent - leading) / 2;
        break;
    case kAlignCap:
        k = descent + ascent - leading;
        break;
    default:
        k = descent + ascent;
        break;
    }
    // Steps down from the anchor by k to reach the bottom edge: at angle 0 only y falls, at 90
    // degrees only x grows.
    double x = anchor.x + k * s, y = anchor.y - k * c;
    double w = GetStringWidth(text);
    // Centre and right move the start back along the text direction by half or all of the width;
    // other values leave the anchor at the left end.
    if (horizontalAlignment_ == kAlignCentre) {
        x -= w / 2 * c;
        y -= w / 2 * s;
    } else if (horizontalAlignment_ == kAlignRight) {
        x -= w * c;
        y -= w * s;
    }
    double h = descent + ascent;
    double rx = x + w * c, ry = y + w * s;
    box[0] = {float(x), float(y)};
    box[1] = {float(rx), float(ry)};
    box[2] = {float(rx - h * s), float(ry + h * c)};
    box[3] = {float(x - h * s), float(y + h * c)};
    return box;
}

void CTextAttributes::LookUpFont()
{
    font_ = FindOrCreateFont(faceName_, weight_, italic_ != 0);
}

bool CTextAttributes::GetScaledVerticalMetrics(VerticalMetrics& out) const
{
    out = {};
    if (!font_ || font_->EmHeight() <= 0)
        return false;
    // Font units become world units: with an em height of 1000 and a height of 5, an ascent of 800
    // gives 4. The check above keeps the division from meeting zero.
    const double k = double(height_) / font_->EmHeight();
    out.ascent = font_->Ascent() * k;
    out.descent = font_->Descent() * k;
    out.internalLeading = font_->InternalLeading() * k;
    return true;
}

int CTextAttributes::GetFontMetrics(FontDescription& out, bool raw) const
{
    if (!font_)
        return 0;
    font_->GetDescription(out);
    if (!raw && out.emHeight != 0) {
        // The factor has to be taken before emHeight is overwritten. Expansion plays no part, so
        // the two character widths here are scaled by height alone.
        const float k = height_ / out.emHeight;
        out.emHeight = height_;
        for (float* m : {&out.ascent, &out.descent, &out.internalLeading, &out.externalLeading,
                 &out.avgCharWidth, &out.maxCharWidth})
            *m *= k;
    }
    return 1;
}

float CTextAttributes::GetStringWidth(std::string_view text) const
{
    return font_ ? font_->GetStringAdvance(text, height_ * expansion_) : 0;
}

void CTextAttributes::GetCharMetrics(char32_t character, float& a, float& b, float& c) const
{
    a = b = c = 0;
    if (font_)
        font_->GetCharWidths(character, height_ * expansion_, a, b, c);
}

int CTextAttributes::GetGlyphPointCount(char32_t character) const
{
    return font_ ? font_->GetGlyphPointCount(character) : 0;
}

int CTextAttributes::GetGlyphContourCount(char32_t character) const
{
    return font_ ? font_->GetGlyphContourCount(character) : 0;
}

int CTextAttributes::GetGlyphOutline(
    char32_t character, std::vector<FloatPoint>& points, std::vector<int>& counts) const
{
    // Cleared first, so the caller gets empty arrays rather than an earlier glyph when there is no
    // font.
    points.clear();
    counts.clear();
    return font_ ? font_->GetGlyphOutline(character, height_, height_ * expansion_, points, counts) : 0;
}
