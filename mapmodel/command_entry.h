// The entries of a map's own command tree, stored as a flat sequence in the map's settings
// record: commands (a code of the code table with an argument text), separators, and groups
// opened by a type 2 entry and closed by the matching type 3 entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CRecordBuffer;

class CCodedEntry {
public:
    CCodedEntry() = default;
    virtual ~CCodedEntry() = default;
    CCodedEntry(const CCodedEntry&) = default;
    CCodedEntry& operator=(const CCodedEntry&) = default;
    static std::unique_ptr<CCodedEntry> CreateObject() { return std::make_unique<CCodedEntry>(); }

    std::int32_t GetValue() const { return code_; }
    void SetValue(std::int32_t code) { code_ = code; }
    const std::string& GetText() const { return argument_; }
    void SetText(const std::string& argument) { argument_ = argument; }

private:
    std::int32_t code_ = 0;
    std::string argument_;
};

class CCommandEntry {
public:
    enum Type : std::int32_t { kCommand = 0, kSeparator = 1, kGroupStart = 2, kGroupEnd = 3 };

    CCommandEntry() = default;
    virtual ~CCommandEntry() = default;
    CCommandEntry(const CCommandEntry&) = default;
    CCommandEntry& operator=(const CCommandEntry&) = default;
    static std::unique_ptr<CCommandEntry> CreateObject() { return std::make_unique<CCommandEntry>(); }

    std::int32_t GetType() const { return type_; }
    const std::string& GetText() const { return text_; }
    std::int32_t GetCommandCode() const { return command_.GetValue(); }
    const std::string& GetArgument() const { return command_.GetText(); }
    // The display text of the entry's code from the code table; empty for a code it lacks.
    void GetCommandText(std::string& text) const;

    void SetType(std::int32_t type) { type_ = type; }
    void SetText(const std::string& text) { text_ = text; }
    void SetCommandCode(std::int32_t code) { command_.SetValue(code); }
    void SetArgument(const std::string& argument) { command_.SetText(argument); }

    // The entry's record: type and code as 16-bit integers (read back unsigned), text, argument.
    void WriteFields(CRecordBuffer& buffer) const;
    // Throws CStorageException 4 when the record ends early.
    void ReadFields(CRecordBuffer& buffer);

private:
    std::int32_t type_ = kCommand;
    std::string text_;
    CCodedEntry command_;
};
