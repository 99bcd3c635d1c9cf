/*
 * Builds trees of storages and streams, writes them into a compound storage and reads them back as
 * flat lists that tests can compare. A path such as "Layer0/Class0/Item1" carries the nesting:
 * writing strips one name from it per level of recursion, and reading puts the names back in
 * front. Lists read back are sorted by path, so a written list has to go through the same sorting
 * before the two are compared. The fatal assertions end only the call they stand in, so after a
 * failure the callers go on and a list may be incomplete.
 */
#include "tests/platform/storage_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace storagetest {

// GoogleTest prints entries with this when a comparison fails. Streams show their size instead of
// their contents, as in "Header (stream, 10 bytes)".
std::ostream& operator<<(std::ostream& out, const Entry& entry)
{
    return out << entry.path << (entry.type == ElementType::Storage ? " (storage)" : " (stream, ")
               << (entry.type == ElementType::Stream ? std::to_string(entry.bytes.size()) + " bytes)" : "");
}

std::vector<std::uint8_t> Pattern(std::size_t size, unsigned seed)
{
    std::vector<std::uint8_t> bytes(size);
    // Unsigned arithmetic wraps by definition, so a seed gives the same bytes on every platform.
    // The output comes from bits 16 to 23 because the lowest bits of such a generator repeat after
    // a few steps.
    unsigned x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

std::vector<Entry> SampleTree()
{
    using enum ElementType;
    return {
        {"Header", Stream, Pattern(10, 1)},
        {"Big", Stream, Pattern(100000, 2)},
        {"Below4096", Stream, Pattern(4095, 3)},
        {"At4096", Stream, Pattern(4096, 4)},
        {"Empty", Stream, {}},
        {"Größe", Stream, Pattern(5, 5)},
        {std::string(31, 'N'), Stream, Pattern(3, 6)},
        {"Nothing", Storage, {}},
        {"Layer0", Storage, {}},
        {"Layer0/Settings", Stream, Pattern(300, 7)},
        {"Layer0/Class0", Storage, {}},
        {"Layer0/Class0/Item1", Stream, Pattern(64, 8)},
        {"Layer0/Class0/Item2", Stream, Pattern(9000, 9)},
        {"Layer2", Storage, {}},
        {"Layer2/Settings", Stream, Pattern(1, 10)},
    };
}

namespace {

std::string FirstName(const std::string& path)
{
    // Without a slash, find gives npos and substr returns the whole path.
    return path.substr(0, path.find('/'));
}

} // namespace

void WriteTree(CompoundStorage& root, const std::vector<Entry>& entries)
{
    // The entries directly in this storage, in order, with what lies below each storage.
    std::map<std::string, std::vector<Entry>> below;
    // Gathers what lies deeper under its first name: "Layer0/Class0/Item1" is filed under "Layer0"
    // as "Class0/Item1".
    for (const auto& entry : entries) {
        auto slash = entry.path.find('/');
        if (slash != std::string::npos)
            below[entry.path.substr(0, slash)].push_back(
                {entry.path.substr(slash + 1), entry.type, entry.bytes});
    }
    // Only entries without a slash are created at this level. A storage therefore needs an entry
    // of its own: with "X/Y" but no "X" in the list, nothing is written for either.
    for (const auto& entry : entries) {
        if (entry.path.find('/') != std::string::npos)
            continue;
        if (entry.type == ElementType::Stream) {
            auto stream = root.CreateStream(entry.path);
            ASSERT_TRUE(stream.ok()) << entry.path << ": " << StorageStatusText(stream.status);
            ASSERT_TRUE(stream.value->Write(entry.bytes)) << entry.path;
            ASSERT_TRUE(stream.value->Close()) << entry.path;
        } else {
            auto storage = root.CreateStorage(entry.path);
            ASSERT_TRUE(storage.ok()) << entry.path << ": " << StorageStatusText(storage.status);
            // A storage with nothing below it, such as "Nothing", gets an empty list from the map
            // and stays empty. Its contents are written before it is closed.
            WriteTree(*storage.value, below[FirstName(entry.path)]);
            ASSERT_TRUE(storage.value->Close()) << entry.path;
        }
    }
}

namespace {

void ReadInto(CompoundStorage& storage, const std::string& prefix, std::vector<Entry>& out)
{
    auto elements = storage.Elements();
    ASSERT_TRUE(elements.ok());
    for (const auto& element : elements.value) {
        std::string path = prefix + element.name;
        if (element.type == ElementType::Stream) {
            auto stream = storage.OpenStream(element.name);
            ASSERT_TRUE(stream.ok()) << path;
            auto bytes = ReadWholeStream(*stream.value);
            ASSERT_TRUE(bytes) << path;
            out.push_back({path, ElementType::Stream, *bytes});
        } else {
            // The storage is recorded before its contents are read, so an empty one shows up in
            // the list too.
            out.push_back({path, ElementType::Storage, {}});
            auto sub = storage.OpenStorage(element.name);
            ASSERT_TRUE(sub.ok()) << path;
            ReadInto(*sub.value, path + "/", out);
        }
    }
}

} // namespace

std::vector<Entry> ReadTree(CompoundStorage& root)
{
    std::vector<Entry> entries;
    ReadInto(root, "", entries);
    return Sorted(std::move(entries));
}

std::vector<Entry> Sorted(std::vector<Entry> entries)
{
    // Paths are unique within a tree, so the order is fully determined although std::sort is not
    // stable.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return entries;
}

} // namespace storagetest
