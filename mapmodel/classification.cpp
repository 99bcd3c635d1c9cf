/*
 * Finds the class item that styles a feature value and the classification that serves a map scale,
 * and moves classifications to and from storage. Item 0 is the fallback, so value searches and
 * sorted insertion begin at item 1. Loading reads the header first, which sets kind and value
 * type, and then calls the virtual LoadItems; a kind can pass its stream names on to
 * LoadItemStreams there. Saving runs in the same order. The list owns its classifications, and its
 * scale lookup takes the first match in list order.
 */
#include "mapmodel/classification.h"

#include "mapmodel/compare_values.h"
#include "mapmodel/integer_scan.h"
#include "mapmodel/label_style.h"
#include "mapmodel/records/record_stream.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/services/map_services.h"
#include "mapmodel/storage_exception.h"
#include "mapmodel/style_dialog_fields.h"
#include "platform/storage/compound_storage.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view kHeaderStreamName = "ClassificationHeader";

template <class T> bool InRange(const std::vector<T>& v, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < v.size();
}

// A failure to open is thrown as kStreamMissing whatever its cause.
std::unique_ptr<CompoundStream> OpenForReading(CompoundStorage& storage, std::string_view name)
{
    auto stream = storage.OpenStream(name);
    if (!stream.ok())
        throw CStorageException(CStorageException::kStreamMissing);
    return std::move(stream.value);
}

// The caller picks the code for a failed creation, since the kinds report it differently.
std::unique_ptr<CompoundStream> CreateForWriting(
    CompoundStorage& storage, std::string_view name, int failureCode)
{
    auto stream = storage.CreateStream(name);
    if (!stream.ok())
        throw CStorageException(failureCode);
    return std::move(stream.value);
}

// The index in an item stream's name: the number after the prefix, 0 when there is none.
int ItemIndexOf(std::string_view name, std::string_view prefix)
{
    std::array<std::int32_t, 1> index {};
    // With the prefix "AreaStyleItemStream_", the name "AreaStyleItemStream_12" leaves "12". The
    // std::min holds the start within the name, as substr throws when it begins beyond the end.
    ScanIntegers(name.substr(std::min(prefix.size(), name.size())), "%d", index);
    return index[0];
}

} // namespace

// ---- CClassification --------------------------------------------------------------------------

CClassification::CClassification(const CClassification& other)
    : storedVersion_(other.storedVersion_)
    , scaleMinimum_(other.scaleMinimum_)
    , scaleMaximum_(other.scaleMaximum_)
    , scaleIndependent_(other.scaleIndependent_)
    , kind_(other.kind_)
{
    // An unclassified copy names no data.
    if (kind_ != kUnclassified) {
        dataSourceName_ = other.dataSourceName_;
        tableName_ = other.tableName_;
        keyColumnName_ = other.keyColumnName_;
        reserved_ = other.reserved_;
        valueColumnName_ = other.valueColumnName_;
        valueType_ = other.valueType_;
    }
    // Clone is virtual, so the copies can keep their derived item classes; this list shares no
    // item with the other one.
    for (const auto& item : other.items_)
        if (item)
            items_.push_back(item->Clone());
}

CClassification::~CClassification() = default;

void CClassification::GetScaleRange(double& minimum, double& maximum) const
{
    minimum = scaleMinimum_;
    maximum = scaleMaximum_;
}

void CClassification::SetScaleRange(double minimum, double maximum)
{
    scaleMinimum_ = minimum;
    scaleMaximum_ = maximum;
    // The label range is only ever narrowed. With labels at 0 to 10000, a new range of 1000 to
    // 5000 gives 1000 to 5000, and widening the classification to 0 to 20000 afterwards leaves the
    // labels there.
    if (CLabelStyle* style = GetLabelStyle()) {
        double labelMinimum = 0;
        double labelMaximum = 0;
        style->GetScaleRange(labelMinimum, labelMaximum);
        if (labelMinimum < minimum)
            labelMinimum = minimum;
        if (labelMaximum > maximum)
            labelMaximum = maximum;
        style->SetScaleRange(labelMinimum, labelMaximum);
    }
}

std::int32_t CClassification::GetLabelsOverSymbols() const
{
    const CLabelStyle* style = GetLabelStyle();
    return style ? style->GetLabelsOverSymbols() : 0;
}

std::int32_t CClassification::IsLabelingOn() const
{
    const CLabelStyle* style = GetLabelStyle();
    return style ? style->IsLabelingOn() : 0;
}

void CClassification::SetLabelsOverSymbols(std::int32_t flag)
{
    if (CLabelStyle* style = GetLabelStyle())
        style->SetLabelsOverSymbols(flag);
}

void CClassification::SetLabelingOn(std::int32_t flag)
{
    if (CLabelStyle* style = GetLabelStyle())
        style->SetLabelingOn(flag);
}

CClassItem* CClassification::GetItem(int index) const
{
    return InRange(items_, index) ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

CClassItem* CClassification::FindItemForValue(std::string_view value) const
{
    if (items_.empty())
        return nullptr;
    // A kind other than the two value kinds, including an unknown number read from a record, gets
    // item 0 for every value.
    if (kind_ != kValueRanges && kind_ != kUniqueValues)
        return items_[0].get();
    // The value is read once; the items keep their values read.
    SqlValue parsed = ParseValueByType(value, valueType_);
    // The first match wins, so item order decides between overlapping ranges or repeated unique
    // values. A value that no item matches falls through to item 0.
    for (std::size_t i = 1; i < items_.size(); ++i) {
        const CClassItem& item = *items_[i];
        if (kind_ == kValueRanges && RangeHolds(item, parsed))
            return items_[i].get();
        if (kind_ == kUniqueValues && CompareParsedValues(item.GetParsedLowValue(valueType_), parsed) == 0)
            return items_[i].get();
    }
    return items_[0].get();
}

// A range holds its low value and the values above it up to its high value, which itself belongs
// to the next range. The range that ends highest also holds its high value, so that classes
// running from a column's minimum to its maximum hold every row; a range whose ends are equal
// holds that one value.
bool CClassification::RangeHolds(const CClassItem& item, const SqlValue& value) const
{
    const SqlValue& low = item.GetParsedLowValue(valueType_);
    const SqlValue& high = item.GetParsedHighValue(valueType_);
    if (CompareParsedValues(value, low) < 0)
        return false;
    int toHigh = CompareParsedValues(value, high);
    if (toHigh < 0)
        return true;
    // With numeric ranges 0 to 10 and 10 to 20, the value 10 equals the first range's high end,
    // but 20 lies above it, so the first range refuses it and the second takes it. The value 20 is
    // held by the second range, which ends highest; 21 is held by neither. A range 5 to 5 holds 5
    // through the equal-ends test.
    return toHigh == 0 && (CompareParsedValues(low, high) == 0 || EndsHighest(item));
}

// Ranges that share the highest end all pass, and item order then picks one. The scan costs a pass
// over the items, but RangeHolds needs it only for a value equal to a high end.
bool CClassification::EndsHighest(const CClassItem& item) const
{
    const SqlValue& high = item.GetParsedHighValue(valueType_);
    for (std::size_t i = 1; i < items_.size(); ++i)
        if (CompareParsedValues(items_[i]->GetParsedHighValue(valueType_), high) > 0)
            return false;
    return true;
}

void CClassification::GetItemLabel(const CClassItem& item, std::string& text) const
{
    text = item.GetLabel();
    if (!text.empty())
        return;
    // The built text is not stored in the item, so it follows later changes of the values. Without
    // data source services the text stays empty.
    if (IDataSourceServices* dataSource = GetMapModelServices().dataSource)
        text = dataSource->FormatClassItemLabel(
            item.GetLowValue(), item.GetHighValue(), kind_, valueType_, GetItem(0) == &item);
}

std::unique_ptr<CClassItem> CClassification::RemoveItemAt(int index)
{
    if (!InRange(items_, index))
        return nullptr;
    // Ownership is moved out before the erase, which would otherwise destroy the item. Later items
    // move down by one, so removing index 0 makes the next item the default.
    auto item = std::move(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
    return item;
}

void CClassification::DeleteItemAt(int index)
{
    // The returned pointer is dropped at once, and that deletes the item.
    RemoveItemAt(index);
}

void CClassification::DeleteAllItems()
{
    items_.clear();
}

void CClassification::InsertItemAt(int index, std::unique_ptr<CClassItem> item)
{
    if (!item)
        return;
    // With three items, index -2 becomes 0 and index 9 becomes 3. The std::max comes before the
    // cast because a negative index would turn into a huge unsigned one and land at the end.
    std::size_t at = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), 0, items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

int CClassification::InsertItemSorted(std::unique_ptr<CClassItem> item)
{
    if (!item)
        return -1;
    // Starts at the end, for a value that is below none of the items. With low values 10 and 30 at
    // indexes 1 and 2, a new 20 goes to 2 and a new 40 to 3. The comparison is strict, so a second
    // 10 goes behind the first. The value type must be set beforehand, as it decides the order; in
    // an empty classification the item becomes item 0.
    int index = GetItemCount();
    for (int i = 1; i < GetItemCount(); ++i) {
        if (CompareValuesByType(
                item->GetLowValue(), items_[static_cast<std::size_t>(i)]->GetLowValue(), valueType_)
            < 0) {
            index = i;
            break;
        }
    }
    InsertItemAt(index, std::move(item));
    return index;
}

bool CClassification::FillLabelStyleFields(
    LabelStyleDialogFields& fields, int boundsFlag, double sizeFactor) const
{
    const CLabelStyle* style = GetLabelStyle();
    if (!style)
        return false;
    // The style fills the fields before the clamping below, which works on its scale range. A
    // style range of 0 to 10000 with bounds of 1000 to 5000 is shown as 1000 to 5000; the style
    // itself is not changed.
    style->FillDialogFields(fields);
    fields.boundMinimum = 0.0;
    fields.boundMaximum = kDefaultMaximumScale;
    if (boundsFlag == 1)
        GetScaleRange(fields.boundMinimum, fields.boundMaximum);
    fields.scaleMinimum = std::max(fields.scaleMinimum, fields.boundMinimum);
    fields.scaleMaximum = std::min(fields.scaleMaximum, fields.boundMaximum);
    fields.sizeFactor = sizeFactor;
    return true;
}

void CClassification::TakeLabelStyleFields(const LabelStyleDialogFields& fields)
{
    if (CLabelStyle* style = GetLabelStyle())
        style->TakeDialogFields(fields);
}

void CClassification::DrawLegendItem(int, ITextDevice&)
{
}

// LoadItemStreams calls this for each item stream and lets the new item read itself, so a kind
// with its own item class must override it; a plain CClassItem reads nothing.
std::unique_ptr<CClassItem> CClassification::CreateItem() const
{
    return std::make_unique<CClassItem>();
}

// Assign copies lists through this, so a derived kind must override it to keep its class and its
// own members.
std::unique_ptr<CClassification> CClassification::Clone() const
{
    return std::make_unique<CClassification>(*this);
}

void CClassification::LoadItems(CompoundStorage&)
{
}
void CClassification::SaveItems(CompoundStorage&) const
{
}

void CClassification::LoadFromStorage(CompoundStorage& storage)
{
    auto stream = OpenForReading(storage, kHeaderStreamName);
    ReadFromStream(*stream);
    // The header stream is released before other streams are opened. Kind and value type are set
    // by now, so an override of LoadItems can use them.
    stream.reset();
    LoadItems(storage);
}

void CClassification::SaveToStorage(CompoundStorage& storage) const
{
    auto stream = CreateForWriting(storage, kHeaderStreamName, CStorageException::kWriteFailed);
    WriteToStream(*stream);
    // Close can still report a failure, which leaving it to the destructor would lose.
    if (!stream->Close())
        throw CStorageException(CStorageException::kWriteFailed);
    stream.reset();
    SaveItems(storage);
}

void CClassification::ReadFromStream(CompoundStream& stream)
{
    // Fields have no tags, so their order and widths must match WriteToStream exactly.
    CRecordBuffer buffer = ReadRecordStream(stream);
    storedVersion_ = ReadRecordVersion(buffer, g_recordVersion).GetText();
    scaleMinimum_ = buffer.ReadReal(64);
    scaleMaximum_ = buffer.ReadReal(64);
    scaleIndependent_ = buffer.ReadByte() ? 1 : 0;
    kind_ = buffer.ReadInt(16);
    buffer.ReadString(dataSourceName_);
    buffer.ReadString(tableName_);
    buffer.ReadString(keyColumnName_);
    reserved_ = buffer.ReadInt(16);
    buffer.ReadString(valueColumnName_);
    valueType_ = static_cast<std::int16_t>(buffer.ReadInt(16)); // signed: FF FB is -5
}

void CClassification::WriteToStream(CompoundStream& stream) const
{
    CRecordBuffer buffer(256);
    // Writes the current record version, not storedVersion_, which goes on naming the version last
    // read.
    buffer.WriteStoredString(g_recordVersion);
    buffer.WriteReal(scaleMinimum_, 64);
    buffer.WriteReal(scaleMaximum_, 64);
    buffer.WriteByte(scaleIndependent_);
    buffer.WriteInt(kind_, 16);
    buffer.WriteString(dataSourceName_);
    buffer.WriteString(tableName_);
    buffer.WriteString(keyColumnName_);
    buffer.WriteInt(reserved_, 16);
    buffer.WriteString(valueColumnName_);
    buffer.WriteInt(valueType_, 16);
    WriteRecordStream(stream, buffer);
}

void CClassification::LoadItemStreams(CompoundStorage& storage, const ItemStorage& format)
{
    auto elements = storage.Elements();
    if (!elements.ok())
        throw CStorageException(CStorageException::kReadFailed);
    // Items are collected with the index their names give and placed in that order; the
    // enumeration order of the storage does not matter, and neither gaps nor hostile indexes
    // leave empty entries.
    struct Loaded {
        int index;
        std::unique_ptr<CClassItem> item;
    };
    std::vector<Loaded> loaded;
    // A failure is remembered instead of thrown at once, so that the items read before it still
    // reach items_. Only storage exceptions are held back this way; another exception leaves
    // items_ as it was.
    int failure = 0;
    for (const auto& element : elements.value) {
        if (element.type != ElementType::Stream)
            continue;
        if (StorageNameHasPrefix(element.name, format.itemPrefix)) {
            auto stream = storage.OpenStream(element.name);
            if (!stream.ok()) {
                failure = CStorageException::kStreamMissing;
                break;
            }
            auto item = CreateItem();
            try {
                item->ReadFromStream(*stream.value);
            } catch (const CStorageException& e) {
                failure = e.GetCode();
                break;
            }
            loaded.push_back({ItemIndexOf(element.name, format.itemPrefix), std::move(item)});
        } else if (!format.labelStyleName.empty()
            && StorageNameHasPrefix(element.name, format.labelStyleName)) {
            auto stream = storage.OpenStream(element.name);
            if (!stream.ok()) {
                failure = CStorageException::kStreamMissing;
                break;
            }
            try {
                // A kind that names a label-style stream must return a style from GetLabelStyle,
                // both here and when saving.
                GetLabelStyle()->ReadFromStream(*stream.value);
            } catch (const CStorageException& e) {
                failure = e.GetCode();
                break;
            }
        }
    }
    // Sorting by number puts item 2 before item 10, which text order would not. Indexes 0, 2 and
    // 10 end up at positions 0, 1 and 2, and equal indexes keep their enumeration order.
    std::stable_sort(
        loaded.begin(), loaded.end(), [](const Loaded& a, const Loaded& b) { return a.index < b.index; });
    // Items are appended, so positions start at 0 only if the classification was empty before
    // loading.
    for (auto& entry : loaded)
        items_.push_back(std::move(entry.item));
    if (failure)
        throw CStorageException(failure);
}

void CClassification::SaveItemStreams(CompoundStorage& storage, const ItemStorage& format) const
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The name comes from the item's present position, so saving numbers the items without
        // gaps and loading restores their order.
        std::string name(format.itemPrefix);
        name += std::to_string(i);
        auto stream = CreateForWriting(storage, name, format.createFailureCode);
        items_[i]->WriteToStream(*stream);
        if (!stream->Close())
            throw CStorageException(CStorageException::kWriteFailed);
    }
    // Always stored, also while labelling is off, so that the style's settings are kept.
    if (!format.labelStyleName.empty()) {
        auto stream = CreateForWriting(storage, format.labelStyleName, format.createFailureCode);
        GetLabelStyle()->WriteToStream(*stream);
        if (!stream->Close())
            throw CStorageException(CStorageException::kWriteFailed);
    }
}

// ---- CClassificationList ----------------------------------------------------------------------

CClassification* CClassificationList::GetAt(int index) const
{
    return InRange(classifications_, index) ? classifications_[static_cast<std::size_t>(index)].get()
                                            : nullptr;
}

CClassification* CClassificationList::FindForScale(double scale) const
{
    for (const auto& c : classifications_) {
        double minimum = 0;
        double maximum = 0;
        c->GetScaleRange(minimum, maximum);
        // Where ranges 0 to 1000 and 1000 to 5000 meet, scale 1000 gets the earlier one in the
        // list. A scale in a gap between ranges gets null.
        if (minimum <= scale && scale <= maximum)
            return c.get();
    }
    return nullptr;
}

int CClassificationList::InsertSorted(std::unique_ptr<CClassification> classification)
{
    if (!classification)
        return -1;
    double minimum = 0;
    double maximum = 0;
    classification->GetScaleRange(minimum, maximum);
    auto at = std::find_if(classifications_.begin(), classifications_.end(), [minimum](const auto& c) {
        double otherMinimum = 0;
        double otherMaximum = 0;
        c->GetScaleRange(otherMinimum, otherMaximum);
        return otherMinimum > minimum;
    });
    // The index is taken before the insertion, which invalidates the iterator. With minima 0, 1000
    // and 5000, a new 1000 gets index 2, behind its equal.
    int index = static_cast<int>(at - classifications_.begin());
    classifications_.insert(at, std::move(classification));
    return index;
}

void CClassificationList::InsertAt(int index, std::unique_ptr<CClassification> classification)
{
    if (!classification)
        return;
    // The index is obeyed without regard to scale, so the caller answers for the ascending order
    // that InsertSorted relies on. Nothing re-sorts the list when a member's range changes either;
    // taking it out and inserting it sorted does.
    std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), classifications_.size());
    classifications_.insert(
        classifications_.begin() + static_cast<std::ptrdiff_t>(at), std::move(classification));
}

std::unique_ptr<CClassification> CClassificationList::RemoveAt(int index)
{
    if (!InRange(classifications_, index))
        return nullptr;
    auto c = std::move(classifications_[static_cast<std::size_t>(index)]);
    classifications_.erase(classifications_.begin() + index);
    return c;
}

void CClassificationList::DeleteAt(int index)
{
    RemoveAt(index);
}

void CClassificationList::DeleteAll()
{
    classifications_.clear();
}

void CClassificationList::Assign(const CClassificationList& other)
{
    // Without this test, DeleteAll would empty the very list that is to be copied.
    if (&other == this)
        return;
    DeleteAll();
    for (const auto& c : other.classifications_)
        InsertSorted(c->Clone());
}
