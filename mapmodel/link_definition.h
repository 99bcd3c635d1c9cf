// A named link from the objects of a map's layers to a remote address, stored in the map file
// one record per definition. In per-layer mode (0) its pairs name the layers that take part and
// the parameter each sends; in every-layer mode (1) one parameter serves all layers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CompoundStream;
class CRecordBuffer;

class CLinkPair {
public:
    CLinkPair() = default;
    CLinkPair(std::string layerName, std::string value)
        : layerName(std::move(layerName))
        , value(std::move(value))
    {
    }
    bool operator==(const CLinkPair&) const = default;

    std::string layerName;
    std::string value; // the parameter name used for that layer's objects
};

class CLinkDefinition {
public:
    enum Mode : std::int32_t { kPerLayer = 0, kEveryLayer = 1 };

    CLinkDefinition() = default;
    virtual ~CLinkDefinition() = default;
    CLinkDefinition(const CLinkDefinition&) = default;
    CLinkDefinition& operator=(const CLinkDefinition&) = default;
    static std::unique_ptr<CLinkDefinition> CreateObject() { return std::make_unique<CLinkDefinition>(); }

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetTargetAddress() const { return targetAddress_; }
    void SetTargetAddress(const std::string& address) { targetAddress_ = address; }
    const std::string& GetSecondText() const { return secondText_; }
    void SetSecondText(const std::string& text) { secondText_ = text; }
    std::int32_t GetMode() const { return mode_; }
    void SetMode(std::int32_t mode) { mode_ = mode; }
    const std::string& GetEveryLayerText() const { return everyLayerText_; }
    void SetEveryLayerText(const std::string& text) { everyLayerText_ = text; }
    // The verb of requests with a body; neither stored nor edited, so the same for every definition.
    static const char* GetMethodText() { return "POST"; }

    int GetPairCount() const { return static_cast<int>(pairs_.size()); }
    const std::vector<CLinkPair>& GetPairs() const { return pairs_; }
    // Replaces the pairs with copies of the given ones; returns 1.
    int SetPairs(const std::vector<CLinkPair>& pairs);

    // True in every-layer mode, or when a given name equals a pair's layer name ignoring case.
    bool AppliesToAny(const std::vector<std::string>& layerNames) const;
    // The first pair whose layer name equals the given one ignoring case; false for none.
    bool FindPair(const std::string& layerName, CLinkPair& pair) const;

    // The record: version text, name, target, second text, mode and pair count (16 bits), the
    // pairs, the every-layer text. Reading throws 4 (short record) or 6 (newer version) and
    // appends the pairs read to those held; writing throws 5.
    void ReadFromStream(CompoundStream& stream);
    void Parse(CRecordBuffer& buffer);
    void WriteToStream(CompoundStream& stream) const;

private:
    std::string name_;
    std::string targetAddress_;
    std::string secondText_;
    std::int32_t mode_ = kPerLayer;
    std::vector<CLinkPair> pairs_;
    std::string everyLayerText_;
};
