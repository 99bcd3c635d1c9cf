// CSymbolDefinition: a named symbol picture in its own unit square (reference point at its
// centre), shared by reference count between its library and its placements. A text child whose
// whole text lies between two '|' is a placeholder: while a substitution text is set, the
// substitution is drawn in its place, shrunk to the placeholder's width.
#pragma once

#include "graphics/graphic_group.h"

#include <string>
#include <string_view>

class CAttributeOverrides;
class CSymbolLibrary;

class CSymbolDefinition : public CGraphicGroup {
public:
    // Substitution texts are cut to this many characters.
    static constexpr size_t kMaxSubstitutionLength = 255;

    CSymbolDefinition(std::string_view name, CSymbolLibrary* owner);
    // The picture and owner copied; count 0 and no substitution.
    CSymbolDefinition(const CSymbolDefinition& other);
    CSymbolDefinition& operator=(const CSymbolDefinition&) = delete;

    CSymbolLibrary* GetOwner() const { return owner_; }
    // Returns the previous owner.
    CSymbolLibrary* SetOwner(CSymbolLibrary* owner);

    int AddRef() { return ++refCount_; }
    // Deletes the definition when the count falls from 1 to 0; returns the new count.
    int Release();
    int GetRefCount() const { return refCount_; }

    // Null when not set.
    const std::string* GetSubstitutionText() const { return substitutionSet_ ? &substitution_ : nullptr; }
    void SetSubstitutionText(std::optional<std::string_view> text);

    using CGraphicGroup::Draw;
    // Draws the children under the override set; the device has set up the placement's mapping.
    void Draw(CGraphicsDevice& device, CAttributeOverrides* overrides, bool clip);
    using CGraphicGroup::HitTest;
    bool HitTest(const CPickRegion& region, FloatPoint position, float scaleX, float scaleY) const;

    // Whether the child is a placeholder text while the substitution is set.
    bool IsPlaceholder(const CGraphicObject& child) const;

private:
    void DrawPlaceholder(
        CGraphicsDevice& device, CGraphicObject& child, CAttributeOverrides* overrides, bool clip);

    CSymbolLibrary* owner_;
    int refCount_ = 0;
    std::string substitution_;
    bool substitutionSet_ = false;
};
