// One entry of a classification's legend: the value (kind 2) or value range (kind 1) it stands
// for and the label the legend shows. The item classes of the layer kinds add their style.
#pragma once

#include "mapmodel/compare_values.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CClassification;
class IFeatureLayer;
class CompoundStream;
class CRecordBuffer;
class CVersionNumber;
struct ClassItemValueFields;

class CClassItem {
public:
    CClassItem() = default;
    virtual ~CClassItem() = default;
    CClassItem(const CClassItem&) = default;
    CClassItem& operator=(const CClassItem&) = default;
    static std::unique_ptr<CClassItem> CreateObject() { return std::make_unique<CClassItem>(); }

    const std::string& GetLowValue() const { return lowValue_; }
    const std::string& GetHighValue() const { return highValue_; }
    const std::string& GetLabel() const { return label_; }
    void SetLowValue(const std::string& value)
    {
        lowValue_ = value;
        parsed_.valid = false;
    }
    void SetHighValue(const std::string& value)
    {
        highValue_ = value;
        parsed_.valid = false;
    }
    // The two values read under a type code, kept until a value or the type changes: lookups
    // compare every feature's value with them.
    const SqlValue& GetParsedLowValue(int typeCode) const { return Parsed(typeCode).low; }
    const SqlValue& GetParsedHighValue(int typeCode) const { return Parsed(typeCode).high; }
    void SetLabel(const std::string& label) { label_ = label; }

    // The item's record; the base class stores nothing.
    virtual void ReadFromStream(CompoundStream& stream);
    virtual void WriteToStream(CompoundStream& stream) const;
    // A new copy of the same class (the base class copies its three texts).
    virtual std::unique_ptr<CClassItem> Clone() const;

protected:
    // The stream-record discipline of the item classes.
    static void ReadRecord(CompoundStream& stream, std::string_view currentVersion,
        const std::function<void(CRecordBuffer&, const CVersionNumber&)>& readFields);
    static void WriteRecord(CompoundStream& stream, std::string_view version,
        const std::function<void(CRecordBuffer&)>& writeFields);
    // Low and high value, and the label when the record is new enough to hold it.
    void ReadValues(CRecordBuffer& buffer, const CVersionNumber& version);
    void WriteValues(CRecordBuffer& buffer, bool withLabel) const;

    // The value part of the item dialogs, whether the user changed it, and taking it back.
    ClassItemValueFields ValueFields(const CClassification* classification) const;
    bool ValuesDiffer(const ClassItemValueFields& fields) const;
    void TakeValues(const ClassItemValueFields& fields, const CClassification* classification);

private:
    struct ParsedValues {
        bool valid = false;
        int typeCode = 0;
        SqlValue low;
        SqlValue high;
    };
    const ParsedValues& Parsed(int typeCode) const;

    mutable ParsedValues parsed_;
    std::string lowValue_;
    std::string highValue_;
    std::string label_;
};

// The factor by which item dialogs scale their samples: 1 without a classification or for a
// scale-independent one, else the zoom ratio of the layer's map view.
double ItemDialogSizeFactor(const CClassification* classification, IFeatureLayer* layer);
