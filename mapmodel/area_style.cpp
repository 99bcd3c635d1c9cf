/*
 * Carries an area style between its three outside forms: the device's edge and fill attributes,
 * the stored record and the dialog's fields. The record is positional, so ReadFromStream and
 * WriteToStream must list the same fields in the same order and width. Dialog edits come back
 * through TakeDialogFields, which compares them with the current style before it writes anything.
 */
#include "mapmodel/area_style.h"

#include "graphics/edge_attributes.h"
#include "graphics/fill_attributes.h"
#include "graphics/graphics_device.h"
#include "mapmodel/records/record_buffer.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/style_dialog_fields.h"

#include <tuple>

namespace {

// Ties references to the fields so that two sets compare in one expression. A style field left out
// here would not count as a change, and an edit to it alone would be dropped by TakeDialogFields.
auto StyleTie(const AreaStyleDialogFields& f)
{
    return std::tie(f.interiorStyle, f.fillColor, f.hatchIndex, f.backgroundMode, f.backgroundColor,
        f.edgeVisible, f.edgeColor, f.edgeWidth, f.edgeLineType);
}

} // namespace

void CAreaStyle::ApplyToEdge(CEdgeAttributes& edge) const
{
    edge.SetVisible(edgeVisible_);
    // For a hidden edge the colour, type and width stay as the caller's object had them.
    if (!edgeVisible_)
        return;
    edge.SetColorIndex(edgeColor_);
    edge.SetType(edgeLineType_);
    edge.SetWidth(edgeWidth_);
    edge.SetWidthMode(kWidthPixels);
}

void CAreaStyle::ApplyToFill(CFillAttributes& fill) const
{
    fill.SetInteriorStyle(interiorStyle_);
    fill.SetColorIndex(fillColor_);
    fill.SetHatchIndex(hatch_);
    fill.SetOpaque(backgroundMode_);
    fill.SetBackgroundColorIndex(backgroundColor_);
    fill.SetHitTestFill(0);
}

void CAreaStyle::ApplyToDevice(CGraphicsDevice& device) const
{
    // Fresh attribute objects keep settings from an earlier style from leaking into this one.
    CEdgeAttributes edge;
    CFillAttributes fill;
    ApplyToEdge(edge);
    ApplyToFill(fill);
    device.SetEdgeAttributes(edge);
    device.SetFillAttributes(fill);
}

void CAreaStyle::ReadFromStream(CompoundStream& stream)
{
    ReadRecord(stream, g_styleItemVersion, [this](CRecordBuffer& b, const CVersionNumber& version) {
        interiorStyle_ = b.ReadInt(16);
        fillColor_ = b.ReadInt(16);
        hatch_ = b.ReadInt(16);
        backgroundMode_ = b.ReadInt(16);
        backgroundColor_ = b.ReadInt(16);
        // Any nonzero byte becomes 1, the same 0 or 1 that SetEdgeVisible keeps.
        edgeVisible_ = b.ReadByte() ? 1 : 0;
        // The record holds line type, colour, width, which differs from the order of the dialog
        // fields.
        edgeLineType_ = b.ReadInt(16);
        edgeColor_ = b.ReadInt(16);
        edgeWidth_ = b.ReadInt(16);
        // The class values follow the style fields, and their reading depends on the record's
        // version.
        ReadValues(b, version);
    });
}

void CAreaStyle::WriteToStream(CompoundStream& stream) const
{
    WriteRecord(stream, g_styleItemVersion, [this](CRecordBuffer& b) {
        b.WriteInt(interiorStyle_, 16);
        b.WriteInt(fillColor_, 16);
        b.WriteInt(hatch_, 16);
        b.WriteInt(backgroundMode_, 16);
        b.WriteInt(backgroundColor_, 16);
        b.WriteByte(edgeVisible_);
        b.WriteInt(edgeLineType_, 16);
        b.WriteInt(edgeColor_, 16);
        b.WriteInt(edgeWidth_, 16);
        WriteValues(b, true);
    });
}

void CAreaStyle::FillStyleFields(AreaStyleDialogFields& f) const
{
    f.interiorStyle = interiorStyle_;
    f.fillColor = fillColor_;
    f.hatchIndex = hatch_;
    f.backgroundMode = backgroundMode_;
    f.backgroundColor = backgroundColor_;
    f.edgeVisible = edgeVisible_ != 0;
    f.edgeColor = edgeColor_;
    f.edgeWidth = edgeWidth_;
    f.edgeLineType = edgeLineType_;
}

void CAreaStyle::FillDialogFields(AreaStyleDialogFields& fields, const CClassification* classification) const
{
    FillStyleFields(fields);
    fields.values = ValueFields(classification);
}

bool CAreaStyle::TakeDialogFields(const AreaStyleDialogFields& f, const CClassification* classification)
{
    // Only the style part of this copy is filled; its values stay at their defaults, so the values
    // are compared separately by ValuesDiffer.
    AreaStyleDialogFields current;
    FillStyleFields(current);
    if (StyleTie(f) == StyleTie(current) && !ValuesDiffer(f.values))
        return false;
    interiorStyle_ = f.interiorStyle;
    fillColor_ = f.fillColor;
    hatch_ = f.hatchIndex;
    backgroundMode_ = f.backgroundMode;
    backgroundColor_ = f.backgroundColor;
    edgeVisible_ = f.edgeVisible ? 1 : 0;
    edgeColor_ = f.edgeColor;
    edgeWidth_ = f.edgeWidth;
    edgeLineType_ = f.edgeLineType;
    // The values are taken even when only a style field changed, so both parts match the dialog
    // afterwards.
    TakeValues(f.values, classification);
    return true;
}
