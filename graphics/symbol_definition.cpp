/*
 * Draws and picks a symbol's children under a placement, with optional text substitution. Draw
 * sends each child one of three ways: a placeholder text is replaced by the substitution, other
 * primitives are drawn with the overrides, and the remaining objects are drawn plainly. The
 * definition is reference-counted and deletes itself on the last Release.
 */
#include "graphics/symbol_definition.h"

#include "graphics/graphic_primitive.h"
#include "graphics/text_string_primitive.h"

namespace {

// Below this the substitution is not measured against the placeholder.
constexpr float kWidthThreshold = 1e-9f;

// The first n characters (code points) of UTF-8 text.
std::string_view FirstCharacters(std::string_view text, size_t n)
{
    size_t i = 0;
    for (size_t count = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and aren't counted, so the cut never
        // splits one. For "aéb" and n = 2 the loop stops at "b" and keeps three bytes.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == n)
            break;
    }
    return text.substr(0, i);
}

// Restores a text attribute's height however the drawing ends.
class HeightRestorer {
public:
    HeightRestorer(CTextAttributes& attributes)
        : attributes_(attributes)
        , height_(attributes.GetHeight())
    {
    }
    ~HeightRestorer()
    {
        if (changed_)
            attributes_.SetHeight(height_);
    }
    void Shrink(float ratio)
    {
        changed_ = true;
        // Scaled from the saved height, so repeated calls don't add up.
        attributes_.SetHeight(height_ * ratio);
    }

private:
    CTextAttributes& attributes_;
    float height_;
    bool changed_ = false;
};

} // namespace

CSymbolDefinition::CSymbolDefinition(std::string_view name, CSymbolLibrary* owner)
    : CGraphicGroup(name, std::nullopt)
    , owner_(owner)
{
}

// The substitution and the reference count are not taken from the other definition.
CSymbolDefinition::CSymbolDefinition(const CSymbolDefinition& other)
    : CGraphicGroup(other)
    , owner_(other.owner_)
{
}

CSymbolLibrary* CSymbolDefinition::SetOwner(CSymbolLibrary* owner)
{
    CSymbolLibrary* previous = owner_;
    owner_ = owner;
    return previous;
}

int CSymbolDefinition::Release()
{
    if (refCount_ == 0)
        return 0;
    if (--refCount_ == 0) {
        delete this;
        return 0;
    }
    return refCount_;
}

void CSymbolDefinition::SetSubstitutionText(std::optional<std::string_view> text)
{
    // An empty text still counts as set and blanks the placeholders; only no text at all leaves
    // them as drawn.
    substitutionSet_ = text.has_value();
    substitution_ = text ? std::string(FirstCharacters(*text, kMaxSubstitutionLength)) : std::string();
}

bool CSymbolDefinition::IsPlaceholder(const CGraphicObject& child) const
{
    if (!substitutionSet_)
        return false;
    const auto* text = dynamic_cast<const CTextStringPrimitive*>(&child);
    if (!text || !text->GetText())
        return false;
    const std::string& s = *text->GetText();
    return !s.empty() && s.front() == '|' && s.back() == '|';
}

void CSymbolDefinition::Draw(CGraphicsDevice& device, CAttributeOverrides* overrides, bool clip)
{
    for (CGraphicObject& child : Children()) {
        if (IsPlaceholder(child))
            DrawPlaceholder(device, child, overrides, clip);
        else if (auto* primitive = dynamic_cast<CGraphicPrimitive*>(&child))
            primitive->DrawWithOverrides(device, overrides, clip);
        else
            child.Draw(device, clip);
    }
}

void CSymbolDefinition::DrawPlaceholder(
    CGraphicsDevice& device, CGraphicObject& child, CAttributeOverrides* overrides, bool clip)
{
    // The cast relies on IsPlaceholder having checked the type and that there is a text.
    auto& placeholder = static_cast<CTextStringPrimitive&>(child);
    CTextAttributes* attributes = placeholder.GetTextAttributes();
    if (!attributes) {
        // Nothing to measure the substitution with: the placeholder stays as it is.
        placeholder.DrawWithOverrides(device, overrides, clip);
        return;
    }
    CTextStringPrimitive substitute(substitution_, placeholder.GetAnchor());
    substitute.SetTextAttributes(attributes);
    const float wp = attributes->GetStringWidth(*placeholder.GetText());
    const float ws = attributes->GetStringWidth(substitution_);
    // Both widths are measured at the full height. A placeholder 40 wide and a substitution 80
    // wide give 0.5, so a height of 10 becomes 5; a narrower substitution is not enlarged.
    const float ratio = ws > kWidthThreshold ? wp / ws : 1;
    HeightRestorer restorer(*attributes);
    if (ratio < 1)
        restorer.Shrink(ratio);
    substitute.DrawWithOverrides(device, overrides, clip);
}

bool CSymbolDefinition::HitTest(
    const CPickRegion& region, FloatPoint position, float scaleX, float scaleY) const
{
    // Chosen so that x * scaleX + ox equals position.x + (x - 0.5) * scaleX: the definition's
    // centre (0.5, 0.5) falls on the position. Children that aren't primitives are passed over.
    const float ox = position.x - 0.5f * scaleX, oy = position.y - 0.5f * scaleY;
    for (const CGraphicObject& child : Children())
        if (auto* primitive = dynamic_cast<const CGraphicPrimitive*>(&child))
            if (primitive->HitTestTransformed(region, scaleX, scaleY, ox, oy))
                return true;
    return false;
}
