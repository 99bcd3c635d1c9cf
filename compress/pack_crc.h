// CRC-32 of the data as stored: reflected polynomial 0xEDB88320, register started at all ones,
// the complement of the register as the result.
#pragma once

#include <cstddef>
#include <cstdint>

struct PackState;

constexpr std::uint32_t kPackCrcStart = 0xFFFFFFFFu;

// Builds the state's table from its polynomial, once; false when it cannot be allocated.
bool PackBuildCrcTable(PackState& state);
void PackFreeCrcTable(PackState& state);
// One byte through the register: (crc >> 8) ^ table[(crc ^ byte) & 0xFF].
std::uint32_t PackCrcStep(const PackState& state, std::uint32_t crc, std::uint8_t byte);
std::uint32_t PackUpdateCrc(
    const PackState& state, std::uint32_t crc, const std::uint8_t* buffer, std::size_t length);
