// An LHA level-0 archive of one member around an LZH stream, so that lhasa (an independent
// decoder) can check our streams: `lha pq ARCHIVE` prints the member.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lha {

// CRC-16/ARC (reflected polynomial 0xA001, start 0) of the member's original bytes.
std::uint16_t Crc16Arc(const std::vector<std::uint8_t>& data);
// The archive: header (method "-lh4-" for LZH, "-lh0-" for stored bytes), stream, end mark.
std::vector<std::uint8_t> WrapLevel0(const std::vector<std::uint8_t>& original,
    const std::vector<std::uint8_t>& stream, const std::string& method = "-lh4-");

} // namespace lha
