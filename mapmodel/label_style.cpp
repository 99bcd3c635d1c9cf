/*
 * Moves the settings of label styles between their members, the stored records and the dialog's
 * fields. CLabelStyle handles the fields that all label styles share, and the derived styles wrap
 * them in a record, with the line and picture styles adding one integer behind them. Each read
 * must take the fields in the order and width of the matching write, because a difference on one
 * side would misread everything after it.
 */
#include "mapmodel/label_style.h"

#include "mapmodel/classification.h"
#include "mapmodel/records/record_buffer.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/style_dialog_fields.h"

CLabelStyle::CLabelStyle()
    : CSymbolStyle(0.003f)
    , scaleMaximum_(kDefaultMaximumScale)
{
}

void CLabelStyle::GetScaleRange(double& minimum, double& maximum) const
{
    minimum = scaleMinimum_;
    maximum = scaleMaximum_;
}

void CLabelStyle::SetScaleRange(double minimum, double maximum)
{
    scaleMinimum_ = minimum;
    scaleMaximum_ = maximum;
}

void CLabelStyle::ReadLabelFields(CRecordBuffer& b)
{
    SetLabelsOverSymbols(b.ReadByte());
    SetLabelingOn(b.ReadByte());
    // The limits are read into locals because C++ leaves the order in which arguments are
    // evaluated open; two reads inside the SetScaleRange call could swap them.
    double minimum = b.ReadReal(64);
    double maximum = b.ReadReal(64);
    SetScaleRange(minimum, maximum);
    ReadFontFields(b);
    SetScaleIndependent(b.ReadByte());
}

void CLabelStyle::WriteLabelFields(CRecordBuffer& b) const
{
    b.WriteByte(labelsOverSymbols_);
    b.WriteByte(labelingOn_);
    b.WriteReal(scaleMinimum_, 64);
    b.WriteReal(scaleMaximum_, 64);
    WriteFontFields(b);
    b.WriteByte(scaleIndependent_);
}

void CLabelStyle::FillDialogFields(LabelStyleDialogFields& f) const
{
    f.scaleMinimum = scaleMinimum_;
    f.scaleMaximum = scaleMaximum_;
    // The flag is stored as a number, and any value but 0 shows as set in the dialog.
    f.scaleIndependent = scaleIndependent_ != 0;
    f.color = GetColorIndex();
    f.backgroundMode = GetBackgroundMode();
    f.backgroundColor = GetBackgroundColorIndex();
    f.size = GetSize();
    f.faceName = GetFontName();
    f.weight = GetFontWeight();
    f.italic = GetItalic() != 0;
}

void CLabelStyle::TakeDialogFields(const LabelStyleDialogFields& f)
{
    SetScaleRange(f.scaleMinimum, f.scaleMaximum);
    SetScaleIndependent(f.scaleIndependent);
    SetColorIndex(f.color);
    SetBackgroundMode(f.backgroundMode);
    SetBackgroundColorIndex(f.backgroundColor);
    SetSize(f.size);
    SetFontName(f.faceName);
    SetFontWeight(f.weight);
    SetItalic(f.italic);
}

void CAreaLabelStyle::ReadFromStream(CompoundStream& stream)
{
    // The version passed to the callback is ignored: the same fields are read whatever version the
    // record carries.
    ReadRecord(
        stream, g_recordVersion, [this](CRecordBuffer& b, const CVersionNumber&) { ReadLabelFields(b); });
}

void CAreaLabelStyle::WriteToStream(CompoundStream& stream) const
{
    WriteRecord(stream, g_recordVersion, [this](CRecordBuffer& b) { WriteLabelFields(b); });
}

std::int32_t CLineLabelStyle::GetVerticalAlignmentCode() const
{
    // Code 0 gives 0, code 1 gives 2, and any other value, negative ones included, gives 4.
    return styleCode_ == 0 ? 0 : styleCode_ == 1 ? 2 : 4;
}

void CLineLabelStyle::ReadFromStream(CompoundStream& stream)
{
    ReadRecord(stream, g_recordVersion, [this](CRecordBuffer& b, const CVersionNumber&) {
        ReadLabelFields(b);
        styleCode_ = b.ReadInt(16);
    });
}

void CLineLabelStyle::WriteToStream(CompoundStream& stream) const
{
    WriteRecord(stream, g_recordVersion, [this](CRecordBuffer& b) {
        WriteLabelFields(b);
        b.WriteInt(styleCode_, 16);
    });
}

void CLineLabelStyle::FillDialogFields(LabelStyleDialogFields& f) const
{
    // The base call fills only the shared fields, so the style code has to be added here, and
    // TakeDialogFields has to take it back in the same way.
    CLabelStyle::FillDialogFields(f);
    f.styleCode = styleCode_;
}

void CLineLabelStyle::TakeDialogFields(const LabelStyleDialogFields& f)
{
    CLabelStyle::TakeDialogFields(f);
    styleCode_ = f.styleCode;
}

void CPictureLabelStyle::ReadFromStream(CompoundStream& stream)
{
    ReadRecord(stream, g_recordVersion, [this](CRecordBuffer& b, const CVersionNumber&) {
        ReadLabelFields(b);
        placementKind_ = b.ReadInt(16);
    });
}

void CPictureLabelStyle::WriteToStream(CompoundStream& stream) const
{
    WriteRecord(stream, g_recordVersion, [this](CRecordBuffer& b) {
        WriteLabelFields(b);
        // This stays behind the shared fields and 16 bits wide, as ReadFromStream expects it.
        b.WriteInt(placementKind_, 16);
    });
}
