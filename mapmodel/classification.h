// The legend of one map layer for one range of map scales: the attribute column whose values
// decide the look of the layer's features, and the class items, item 0 being the default item.
// The four kinds of classification_kinds.h add their item class and label style; text and
// plain layers use this class itself. CClassificationList is a layer's list, sorted by the
// lower ends of the scale ranges.
#pragma once

#include "mapmodel/class_item.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CLabelStyle;
class ITextDevice;
struct LabelStyleDialogFields;
class CompoundStorage;

// The upper end of the scale range with which classifications and label styles start, and the
// bound of label ranges when classifications are not chosen by scale: beyond the scale of any
// view of the whole earth (a world map a few centimetres wide), so that no view falls outside.
inline constexpr double kDefaultMaximumScale = 1.0e10;

class CClassification {
public:
    enum Kind : std::int32_t { kUnclassified = 0, kValueRanges = 1, kUniqueValues = 2 };

    CClassification() = default;
    CClassification(const CClassification& other);
    CClassification& operator=(const CClassification&) = delete;
    virtual ~CClassification();
    static std::unique_ptr<CClassification> CreateObject() { return std::make_unique<CClassification>(); }

    const std::string& GetStoredVersion() const { return storedVersion_; }
    void GetScaleRange(double& minimum, double& maximum) const;
    // Also narrows the label style's range into the new one, each end on its own.
    void SetScaleRange(double minimum, double maximum);
    std::int32_t GetKind() const { return kind_; }
    void SetKind(std::int32_t kind) { kind_ = kind; }
    std::int32_t IsScaleIndependent() const { return scaleIndependent_; }
    void SetScaleIndependent(std::int32_t flag) { scaleIndependent_ = flag ? 1 : 0; }
    const std::string& GetDataSourceName() const { return dataSourceName_; }
    void SetDataSourceName(const std::string& name) { dataSourceName_ = name; }
    const std::string& GetTableName() const { return tableName_; }
    void SetTableName(const std::string& name) { tableName_ = name; }
    const std::string& GetKeyColumnName() const { return keyColumnName_; }
    void SetKeyColumnName(const std::string& name) { keyColumnName_ = name; }
    const std::string& GetValueColumnName() const { return valueColumnName_; }
    void SetValueColumnName(const std::string& name) { valueColumnName_ = name; }
    std::int32_t GetValueColumnType() const { return valueType_; }
    void SetValueColumnType(std::int32_t type) { valueType_ = type; }
    std::int32_t GetReserved() const { return reserved_; }
    void SetReserved(std::int32_t value) { reserved_ = value; }

    // The label style's flags; 0 and no effect without a label style.
    std::int32_t GetLabelsOverSymbols() const;
    std::int32_t IsLabelingOn() const;
    void SetLabelsOverSymbols(std::int32_t flag);
    void SetLabelingOn(std::int32_t flag);

    int GetItemCount() const { return static_cast<int>(items_.size()); }
    // The item at an index; null outside 0 .. count - 1.
    CClassItem* GetItem(int index) const;
    // The item that styles a feature with the value; null only without items. Value ranges hold
    // their low value and exclude their high value, except the range that ends highest and a
    // range whose ends are equal.
    CClassItem* FindItemForValue(std::string_view value) const;
    // The item's label, or the text built from its values when it has none.
    void GetItemLabel(const CClassItem& item, std::string& text) const;
    // Takes the item out without deleting it; null at or beyond the count.
    std::unique_ptr<CClassItem> RemoveItemAt(int index);
    void DeleteItemAt(int index);
    void DeleteAllItems();

    // The classification's sub-storage: the header stream, then the kind's items and label style.
    void LoadFromStorage(CompoundStorage& storage);
    void SaveToStorage(CompoundStorage& storage) const;
    // The header record.
    void ReadFromStream(CompoundStream& stream);
    void WriteToStream(CompoundStream& stream) const;

    virtual CLabelStyle* GetLabelStyle() const { return nullptr; }
    virtual int HasLabelStyle() const { return 0; }
    // The label style dialog's fields, false without a label style: the bounds are the scale
    // range when boundsFlag is 1 (classifications chosen by scale), else 0 to the default
    // maximum; the style's range is clamped into them. Taking them back writes every field.
    bool FillLabelStyleFields(LabelStyleDialogFields& fields, int boundsFlag, double sizeFactor) const;
    void TakeLabelStyleFields(const LabelStyleDialogFields& fields);
    // Draws one legend entry. The base class draws nothing.
    virtual void DrawLegendItem(int index, ITextDevice& device);
    // Inserts an item, shifting those at and after index; an index beyond the end appends (no
    // gaps), a null item is ignored.
    virtual void InsertItemAt(int index, std::unique_ptr<CClassItem> item);
    // Inserts in ascending order of low values behind item 0; returns the index (-1 for null).
    virtual int InsertItemSorted(std::unique_ptr<CClassItem> item);
    // A new default item of the kind's item class (the base class: a plain item).
    virtual std::unique_ptr<CClassItem> CreateItem() const;
    // A new copy of the same class.
    virtual std::unique_ptr<CClassification> Clone() const;
    virtual void LoadItems(CompoundStorage& storage);
    virtual void SaveItems(CompoundStorage& storage) const;

protected:
    // What a kind stores beside the header: its item streams and its label-style stream.
    struct ItemStorage {
        std::string_view itemPrefix;
        std::string_view labelStyleName; // empty: no label style
        int createFailureCode; // thrown when a stream cannot be created
    };
    // Reads every item stream (placed by the index in its name, compacted so that no entry is
    // empty) and the label-style stream.
    void LoadItemStreams(CompoundStorage& storage, const ItemStorage& format);
    void SaveItemStreams(CompoundStorage& storage, const ItemStorage& format) const;

private:
    bool RangeHolds(const CClassItem& item, const SqlValue& value) const;
    // No range item ends above this item's high value.
    bool EndsHighest(const CClassItem& item) const;

    std::string storedVersion_;
    double scaleMinimum_ = 0.0;
    double scaleMaximum_ = kDefaultMaximumScale;
    std::int32_t scaleIndependent_ = 0;
    std::int32_t kind_ = kUnclassified;
    std::string dataSourceName_;
    std::string tableName_;
    std::string keyColumnName_;
    std::int32_t reserved_ = 0;
    std::string valueColumnName_;
    std::int32_t valueType_ = 0;
    std::vector<std::unique_ptr<CClassItem>> items_;
};

class CClassificationList {
public:
    CClassificationList() = default;
    CClassificationList(const CClassificationList&) = delete;
    CClassificationList& operator=(const CClassificationList&) = delete;
    static std::unique_ptr<CClassificationList> CreateObject()
    {
        return std::make_unique<CClassificationList>();
    }

    int GetCount() const { return static_cast<int>(classifications_.size()); }
    // Null outside 0 .. count - 1.
    CClassification* GetAt(int index) const;
    // The first classification whose range holds the scale (both ends inclusive), or null.
    CClassification* FindForScale(double scale) const;
    // In front of the first with a greater minimum; equal minima keep insertion order.
    int InsertSorted(std::unique_ptr<CClassification> classification);
    void InsertAt(int index, std::unique_ptr<CClassification> classification);
    std::unique_ptr<CClassification> RemoveAt(int index);
    void DeleteAt(int index);
    void DeleteAll();
    // This list becomes a list of clones of the other's classifications.
    void Assign(const CClassificationList& other);

private:
    std::vector<std::unique_ptr<CClassification>> classifications_;
};
