// A tree of storages and streams that storage tests write, read back and compare.
#pragma once

#include "platform/storage/compound_storage.h"

#include <ostream>
#include <string>
#include <vector>

namespace storagetest {

struct Entry {
    std::string path; // names joined with '/'
    ElementType type = ElementType::Stream;
    std::vector<std::uint8_t> bytes;

    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& entry);

// Streams around the small-stream threshold, an empty stream, an empty storage, nested storages,
// names at the length limit and with non-ASCII characters.
std::vector<Entry> SampleTree();
// Writes the entries (storages before what they hold) into a created storage.
void WriteTree(CompoundStorage& root, const std::vector<Entry>& entries);
// Every element below an opened storage, sorted by path.
std::vector<Entry> ReadTree(CompoundStorage& root);
std::vector<Entry> Sorted(std::vector<Entry> entries);
// Bytes that differ from position to position.
std::vector<std::uint8_t> Pattern(std::size_t size, unsigned seed);

} // namespace storagetest
