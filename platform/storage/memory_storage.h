// An in-memory compound file with the rules of a real one (element names, storages either read
// or written, one stream open for writing at a time, commit on the root's Close) and faults that
// tests and fuzz targets switch on.
#pragma once

#include "platform/storage/compound_storage.h"

#include <memory>

struct MemoryStorageFaults {
    int writesBeforeFailure = -1; // stream writes that succeed before every later one fails; -1: none fail
    bool failSize = false; // streams cannot tell their size
    bool failRead = false; // stream reads fail
    bool shortRead = false; // stream reads deliver one byte less than asked
    bool failSeek = false;
    bool failEnumeration = false;
    bool failOpen = false; // opening an existing element fails
    bool failCreate = false; // creating an element fails
    bool failCommit = false; // the root's Close fails
};

class MemoryCompoundFile {
public:
    MemoryCompoundFile();
    ~MemoryCompoundFile();
    MemoryCompoundFile(const MemoryCompoundFile&) = delete;
    MemoryCompoundFile& operator=(const MemoryCompoundFile&) = delete;

    // A new, empty root for writing; its content replaces the file's when its Close succeeds.
    std::unique_ptr<CompoundStorage> Create();
    // The committed content for reading.
    std::unique_ptr<CompoundStorage> Open() const;

    MemoryStorageFaults& Faults();

    // Direct access for tests, by paths of names joined with '/': a stream or storage is added
    // (with the storages on its way) or replaced; names are not checked, so that damaged
    // content can be built.
    void PutStream(std::string_view path, std::vector<std::uint8_t> bytes);
    void PutStorage(std::string_view path);
    std::optional<std::vector<std::uint8_t>> StreamBytes(std::string_view path) const;

    struct Node;
    struct State;

private:
    std::shared_ptr<State> state_;
};
