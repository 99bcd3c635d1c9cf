// CAttributeOverrides: a recolouring of a symbol or picture. One lazily made override object per
// attribute kind remembers which of its fields were set explicitly; merging it with a primitive's
// own attributes fills every other field from them. The use-own flag switches the set off.
#pragma once

#include "graphics/edge_attributes.h"
#include "graphics/fill_attributes.h"
#include "graphics/line_attributes.h"
#include "graphics/text_attributes.h"

#include <memory>

class CLineAttributeOverride : public CLineAttributes {
public:
    enum : int { kType = 0x1, kColor = 0x2, kWidth = 0x4 };

    CLineAttributeOverride() = default;
    CLineAttributeOverride(const CLineAttributeOverride&) = default;

    void SetType(int type) override;
    void SetColorIndex(int index) override;
    void SetWidth(int width) override;
    int GetMask() const { return mask_; }
    // Takes every field whose bit is clear from the primitive's own attributes.
    void Merge(const CLineAttributes& own);

private:
    int mask_ = 0;
};

class CEdgeAttributeOverride : public CEdgeAttributes {
public:
    enum : int { kType = 0x1, kColor = 0x2, kWidth = 0x4, kVisible = 0x8 };

    CEdgeAttributeOverride() = default;
    CEdgeAttributeOverride(const CEdgeAttributeOverride&) = default;

    void SetType(int type) override;
    void SetColorIndex(int index) override;
    void SetWidth(int width) override;
    void SetVisible(int visible) override;
    int GetMask() const { return mask_; }
    void Merge(const CEdgeAttributes& own);

private:
    int mask_ = 0;
};

class CFillAttributeOverride : public CFillAttributes {
public:
    // The colour has the low bit although the interior style's setter comes first.
    enum : int {
        kColor = 0x1,
        kInteriorStyle = 0x2,
        kHatch = 0x4,
        kOpaque = 0x8,
        kBackground = 0x10,
        kHitTestFill = 0x20
    };

    CFillAttributeOverride() = default;
    CFillAttributeOverride(const CFillAttributeOverride&) = default;

    void SetInteriorStyle(int style) override;
    void SetColorIndex(int index) override;
    void SetHatchIndex(int index) override;
    void SetOpaque(int opaque) override;
    void SetBackgroundColorIndex(int index) override;
    void SetHitTestFill(int flag) override;
    int GetMask() const { return mask_; }
    void Merge(const CFillAttributes& own);

private:
    int mask_ = 0;
};

class CTextAttributeOverride : public CTextAttributes {
public:
    enum : int {
        kFaceName = 0x1,
        kWeight = 0x2,
        kItalic = 0x4,
        kHeight = 0x8,
        kExpansion = 0x10,
        kAngle = 0x20,
        kColor = 0x40,
        kOpaque = 0x80,
        kBackground = 0x100,
        kHorizontalAlignment = 0x200,
        kVerticalAlignment = 0x400
    };

    CTextAttributeOverride() = default;
    CTextAttributeOverride(const CTextAttributeOverride&) = default;

    void SetFaceName(std::string_view name) override;
    void SetWeight(int weight) override;
    void SetItalic(int italic) override;
    void SetHeight(float height) override;
    void SetExpansion(float expansion) override;
    void SetAngle(float degrees) override;
    void SetColorIndex(int index) override;
    void SetOpaque(int opaque) override;
    void SetBackgroundColorIndex(int index) override;
    void SetHorizontalAlignment(int alignment) override;
    void SetVerticalAlignment(int alignment) override;
    int GetMask() const { return mask_; }
    void Merge(const CTextAttributes& own);

private:
    int mask_ = 0;
};

class CAttributeOverrides : public CGraphicAttributes {
public:
    CAttributeOverrides() = default;
    CAttributeOverrides(const CAttributeOverrides& other);

    // Returns the previous flag. Set, primitives draw with their own attributes.
    int SetUseOwnAttributes(int flag);
    int GetUseOwnAttributes() const { return useOwn_; }

    // Made with mask 0 and the defaults on first use.
    CLineAttributeOverride& GetLineOverride();
    CEdgeAttributeOverride& GetEdgeOverride();
    CFillAttributeOverride& GetFillOverride();
    CTextAttributeOverride& GetTextOverride();

    // The attributes a primitive draws with: its own when there is no set in force, else the
    // override of that kind merged with them (without own attributes, the override as it stands).
    // Drawing therefore changes the override objects.
    template <typename Own> static const Own* Effective(CAttributeOverrides* set, const Own* own)
    {
        if (!set || set->useOwn_ != 0)
            return own;
        auto& override = set->OverrideFor(own);
        if (own)
            override.Merge(*own);
        return &override;
    }

private:
    CLineAttributeOverride& OverrideFor(const CLineAttributes*) { return GetLineOverride(); }
    CEdgeAttributeOverride& OverrideFor(const CEdgeAttributes*) { return GetEdgeOverride(); }
    CFillAttributeOverride& OverrideFor(const CFillAttributes*) { return GetFillOverride(); }
    CTextAttributeOverride& OverrideFor(const CTextAttributes*) { return GetTextOverride(); }

    int useOwn_ = 1;
    std::unique_ptr<CLineAttributeOverride> line_;
    std::unique_ptr<CEdgeAttributeOverride> edge_;
    std::unique_ptr<CFillAttributeOverride> fill_;
    std::unique_ptr<CTextAttributeOverride> text_;
};
