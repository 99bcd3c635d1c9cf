// CTextAttributes: the look of text strings (face, weight, italic, height and expansion in world
// units, angle, colour, opaque background, alignment) and its link to the font registry, through
// which text is measured and turned into glyph outlines.
#pragma once

#include "platform/text/utf8.h"

#include "graphics/float_point.h"
#include "graphics/graphic_attributes.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class CCachedFont;
struct FontDescription;

enum HorizontalAlignment : int { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };
enum VerticalAlignment : int {
    kAlignBottom = 0,
    kAlignBaseline = 1,
    kAlignHalf = 2,
    kAlignCap = 3,
    kAlignTop = 4
};

struct VerticalMetrics {
    double ascent = 0;
    double descent = 0;
    double internalLeading = 0;
};

// The face of text attributes made without one.
extern const char* const g_defaultFaceName;
// Face names are cut to this many bytes (at a character boundary).
constexpr size_t kMaxFaceNameBytes = 35;

class CTextAttributes : public CGraphicAttributes {
public:
    CTextAttributes();
    CTextAttributes(std::string_view faceName, int weight, int italic, float height, float expansion,
        float angle, int colorIndex, int opaque, int backgroundColorIndex, int horizontalAlignment,
        int verticalAlignment);
    CTextAttributes(const CTextAttributes& other) = default;

    // Changing the face, weight or italic flag looks the realised font up again.
    virtual void SetFaceName(std::string_view name);
    virtual void SetWeight(int weight);
    virtual void SetItalic(int italic);
    virtual void SetHeight(float height) { height_ = height; }
    virtual void SetExpansion(float expansion) { expansion_ = expansion; }
    virtual void SetAngle(float degrees) { angle_ = degrees; }
    virtual void SetColorIndex(int index) { colorIndex_ = index; }
    virtual void SetOpaque(int opaque) { opaque_ = opaque; }
    virtual void SetBackgroundColorIndex(int index) { backgroundColorIndex_ = index; }
    virtual void SetHorizontalAlignment(int alignment) { horizontalAlignment_ = alignment; }
    virtual void SetVerticalAlignment(int alignment) { verticalAlignment_ = alignment; }

    const std::string& GetFaceName() const { return faceName_; }
    int GetWeight() const { return weight_; }
    int GetItalic() const { return italic_; }
    float GetHeight() const { return height_; }
    float GetExpansion() const { return expansion_; }
    float GetAngle() const { return angle_; }
    int GetColorIndex() const { return colorIndex_; }
    int GetOpaque() const { return opaque_; }
    int GetBackgroundColorIndex() const { return backgroundColorIndex_; }
    int GetHorizontalAlignment() const { return horizontalAlignment_; }
    int GetVerticalAlignment() const { return verticalAlignment_; }
    // Null when the registry has no outline font for the face.
    CCachedFont* GetRealisedFont() const { return font_; }

    // Face names compare ignoring case; the reference count never takes part.
    bool IsEqual(const CTextAttributes& other) const;
    void CopyFrom(const CTextAttributes& other);

    // Metrics of the realised font, scaled to this height unless raw; 0 without a font.
    int GetFontMetrics(FontDescription& out, bool raw) const;
    // Corners bottom-left, bottom-right, top-right, top-left of the string's box at the anchor.
    std::array<FloatPoint, 4> GetTextBox(std::string_view text, FloatPoint anchor) const;
    float GetStringWidth(std::string_view text) const;
    // A, B and C widths of one character (a Unicode code point) at height x expansion.
    void GetCharMetrics(char32_t character, float& a, float& b, float& c) const;
    int GetGlyphPointCount(char32_t character) const;
    int GetGlyphContourCount(char32_t character) const;
    // The glyph's contours in world units (x scaled to height x expansion, y to height), y up
    // from the baseline; points and counts are replaced.
    int GetGlyphOutline(char32_t character, std::vector<FloatPoint>& points, std::vector<int>& counts) const;

    // Ascent, descent and internal leading at this height; false (all 0) without a realised font.
    bool GetScaledVerticalMetrics(VerticalMetrics& out) const;

private:
    void LookUpFont();

    std::string faceName_;
    int weight_ = 400;
    int italic_ = 0;
    float height_ = 1.0f;
    float expansion_ = 1.0f;
    float angle_ = 0.0f;
    int colorIndex_ = 1;
    int opaque_ = 0;
    int backgroundColorIndex_ = 0;
    int horizontalAlignment_ = kAlignLeft;
    int verticalAlignment_ = kAlignBottom;
    CCachedFont* font_ = nullptr;
};
