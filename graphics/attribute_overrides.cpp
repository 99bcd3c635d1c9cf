/*
 * Tracks which drawing attributes were set explicitly on an override object and fills the rest
 * from a primitive. A setter stores the value through its base class and then marks the field's
 * bit in mask_; Merge reads the bits and copies the unmarked fields from the primitive's own
 * attributes. One override object can be merged with many primitives in turn, so Merge has to
 * leave the mask as it is. CAttributeOverrides owns at most one such object per attribute kind and
 * makes it when it is first asked for.
 */
#include "graphics/attribute_overrides.h"

// The bit is marked whatever the value, so a type equal to the default still counts as explicit
// and survives Merge.
void CLineAttributeOverride::SetType(int type)
{
    CLineAttributes::SetType(type);
    mask_ |= kType;
}

void CLineAttributeOverride::SetColorIndex(int index)
{
    CLineAttributes::SetColorIndex(index);
    mask_ |= kColor;
}

// One bit stands for both width and width mode. SetWidthMode marks nothing, so a mode set without
// a width is replaced by the next Merge.
void CLineAttributeOverride::SetWidth(int width)
{
    CLineAttributes::SetWidth(width);
    mask_ |= kWidth;
}

// Calls the base class setters by qualified name because the overriding ones would mark the bits:
// the first primitive's values would then pass for explicit ones and stick for the primitives
// after it. With type and width set the mask is 0x1 | 0x4 = 0x5, and just the colour index is
// taken from own.
void CLineAttributeOverride::Merge(const CLineAttributes& own)
{
    if (!(mask_ & kType))
        CLineAttributes::SetType(own.GetType());
    if (!(mask_ & kColor))
        CLineAttributes::SetColorIndex(own.GetColorIndex());
    // Width and mode are taken as a pair, since the number means nothing without its unit.
    if (!(mask_ & kWidth)) {
        CLineAttributes::SetWidth(own.GetWidth());
        CLineAttributes::SetWidthMode(own.GetWidthMode());
    }
}

void CEdgeAttributeOverride::SetType(int type)
{
    CEdgeAttributes::SetType(type);
    mask_ |= kType;
}

void CEdgeAttributeOverride::SetColorIndex(int index)
{
    CEdgeAttributes::SetColorIndex(index);
    mask_ |= kColor;
}

void CEdgeAttributeOverride::SetWidth(int width)
{
    CEdgeAttributes::SetWidth(width);
    mask_ |= kWidth;
}

// SetVisible(0) marks the bit as well, so Merge keeps that 0 over the primitive's own value.
void CEdgeAttributeOverride::SetVisible(int visible)
{
    CEdgeAttributes::SetVisible(visible);
    mask_ |= kVisible;
}

void CEdgeAttributeOverride::Merge(const CEdgeAttributes& own)
{
    if (!(mask_ & kType))
        CEdgeAttributes::SetType(own.GetType());
    if (!(mask_ & kColor))
        CEdgeAttributes::SetColorIndex(own.GetColorIndex());
    if (!(mask_ & kWidth)) {
        CEdgeAttributes::SetWidth(own.GetWidth());
        CEdgeAttributes::SetWidthMode(own.GetWidthMode());
    }
    if (!(mask_ & kVisible))
        CEdgeAttributes::SetVisible(own.GetVisible());
}

void CFillAttributeOverride::SetInteriorStyle(int style)
{
    CFillAttributes::SetInteriorStyle(style);
    mask_ |= kInteriorStyle;
}

void CFillAttributeOverride::SetColorIndex(int index)
{
    CFillAttributes::SetColorIndex(index);
    mask_ |= kColor;
}

void CFillAttributeOverride::SetHatchIndex(int index)
{
    CFillAttributes::SetHatchIndex(index);
    mask_ |= kHatch;
}

void CFillAttributeOverride::SetOpaque(int opaque)
{
    CFillAttributes::SetOpaque(opaque);
    mask_ |= kOpaque;
}

void CFillAttributeOverride::SetBackgroundColorIndex(int index)
{
    CFillAttributes::SetBackgroundColorIndex(index);
    mask_ |= kBackground;
}

void CFillAttributeOverride::SetHitTestFill(int flag)
{
    CFillAttributes::SetHitTestFill(flag);
    mask_ |= kHitTestFill;
}

// After SetColorIndex(3) and SetOpaque(0) the mask is 0x1 | 0x8 = 0x9, so those two stay and the
// other four fields come from own. The fields are decided separately: an explicit interior style
// can end up beside the primitive's hatch index.
void CFillAttributeOverride::Merge(const CFillAttributes& own)
{
    if (!(mask_ & kInteriorStyle))
        CFillAttributes::SetInteriorStyle(own.GetInteriorStyle());
    if (!(mask_ & kColor))
        CFillAttributes::SetColorIndex(own.GetColorIndex());
    if (!(mask_ & kHatch))
        CFillAttributes::SetHatchIndex(own.GetHatchIndex());
    if (!(mask_ & kOpaque))
        CFillAttributes::SetOpaque(own.GetOpaque());
    if (!(mask_ & kBackground))
        CFillAttributes::SetBackgroundColorIndex(own.GetBackgroundColorIndex());
    if (!(mask_ & kHitTestFill))
        CFillAttributes::SetHitTestFill(own.GetHitTestFill());
}

void CTextAttributeOverride::SetFaceName(std::string_view name)
{
    CTextAttributes::SetFaceName(name);
    mask_ |= kFaceName;
}

void CTextAttributeOverride::SetWeight(int weight)
{
    CTextAttributes::SetWeight(weight);
    mask_ |= kWeight;
}

void CTextAttributeOverride::SetItalic(int italic)
{
    CTextAttributes::SetItalic(italic);
    mask_ |= kItalic;
}

void CTextAttributeOverride::SetHeight(float height)
{
    CTextAttributes::SetHeight(height);
    mask_ |= kHeight;
}

void CTextAttributeOverride::SetExpansion(float expansion)
{
    CTextAttributes::SetExpansion(expansion);
    mask_ |= kExpansion;
}

void CTextAttributeOverride::SetAngle(float degrees)
{
    CTextAttributes::SetAngle(degrees);
    mask_ |= kAngle;
}

void CTextAttributeOverride::SetColorIndex(int index)
{
    CTextAttributes::SetColorIndex(index);
    mask_ |= kColor;
}

void CTextAttributeOverride::SetOpaque(int opaque)
{
    CTextAttributes::SetOpaque(opaque);
    mask_ |= kOpaque;
}

void CTextAttributeOverride::SetBackgroundColorIndex(int index)
{
    CTextAttributes::SetBackgroundColorIndex(index);
    mask_ |= kBackground;
}

void CTextAttributeOverride::SetHorizontalAlignment(int alignment)
{
    CTextAttributes::SetHorizontalAlignment(alignment);
    mask_ |= kHorizontalAlignment;
}

void CTextAttributeOverride::SetVerticalAlignment(int alignment)
{
    CTextAttributes::SetVerticalAlignment(alignment);
    mask_ |= kVerticalAlignment;
}

void CTextAttributeOverride::Merge(const CTextAttributes& own)
{
    // The font is looked up again only when face, weight or italic actually change.
    if (!(mask_ & kFaceName) && GetFaceName() != own.GetFaceName())
        CTextAttributes::SetFaceName(own.GetFaceName());
    if (!(mask_ & kWeight) && GetWeight() != own.GetWeight())
        CTextAttributes::SetWeight(own.GetWeight());
    if (!(mask_ & kItalic) && GetItalic() != own.GetItalic())
        CTextAttributes::SetItalic(own.GetItalic());
    // From here on the fields are copied without a comparison, as they do not select the font.
    if (!(mask_ & kHeight))
        CTextAttributes::SetHeight(own.GetHeight());
    if (!(mask_ & kExpansion))
        CTextAttributes::SetExpansion(own.GetExpansion());
    if (!(mask_ & kAngle))
        CTextAttributes::SetAngle(own.GetAngle());
    if (!(mask_ & kColor))
        CTextAttributes::SetColorIndex(own.GetColorIndex());
    if (!(mask_ & kOpaque))
        CTextAttributes::SetOpaque(own.GetOpaque());
    if (!(mask_ & kBackground))
        CTextAttributes::SetBackgroundColorIndex(own.GetBackgroundColorIndex());
    if (!(mask_ & kHorizontalAlignment))
        CTextAttributes::SetHorizontalAlignment(own.GetHorizontalAlignment());
    if (!(mask_ & kVerticalAlignment))
        CTextAttributes::SetVerticalAlignment(own.GetVerticalAlignment());
}

namespace {

// Copies the object together with its mask, so that a later Merge into one set leaves the other
// unchanged. An absent object stays absent.
template <typename T> std::unique_ptr<T> CloneIfAny(const std::unique_ptr<T>& p)
{
    return p ? std::make_unique<T>(*p) : nullptr;
}

// Nothing resets the pointer afterwards, so the returned reference holds for as long as the owning
// set lives.
template <typename T> T& Made(std::unique_ptr<T>& p)
{
    if (!p)
        p = std::make_unique<T>();
    return *p;
}

} // namespace

// Written out because unique_ptr members cannot be copied by default.
CAttributeOverrides::CAttributeOverrides(const CAttributeOverrides& other)
    : CGraphicAttributes(other)
    , useOwn_(other.useOwn_)
    , line_(CloneIfAny(other.line_))
    , edge_(CloneIfAny(other.edge_))
    , fill_(CloneIfAny(other.fill_))
    , text_(CloneIfAny(other.text_))
{
}

// The override objects and their masks stay untouched, so a caller can switch the set off and
// later put the returned value back. A new set starts at 1, which means explicit values show only
// after the flag is set to 0.
int CAttributeOverrides::SetUseOwnAttributes(int flag)
{
    int previous = useOwn_;
    useOwn_ = flag;
    return previous;
}

// Asking is enough to create the object, even if no field is set afterwards.
CLineAttributeOverride& CAttributeOverrides::GetLineOverride()
{
    return Made(line_);
}

CEdgeAttributeOverride& CAttributeOverrides::GetEdgeOverride()
{
    return Made(edge_);
}

CFillAttributeOverride& CAttributeOverrides::GetFillOverride()
{
    return Made(fill_);
}

CTextAttributeOverride& CAttributeOverrides::GetTextOverride()
{
    return Made(text_);
}
