/*
 * Keeps a legend entry's value texts and label, parses the values on demand for lookups, and gives
 * derived items the shared parts of record and dialog handling. ReadRecord and WriteRecord frame a
 * record and leave its fields to a callback, where ReadValues and WriteValues can handle the value
 * part in matching order. Setting or reading a value drops the parsed pair, which the next lookup
 * rebuilds.
 */
#include "mapmodel/class_item.h"

#include "mapmodel/classification.h"
#include "mapmodel/layers/feature_layer.h"
#include "mapmodel/records/record_stream.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/services/map_services.h"
#include "mapmodel/style_dialog_fields.h"

void CClassItem::ReadFromStream(CompoundStream&)
{
}
void CClassItem::WriteToStream(CompoundStream&) const
{
}

// A derived class has to override this, or its copy is cut down to the base part.
std::unique_ptr<CClassItem> CClassItem::Clone() const
{
    return std::make_unique<CClassItem>(*this);
}

const CClassItem::ParsedValues& CClassItem::Parsed(int typeCode) const
{
    // One type code is cached at a time: asking for another reparses both texts and overwrites the
    // values that earlier returned references point to.
    if (!parsed_.valid || parsed_.typeCode != typeCode) {
        parsed_.low = ParseValueByType(lowValue_, typeCode);
        parsed_.high = ParseValueByType(highValue_, typeCode);
        parsed_.typeCode = typeCode;
        parsed_.valid = true;
    }
    return parsed_;
}

void CClassItem::ReadRecord(CompoundStream& stream, std::string_view currentVersion,
    const std::function<void(CRecordBuffer&, const CVersionNumber&)>& readFields)
{
    CRecordBuffer buffer = ReadRecordStream(stream);
    CVersionNumber version = ReadRecordVersion(buffer, currentVersion);
    readFields(buffer, version);
}

void CClassItem::WriteRecord(
    CompoundStream& stream, std::string_view version, const std::function<void(CRecordBuffer&)>& writeFields)
{
    CRecordBuffer buffer(256);
    // The version goes first because ReadRecord takes it off before handing the buffer to its
    // callback.
    buffer.WriteStoredString(version);
    writeFields(buffer);
    WriteRecordStream(stream, buffer);
}

void CClassItem::ReadValues(CRecordBuffer& buffer, const CVersionNumber& version)
{
    // Dropped before reading, so that a read that throws half way cannot leave parsed values of
    // the old texts.
    parsed_.valid = false;
    buffer.ReadString(lowValue_);
    buffer.ReadString(highValue_);
    // An older record has no label field, and label_ then keeps the text it had.
    if (version.IsGreaterOrEqual(g_styleItemVersion))
        buffer.ReadString(label_);
}

void CClassItem::WriteValues(CRecordBuffer& buffer, bool withLabel) const
{
    buffer.WriteString(lowValue_);
    buffer.WriteString(highValue_);
    if (withLabel)
        buffer.WriteString(label_);
}

ClassItemValueFields CClassItem::ValueFields(const CClassification* classification) const
{
    ClassItemValueFields fields;
    fields.lowValue = lowValue_;
    fields.highValue = highValue_;
    fields.label = label_;
    if (classification) {
        fields.kind = classification->GetKind();
        fields.valueType = classification->GetValueColumnType();
        // Compared by address, so a clone of item 0 held outside the classification is not the
        // default item.
        fields.isDefaultItem = classification->GetItem(0) == this;
    }
    return fields;
}

bool CClassItem::ValuesDiffer(const ClassItemValueFields& fields) const
{
    return fields.lowValue != lowValue_ || fields.highValue != highValue_ || fields.label != label_;
}

void CClassItem::TakeValues(const ClassItemValueFields& fields, const CClassification* classification)
{
    // Both values are stored before the label is settled, because an emptied label is formatted
    // from them.
    SetLowValue(fields.lowValue);
    SetHighValue(fields.highValue);
    // An unclassified layer's items keep their labels.
    if (!classification || classification->GetKind() == CClassification::kUnclassified)
        return;
    if (!fields.label.empty()) {
        label_ = fields.label;
    } else if (IDataSourceServices* dataSource = GetMapModelServices().dataSource) {
        label_ = dataSource->FormatClassItemLabel(lowValue_, highValue_, classification->GetKind(),
            classification->GetValueColumnType(), classification->GetItem(0) == this);
    } else {
        label_.clear();
    }
}

double ItemDialogSizeFactor(const CClassification* classification, IFeatureLayer* layer)
{
    if (!classification || classification->IsScaleIndependent())
        return 1.0;
    IMapView* view = layer ? layer->GetDocumentView() : nullptr;
    return view ? view->GetZoomRatio() : 1.0;
}
