// Finding entry signatures in a file, and moving past an entry's data.
#pragma once

#include <cstddef>
#include <cstdint>

struct PackState;
struct PackEntry;

constexpr std::uint64_t kPackSignatureScanLimit = 200000;

// Offset of the first occurrence of bytes at or after the slot's position, reading at most
// about limit bytes (0: no limit); -1 - count when there is none, kPackNoMemory,
// kPackCancelled (a callback cancelled through the scratch entry of event 50),
// kPackBadSlot, kPackBadArgument. The slot's position is restored.
std::int64_t PackScanForBytes(
    PackState& state, int slot, const std::uint8_t* bytes, std::size_t count, std::uint64_t limit);
// Offset of the first entry signature in the first 200000 bytes from the position of the named
// file (opened and closed again; kPackBadArgument for an empty name, kPackScanCannotOpen) or,
// when name is null, of the open slot (kPackBadArgument when it is not).
std::int64_t PackFindSignature(PackState& state, const char* name, int slot);
// Moves the source past the entry's data (following continued entries over volumes):
// 0, kPackCancelled, or the failure of a volume change.
int PackSkipEntryData(PackState& state, PackEntry& entry);
