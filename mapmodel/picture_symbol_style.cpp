/*
 * Carries a picture symbol's values between the item and the attribute overrides, the stored
 * record and the style dialog. Reading and writing have to go through the same fields in the same
 * order and widths, and taking the dialog fields has to mirror filling them, including the
 * reversed sense of the colour flag.
 */
#include "mapmodel/picture_symbol_style.h"

#include "graphics/attribute_overrides.h"
#include "mapmodel/records/record_buffer.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/style_dialog_fields.h"

void CPictureSymbolStyle::ApplyToOverrides(CAttributeOverrides& overrides) const
{
    overrides.SetUseOwnAttributes(keepOwnColors_);
    if (keepOwnColors_)
        return;
    overrides.GetLineOverride().SetColorIndex(lineColor_);
    overrides.GetFillOverride().SetColorIndex(fillColor_);
    overrides.GetEdgeOverride().SetColorIndex(edgeColor_);
    overrides.GetTextOverride().SetColorIndex(textColor_);
}

void CPictureSymbolStyle::ReadFromStream(CompoundStream& stream)
{
    // The colours are stored as text, line, edge, fill, unlike their order in the overrides and
    // the dialog. All have the same width, so a swap would go unnoticed and mix up the colours of
    // stored maps.
    ReadRecord(stream, g_styleItemVersion, [this](CRecordBuffer& b, const CVersionNumber& version) {
        b.ReadString(pictureName_);
        size_ = static_cast<float>(b.ReadReal(32));
        // Any non-zero byte becomes 1, because TakeDialogFields compares the flag with exactly 0
        // or 1.
        keepOwnColors_ = b.ReadByte() ? 1 : 0;
        textColor_ = b.ReadInt(16);
        lineColor_ = b.ReadInt(16);
        edgeColor_ = b.ReadInt(16);
        fillColor_ = b.ReadInt(16);
        ReadValues(b, version);
    });
}

void CPictureSymbolStyle::WriteToStream(CompoundStream& stream) const
{
    WriteRecord(stream, g_styleItemVersion, [this](CRecordBuffer& b) {
        b.WriteString(pictureName_);
        b.WriteReal(size_, 32);
        b.WriteByte(keepOwnColors_);
        b.WriteInt(textColor_, 16);
        b.WriteInt(lineColor_, 16);
        b.WriteInt(edgeColor_, 16);
        b.WriteInt(fillColor_, 16);
        WriteValues(b, true);
    });
}

void CPictureSymbolStyle::FillDialogFields(
    PictureSymbolStyleDialogFields& f, const CClassification* classification, IFeatureLayer* layer) const
{
    f.lineColor = lineColor_;
    f.fillColor = fillColor_;
    f.edgeColor = edgeColor_;
    f.textColor = textColor_;
    // The dialog's flag says to apply the four colours, the opposite of keepOwnColors_: 1 gives
    // false, 0 gives true.
    f.applyColors = keepOwnColors_ == 0;
    f.pictureName = pictureName_;
    f.layer = layer;
    f.size = size_;
    f.sizeFactor = ItemDialogSizeFactor(classification, layer);
    f.values = ValueFields(classification);
}

bool CPictureSymbolStyle::TakeDialogFields(
    const PictureSymbolStyleDialogFields& f, const CClassification* classification)
{
    const std::int32_t keepOwn = f.applyColors ? 0 : 1;
    // Nothing is assigned when every value matches, so false tells the caller that the item is
    // unchanged.
    if (f.lineColor == lineColor_ && f.fillColor == fillColor_ && f.edgeColor == edgeColor_
        && f.textColor == textColor_ && keepOwn == keepOwnColors_ && f.pictureName == pictureName_
        && f.size == size_ && !ValuesDiffer(f.values))
        return false;
    lineColor_ = f.lineColor;
    fillColor_ = f.fillColor;
    edgeColor_ = f.edgeColor;
    textColor_ = f.textColor;
    keepOwnColors_ = keepOwn;
    pictureName_ = f.pictureName;
    size_ = f.size;
    TakeValues(f.values, classification);
    return true;
}
