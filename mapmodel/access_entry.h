// A remote search service that a map offers to the place search: a standard entry (kind 1:
// server address and password) or a named entry (kind 2: also a name, two query texts and a
// maximum number of results). The map file names each entry's stream after its kind, so the
// reader sets the kind before reading the record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CompoundStream;
class CRecordBuffer;

class CAccessEntry {
public:
    enum Kind : std::int32_t { kNone = 0, kStandard = 1, kNamed = 2 };

    CAccessEntry() = default;
    virtual ~CAccessEntry() = default;
    CAccessEntry(const CAccessEntry&) = default;
    CAccessEntry& operator=(const CAccessEntry&) = default;
    static std::unique_ptr<CAccessEntry> CreateObject() { return std::make_unique<CAccessEntry>(); }

    std::int32_t GetKind() const { return kind_; }
    void SetKind(std::int32_t kind) { kind_ = kind; }
    std::int32_t GetServiceNumber() const { return serviceNumber_; }
    void SetServiceNumber(std::int32_t number) { serviceNumber_ = number; }
    const std::string& GetServerAddress() const { return serverAddress_; }
    void SetServerAddress(const std::string& address) { serverAddress_ = address; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    std::int32_t GetMaxResults() const { return maxResults_; }
    void SetMaxResults(std::int32_t count) { maxResults_ = count; }
    const std::string& GetFirstQueryText() const { return firstQueryText_; }
    void SetFirstQueryText(const std::string& text) { firstQueryText_ = text; }
    const std::string& GetSecondQueryText() const { return secondQueryText_; }
    void SetSecondQueryText(const std::string& text) { secondQueryText_ = text; }
    // Plain in memory; stored scrambled.
    const std::string& GetPassword() const { return password_; }
    void SetPassword(const std::string& password) { password_ = password; }

    // The record: version text, service number, server address, for named entries name,
    // maximum results, second and first query text, then the scrambled password (read only from
    // records at least as new as this class's version). Reading throws 4 for an entry of no
    // known kind or a short record, 6 for a newer record; writing throws 5 (also for no kind).
    void ReadFromStream(CompoundStream& stream);
    void ReadFields(CRecordBuffer& buffer);
    void WriteToStream(CompoundStream& stream) const;

    bool operator==(const CAccessEntry&) const = default;

private:
    std::int32_t serviceNumber_ = 0;
    std::string serverAddress_;
    std::string name_;
    std::int32_t maxResults_ = 200;
    std::string firstQueryText_;
    std::string secondQueryText_;
    std::int32_t kind_ = kNone;
    std::string password_;
};
