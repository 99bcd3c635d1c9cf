// A compound file broken where a writer never breaks it, for the readers' refusals: its first
// directory entry, which must be the root storage, made a stream with a sibling, the layout of
// the header and the directory as the compound file format (MS-CFB) gives them.
#pragma once

#include <cstdint>
#include <vector>

namespace storagetest {

inline std::uint32_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

// The file's bytes with directory entry 0 a stream whose left sibling is entry 1.
inline std::vector<std::uint8_t> WithStreamAsRootEntry(std::vector<std::uint8_t> bytes)
{
    const std::uint32_t sectorShift = LittleEndian(bytes, 0x1E, 2);
    const std::uint32_t firstDirectorySector = LittleEndian(bytes, 0x30, 4);
    const std::size_t entry = (std::size_t(firstDirectorySector) + 1) << sectorShift;
    bytes.at(entry + 66) = 2; // object type: stream
    bytes.at(entry + 68) = 1; // left sibling: entry 1
    for (std::size_t i = 69; i < 72; ++i)
        bytes.at(entry + i) = 0;
    return bytes;
}

} // namespace storagetest
