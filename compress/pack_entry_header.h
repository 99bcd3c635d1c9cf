// The entry header that begins each volume of a spanned file (little-endian; signature
// 67 57 04 01, then versions, name, file status, sizes, CRC, method, host, flags, volume and an
// extra field). The engine reads such headers; it writes none.
#pragma once

#include <array>
#include <cstdint>

struct PackState;
struct PackEntry;

constexpr std::array<std::uint8_t, 4> kPackSignature = {0x67, 0x57, 0x04, 0x01};
constexpr int kPackEngineMajorVersion = 1;
constexpr int kPackEngineMinorVersion = 0;
constexpr int kPackHeaderFixedBytes = 33; // from the time to the extra length

// Reads a header at the source slot's position into the entry: 0, kPackEmptyFile,
// kPackBadHeader (no signature, name longer than 254, header cut short), kPackBadSlot,
// kPackNewerVersion, kPackEmptyName.
int PackReadEntryHeader(PackState& state, PackEntry& entry);
// A little-endian value of 1 to 4 bytes.
std::uint32_t PackReadLittleEndian(int byteCount, const std::uint8_t* bytes);
