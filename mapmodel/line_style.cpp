/*
 * Carries a line's type, colour and width to the graphics device, to and from the map file's
 * record, and to and from the style dialog. The class values inherited from CClassItem travel with
 * them in the record and the dialog, but play no part in the device attributes.
 */
#include "mapmodel/line_style.h"

#include "graphics/graphics_device.h"
#include "graphics/line_attributes.h"
#include "mapmodel/records/record_buffer.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/style_dialog_fields.h"

void CLineStyle::ApplyToStyle(CLineAttributes& line) const
{
    line.SetColorIndex(color_);
    line.SetWidth(width_);
    line.SetWidthMode(kWidthPixels);
    line.SetType(lineType_);
}

void CLineStyle::ApplyToDevice(CGraphicsDevice& device) const
{
    CLineAttributes line;
    ApplyToStyle(line);
    device.SetLineAttributes(line);
}

void CLineStyle::ReadFromStream(CompoundStream& stream)
{
    // The fields must be read in the order WriteToStream puts them: type, colour and width, 16
    // bits each, then the values.
    ReadRecord(stream, g_styleItemVersion, [this](CRecordBuffer& b, const CVersionNumber& version) {
        lineType_ = b.ReadInt(16);
        color_ = b.ReadInt(16);
        width_ = b.ReadInt(16);
        ReadValues(b, version);
    });
}

void CLineStyle::WriteToStream(CompoundStream& stream) const
{
    WriteRecord(stream, g_styleItemVersion, [this](CRecordBuffer& b) {
        b.WriteInt(lineType_, 16);
        b.WriteInt(color_, 16);
        b.WriteInt(width_, 16);
        WriteValues(b, true);
    });
}

void CLineStyle::FillDialogFields(LineStyleDialogFields& fields, const CClassification* classification) const
{
    fields.lineType = lineType_;
    fields.color = color_;
    fields.width = width_;
    fields.values = ValueFields(classification);
}

bool CLineStyle::TakeDialogFields(const LineStyleDialogFields& fields, const CClassification* classification)
{
    // Unchanged fields return false before anything is assigned, so the caller can tell whether
    // the style was edited.
    if (fields.lineType == lineType_ && fields.color == color_ && fields.width == width_
        && !ValuesDiffer(fields.values))
        return false;
    lineType_ = fields.lineType;
    color_ = fields.color;
    width_ = fields.width;
    TakeValues(fields.values, classification);
    return true;
}
