/*
 * Carries a symbol's font, colours and alignment between the style's members, the text attributes
 * used for drawing, a versioned record and the fields of a dialog. The read and write methods form
 * pairs that must agree in field order and width. The dialog pair fills a plain record and takes
 * it back, reporting whether the style changed.
 */
#include "mapmodel/symbol_style.h"

#include "graphics/text_attributes.h"
#include "mapmodel/records/record_buffer.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/style_dialog_fields.h"

void CSymbolStyle::ApplyToAttributes(CTextAttributes& text) const
{
    text.SetFaceName(faceName_);
    text.SetWeight(weight_);
    text.SetItalic(italic_);
    text.SetColorIndex(color_);
    // A halo is not an opaque background, so it is passed on as 0; other modes go through
    // unchanged.
    text.SetOpaque(backgroundMode_ == kHalo ? 0 : backgroundMode_);
    text.SetBackgroundColorIndex(backgroundColor_);
    text.SetHeight(size_);
    // Fixed values replace any expansion or angle the attributes object held before.
    text.SetExpansion(1.0f);
    text.SetAngle(0.0f);
    text.SetHorizontalAlignment(horizontalAlignment_);
    text.SetVerticalAlignment(verticalAlignment_);
}

void CSymbolStyle::ReadFromStream(CompoundStream& stream)
{
    ReadRecord(stream, g_recordVersion, [this](CRecordBuffer& b, const CVersionNumber&) {
        ReadFontFields(b);
        horizontalAlignment_ = b.ReadInt(16);
        verticalAlignment_ = b.ReadInt(16);
        std::string low;
        std::string high;
        b.ReadString(low);
        b.ReadString(high);
        SetLowValue(low);
        SetHighValue(high);
    });
}

void CSymbolStyle::WriteToStream(CompoundStream& stream) const
{
    WriteRecord(stream, g_recordVersion, [this](CRecordBuffer& b) {
        WriteFontFields(b);
        b.WriteInt(horizontalAlignment_, 16);
        b.WriteInt(verticalAlignment_, 16);
        WriteValues(b, false);
    });
}

void CSymbolStyle::ReadFontFields(CRecordBuffer& b)
{
    // Fields are read by position: one moved or resized here but not in WriteFontFields would
    // shift those after it.
    b.ReadString(faceName_);
    weight_ = b.ReadInt(16);
    // Any non-zero byte becomes 1.
    italic_ = b.ReadByte() ? 1 : 0;
    size_ = static_cast<float>(b.ReadReal(32));
    color_ = b.ReadInt(16);
    backgroundMode_ = b.ReadInt(16);
    backgroundColor_ = b.ReadInt(16);
}

void CSymbolStyle::WriteFontFields(CRecordBuffer& b) const
{
    b.WriteString(faceName_);
    b.WriteInt(weight_, 16);
    b.WriteByte(italic_);
    b.WriteReal(size_, 32);
    b.WriteInt(color_, 16);
    b.WriteInt(backgroundMode_, 16);
    b.WriteInt(backgroundColor_, 16);
}

void CSymbolStyle::FillDialogFields(
    SymbolStyleDialogFields& f, const CClassification& classification, IFeatureLayer* layer) const
{
    f.color = color_;
    f.horizontalAlignment = horizontalAlignment_;
    f.verticalAlignment = verticalAlignment_;
    f.backgroundMode = backgroundMode_;
    f.backgroundColor = backgroundColor_;
    f.size = size_;
    // Not a member of the style: it is worked out for the dialog, and TakeDialogFields does not
    // read it back.
    f.sizeFactor = ItemDialogSizeFactor(&classification, layer);
    f.faceName = faceName_;
    f.weight = weight_;
    f.italic = italic_ != 0;
}

bool CSymbolStyle::TakeDialogFields(const SymbolStyleDialogFields& f)
{
    // Narrowed before the comparison. A typed 2.3 as a double differs from the stored float 2.3,
    // so comparing in double would report a change each time.
    const float size = static_cast<float>(f.size);
    if (f.color == color_ && f.horizontalAlignment == horizontalAlignment_
        && f.verticalAlignment == verticalAlignment_ && f.backgroundMode == backgroundMode_
        && f.backgroundColor == backgroundColor_ && size == size_ && f.faceName == faceName_
        && f.weight == weight_ && f.italic == (italic_ != 0))
        return false;
    color_ = f.color;
    horizontalAlignment_ = f.horizontalAlignment;
    verticalAlignment_ = f.verticalAlignment;
    backgroundMode_ = f.backgroundMode;
    backgroundColor_ = f.backgroundColor;
    size_ = size;
    faceName_ = f.faceName;
    weight_ = f.weight;
    italic_ = f.italic ? 1 : 0;
    return true;
}
