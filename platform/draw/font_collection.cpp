/*
 * Swapping two four-byte entries of the offset table is enough to change which face comes first;
 * the font data stays where it is, and the span's size is checked before anything is written.
 */
#include "platform/draw/font_collection.h"

#include <algorithm>
#include <optional>

namespace {

std::optional<std::uint32_t> ReadU32(std::span<const std::uint8_t> b, size_t at)
{
    if (at + 4 > b.size())
        return std::nullopt;
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8
        | b[at + 3];
}

} // namespace

bool MoveCollectionFaceFirst(std::span<std::uint8_t> file, int faceIndex)
{
    constexpr std::uint32_t kCollectionTag = 0x74746366; // 'ttcf'
    constexpr size_t kFirstOffset = 12;
    const auto tag = ReadU32(file, 0);
    const auto count = ReadU32(file, 8);
    if (!tag || *tag != kCollectionTag || !count || faceIndex < 0 || std::uint32_t(faceIndex) >= *count)
        return false;
    // Face 2 has its entry at 12 + 4 * 2 = 20, so the buffer must hold at least 24 bytes.
    const size_t wanted = kFirstOffset + 4 * size_t(faceIndex);
    if (wanted + 4 > file.size())
        return false;
    std::swap_ranges(file.begin() + kFirstOffset, file.begin() + kFirstOffset + 4, file.begin() + wanted);
    return true;
}
