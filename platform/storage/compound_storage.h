// Compound files: storages holding streams and further storages. CompoundStorage and
// CompoundStream are the interfaces the map model works with; compound_file.h opens real files
// (and byte buffers) through libgsf, memory_storage.h is an in-memory twin for tests.
//
// A storage is either opened for reading or created for writing, never both: every save writes
// a new file. Element names compare without regard to case, as compound files do; a name the
// format cannot hold is refused, never shortened.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class StorageStatus {
    Ok,
    NotFound, // no element of that name
    WrongType, // the element is a stream where a storage was asked for, or the reverse
    InvalidName, // empty, too long for the format, or holding a character it forbids
    AlreadyExists, // an element of that name was already created in this storage
    ReadOnly, // creating in a storage opened for reading
    WriteOnly, // opening or listing in a storage created for writing
    Busy, // another stream of the same file is still open for writing
    NotCompound, // the bytes are not a compound file
    Failed, // the file or the library reported an error
};

const char* StorageStatusText(StorageStatus status);

template <class T> struct StorageResult {
    StorageStatus status = StorageStatus::Failed;
    T value {};

    bool ok() const { return status == StorageStatus::Ok; }
    explicit operator bool() const { return ok(); }
};

enum class ElementType { Storage, Stream };

struct StorageElement {
    std::string name; // UTF-8
    ElementType type = ElementType::Stream;

    bool operator==(const StorageElement&) const = default;
};

enum class SeekOrigin { Begin, Current, End };

class CompoundStream {
public:
    virtual ~CompoundStream() = default;

    // The stream's size in bytes; nullopt when it cannot be obtained.
    virtual std::optional<std::uint64_t> Size() = 0;
    // Reads up to out.size() bytes from the position; the count is short only at the end.
    // nullopt when the read fails (or the stream was created for writing).
    virtual std::optional<std::size_t> Read(std::span<std::uint8_t> out) = 0;
    // Writes every byte at the position; false when that failed (or the stream is for reading).
    virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
    // Moves the position; false when it would leave 0..size (reading) or the sink refuses.
    virtual bool Seek(std::int64_t offset, SeekOrigin origin) = 0;
    virtual std::optional<std::uint64_t> Tell() = 0;
    // Ends writing; false when the stream or its sink reported an error at any point. The
    // destructor closes a stream that was not closed; an error found then fails the root's Close.
    virtual bool Close() = 0;
};

class CompoundStorage {
public:
    virtual ~CompoundStorage() = default;

    // The elements with their names and types, in the library's order.
    virtual StorageResult<std::vector<StorageElement>> Elements() = 0;
    virtual StorageResult<std::unique_ptr<CompoundStorage>> OpenStorage(std::string_view name) = 0;
    virtual StorageResult<std::unique_ptr<CompoundStream>> OpenStream(std::string_view name) = 0;
    virtual StorageResult<std::unique_ptr<CompoundStorage>> CreateStorage(std::string_view name) = 0;
    virtual StorageResult<std::unique_ptr<CompoundStream>> CreateStream(std::string_view name) = 0;
    // For a created root: writes the directory and commits the file; false (and nothing
    // committed) when any write of the file failed, here or earlier. A created root destroyed
    // without Close is discarded. For other storages it only ends their use.
    virtual bool Close() = 0;
};

// Bases of the two modes; each refuses what belongs to the other.
class ReadingStorage : public CompoundStorage {
public:
    StorageResult<std::unique_ptr<CompoundStorage>> CreateStorage(std::string_view) override
    {
        return {StorageStatus::ReadOnly, nullptr};
    }
    StorageResult<std::unique_ptr<CompoundStream>> CreateStream(std::string_view) override
    {
        return {StorageStatus::ReadOnly, nullptr};
    }
    bool Close() override { return true; }
};

class WritingStorage : public CompoundStorage {
public:
    StorageResult<std::vector<StorageElement>> Elements() override { return {StorageStatus::WriteOnly, {}}; }
    StorageResult<std::unique_ptr<CompoundStorage>> OpenStorage(std::string_view) override
    {
        return {StorageStatus::WriteOnly, nullptr};
    }
    StorageResult<std::unique_ptr<CompoundStream>> OpenStream(std::string_view) override
    {
        return {StorageStatus::WriteOnly, nullptr};
    }
};

class ReadingStream : public CompoundStream {
public:
    bool Write(std::span<const std::uint8_t>) override { return false; }
    bool Close() override { return true; }
};

class WritingStream : public CompoundStream {
public:
    std::optional<std::size_t> Read(std::span<std::uint8_t>) override { return std::nullopt; }
};

// The name rules of the format: 1 to 31 UTF-16 code units of valid UTF-8, none of / \ : !
bool IsValidStorageName(std::string_view name);
// Whether two element names are the same for the format: equal after upper-casing each
// character on its own (as compound files compare names).
bool StorageNamesEqual(std::string_view a, std::string_view b);
// The form in which names of valid UTF-8 compare: two such names are equal for the format
// exactly when their keys are. For indexing many names, each folded once.
std::u32string StorageNameKey(std::string_view utf8Name);
// Whether name starts with prefix in that comparison (prefix counted in characters).
bool StorageNameHasPrefix(std::string_view name, std::string_view prefix);

// Copies count bytes (all that remain when nullopt) from the position of one stream to the
// position of another, in blocks. Returns the bytes copied, nullopt when a read or write failed.
std::optional<std::uint64_t> CopyStream(
    CompoundStream& from, CompoundStream& to, std::optional<std::uint64_t> count = std::nullopt);

// Reads a whole stream from its start; nullopt when its size or its bytes cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeStream(CompoundStream& stream);
