/*
 * Turns decoded CGM elements into the current line, edge, fill and text attributes. The reader
 * first decodes an element into its state; Control or Attribute then picks the value by element
 * id, converts it to the program's numbering and units and stores it, while Escape takes its value
 * from a private record. Colours and edge visibility are also written to the override set if there
 * is one; its interior style and use-own flag come from escapes. Elements take effect in order of
 * arrival, so a character height is worked out with the text font in force at that moment.
 */
#include "graphics/cgm/cgm_attribute_decoder.h"

#include "graphics/cgm/cgm_elements.h"
#include "graphics/cgm/cgm_private_records.h"
#include "graphics/cgm/cgm_reader.h"
#include "graphics/cgm/symbol_library_format.h"
#include "graphics/line_types.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Rounded to nearest, so that a width written and read again stays the same.
int LengthWidth(double value, double millimetresPerVdc)
{
    const double width = value * millimetresPerVdc / kCgmWidthUnitMm;
    // A width that is not finite or reaches 1e9 becomes 0; anything smaller fits an int after
    // rounding.
    return std::isfinite(width) && std::fabs(width) < 1e9 ? int(std::lround(width)) : 0;
}

// Scaled widths are pixels as written.
constexpr int kMaxScaledWidth = 1 << 20;

// Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. The clamp to 1048576 either
// way comes before the cast, because converting a double outside the int range is undefined.
int ScaledWidth(double value)
{
    const double width = std::trunc(value);
    return std::isfinite(width) ? int(std::clamp(width, double(-kMaxScaledWidth), double(kMaxScaledWidth)))
                                : 0;
}

// CGM 0 hollow, 1 solid, 2 pattern, 3 hatch; anything else hollow.
int InteriorStyleOf(int cgmStyle)
{
    switch (cgmStyle) {
    case 1:
        return kInteriorSolid;
    case 2:
        return kInteriorPattern;
    case 3:
        return kInteriorHatch;
    default:
        return kInteriorHollow;
    }
}

// CGM 1 left, 2 centre, 3 right; normal and continuous are left.
int HorizontalAlignmentOf(int cgm)
{
    // Shifts 1, 2, 3 to 0, 1, 2, which relies on the alignment constants running in the same order
    // from 0.
    return cgm >= 1 && cgm <= 3 ? cgm - 1 : kAlignLeft;
}

int HatchIndexOf(int cgm)
{
    return cgm >= 1 && cgm <= 6 ? cgm : 1;
}

} // namespace

CCgmAttributeDecoder::CCgmAttributeDecoder(const CgmAttributePolicy& policy,
    std::unique_ptr<CLineAttributes> line, std::unique_ptr<CEdgeAttributes> edge,
    std::unique_ptr<CFillAttributes> fill, std::unique_ptr<CTextAttributes> text,
    std::unique_ptr<CAttributeOverrides> overrides)
    : policy_(policy)
    , line_(std::move(line))
    , edge_(std::move(edge))
    , fill_(std::move(fill))
    , text_(std::move(text))
{
    // The optional stays empty for a null pointer, so the other methods need to test only
    // overrides_.
    if (overrides)
        overrides_.emplace(std::move(overrides));
}

void CCgmAttributeDecoder::Control(const CCgmReader& reader, int id)
{
    const CgmReaderState& s = reader.State();
    // With indexed colours the red component carries the index; a direct colour has none to store.
    if (id == kCgmAuxiliaryColor && s.colorSelectionMode == 0) {
        const int index = int(s.auxiliaryColor.red);
        fill_.Edit().SetBackgroundColorIndex(index);
        text_.Edit().SetBackgroundColorIndex(index);
    } else if (id == kCgmTransparency) {
        // Only the value 1 makes the background transparent; any other counts as opaque.
        const int opaque = s.transparency == 1 ? 0 : 1;
        fill_.Edit().SetOpaque(opaque);
        text_.Edit().SetOpaque(opaque);
    }
}

void CCgmAttributeDecoder::Attribute(const CCgmReader& reader, int id)
{
    const CgmReaderState& s = reader.State();
    const bool indexed = s.colorSelectionMode == 0; // direct colours leave the indexes alone
    switch (id) {
    case kCgmLineType:
        line_.Edit().SetType(LineTypeOf(s.lineType));
        break;
    case kCgmEdgeType:
        edge_.Edit().SetType(LineTypeOf(s.edgeType));
        break;
    case kCgmLineWidth:
        SetWidth(line_.Edit(), s.lineWidth, s.lineWidthMode, s);
        break;
    case kCgmEdgeWidth:
        SetWidth(edge_.Edit(), s.edgeWidth, s.edgeWidthMode, s);
        break;
    case kCgmLineColor:
        if (indexed)
            SetColorIndex(line_, &CAttributeOverrides::GetLineOverride, int(s.lineColor.red));
        break;
    case kCgmEdgeColor:
        if (indexed)
            SetColorIndex(edge_, &CAttributeOverrides::GetEdgeOverride, int(s.edgeColor.red));
        break;
    case kCgmFillColor:
        if (indexed)
            SetColorIndex(fill_, &CAttributeOverrides::GetFillOverride, int(s.fillColor.red));
        break;
    case kCgmTextColor:
        if (indexed)
            SetColorIndex(text_, &CAttributeOverrides::GetTextOverride, int(s.textColor.red));
        break;
    case kCgmEdgeVisibility:
        edge_.Edit().SetVisible(s.edgeVisibility);
        // Mirrored so that the override's visible bit is marked and Merge keeps this value over a
        // placed primitive's own.
        if (overrides_)
            overrides_->Edit().GetEdgeOverride().SetVisible(s.edgeVisibility);
        break;
    case kCgmInteriorStyle:
        fill_.Edit().SetInteriorStyle(InteriorStyleOf(s.interiorStyle));
        break;
    case kCgmHatchIndex:
        fill_.Edit().SetHatchIndex(HatchIndexOf(s.hatchIndex));
        break;
    case kCgmTextFontIndex:
        SetFontIndex(reader, s.textFontIndex);
        break;
    case kCgmCharacterExpansionFactor:
        // Tested after narrowing, since a finite double such as 1e39 is beyond the range of float.
        // A rejected value leaves the expansion as it was.
        if (policy_.takesExpansion && std::isfinite(float(s.characterExpansion)))
            text_.Edit().SetExpansion(float(s.characterExpansion));
        break;
    case kCgmCharacterHeight:
        SetCharacterHeight(s.characterHeight);
        break;
    // Elements 2 and 3 are the x and y of the base vector: (1, 0) gives 0 degrees and (0, 1) gives
    // 90. A NaN component leaves the angle unchanged.
    case kCgmCharacterOrientation: {
        // The angle of the base vector; the up vector is not used.
        const double radians = std::atan2(s.characterOrientation[3], s.characterOrientation[2]);
        if (std::isfinite(radians))
            text_.Edit().SetAngle(float(radians * 180.0 / std::numbers::pi));
        break;
    }
    case kCgmTextAlignment: {
        CTextAttributes& text = text_.Edit();
        text.SetHorizontalAlignment(HorizontalAlignmentOf(s.horizontalAlignment));
        text.SetVerticalAlignment(VerticalAlignmentOf(s.verticalAlignment));
        break;
    }
    default:
        break;
    }
}

void CCgmAttributeDecoder::Escape(const CgmEscapeRecord& record)
{
    switch (record.kind) {
    case CgmEscapeKind::kWeight:
        text_.Edit().SetWeight(record.value);
        break;
    case CgmEscapeKind::kItalic:
        text_.Edit().SetItalic(record.value);
        break;
    case CgmEscapeKind::kUseOwn:
        if (overrides_)
            overrides_->Edit().SetUseOwnAttributes(record.value);
        break;
    case CgmEscapeKind::kInteriorStyle:
        if (overrides_) {
            // The record holds the program's own style number, not the CGM one, so it is
            // range-checked instead of going through InteriorStyleOf.
            const bool known = record.value >= kInteriorHollow && record.value <= kInteriorPattern;
            overrides_->Edit().GetFillOverride().SetInteriorStyle(known ? record.value : kInteriorHollow);
        }
        break;
    case CgmEscapeKind::kLibrary:
        break;
    }
}

// CGM types 1 to 5 become 0 to 4. With firstOwnLineType at 5, -7 becomes 7, while -4, 0 and 6 fall
// back to 0, the solid line.
int CCgmAttributeDecoder::LineTypeOf(int cgmType) const
{
    if (cgmType >= 1 && cgmType <= 5)
        return cgmType - 1;
    // Compared before negating: the smallest int has no negation.
    return cgmType <= -policy_.firstOwnLineType && cgmType > -kLineTypeCount ? -cgmType : 0;
}

// Serves lines and edges alike. Under kSymbolScale the width mode is ignored and the value is read
// as a length. Both branches set the mode along with the width, so that a mode left by an earlier
// element cannot change the meaning of the new number.
void CCgmAttributeDecoder::SetWidth(
    CLineAttributes& attributes, double value, int widthMode, const CgmReaderState& state) const
{
    const bool byMode = policy_.widths == CgmAttributePolicy::Widths::kByWidthMode;
    if (byMode && widthMode != 0) {
        attributes.SetWidth(ScaledWidth(value));
        attributes.SetWidthMode(kWidthPixels);
        return;
    }
    // Abstract pictures have a metric factor of 1; symbols take them at their own scale, so that
    // their widths do not grow to metres.
    const double millimetresPerVdc
        = !byMode && state.scalingMode == 0 ? kSymbolAbstractMillimetresPerVdc : state.metricScaleFactor;
    // For an abstract symbol, 100 VDC units come to about 0.78 mm (100 * 254 / 32767); a factor of
    // 1 would make them 100 mm.
    attributes.SetWidth(LengthWidth(value, millimetresPerVdc));
    attributes.SetWidthMode(kWidthLength);
}

// The member pointer names the getter of the matching override, which makes that object on first
// use. Its setter marks the colour bit, so Merge prefers this index to a primitive's own.
template <typename T, typename Override>
void CCgmAttributeDecoder::SetColorIndex(
    CurrentAttributes<T>& own, Override& (CAttributeOverrides::*part)(), int index)
{
    own.Edit().SetColorIndex(index);
    if (overrides_)
        (overrides_->Edit().*part)().SetColorIndex(index);
}

// CGM 1 top, 2 cap, 3 half, 4 base; bottom and continuous are bottom.
int CCgmAttributeDecoder::VerticalAlignmentOf(int cgm) const
{
    switch (cgm) {
    case 0:
        return policy_.normalVerticalAlignment;
    case 1:
        return kAlignTop;
    case 2:
        return kAlignCap;
    case 3:
        return kAlignHalf;
    case 4:
        return kAlignBaseline;
    default:
        return kAlignBottom;
    }
}

// CGM counts fonts from 1 and the list from 0, so index 1 selects entry 0. An index outside the
// list takes the fallback face, or changes nothing if none was given.
void CCgmAttributeDecoder::SetFontIndex(const CCgmReader& reader, int index)
{
    const CNameList& fonts = reader.FontList();
    if (index >= 1 && index <= fonts.GetCount())
        text_.Edit().SetFaceName(fonts.GetAt(index - 1).name);
    else if (fallbackFace_)
        text_.Edit().SetFaceName(*fallbackFace_);
}

// With ascent 15, internal leading 3 and descent 4, a height of 12 grows by 12 * 4 / 12 to 16.
// Without metrics, or with no ascent above the leading to divide by, the height is only scaled.
// The scale is applied here, so SetHeightScale must come before the elements it is meant for.
void CCgmAttributeDecoder::SetCharacterHeight(double height)
{
    VerticalMetrics m;
    if (policy_.heightForDescent && text_.Get()->GetScaledVerticalMetrics(m)
        && m.ascent - m.internalLeading > 0)
        height += height * m.descent / (m.ascent - m.internalLeading);
    height *= heightScale_;
    if (std::isfinite(float(height)))
        text_.Edit().SetHeight(float(height));
}
