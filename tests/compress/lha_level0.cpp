/*
 * Builds a one-member LHA archive in memory. The header fields are collected first, because the
 * two bytes in front of them, length and checksum, can only be computed once they are complete;
 * the stream and an end byte follow. Sizes and CRC are little-endian, unlike the program's own
 * header.
 */
#include "tests/compress/lha_level0.h"

namespace lha {

namespace {

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

std::uint16_t Crc16Arc(const std::vector<std::uint8_t>& data)
{
    std::uint16_t crc = 0;
    for (std::uint8_t b : data) {
        // The low bit leaves first, so the byte enters at the low end. A single byte 1 gives
        // 0xC0C1.
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

std::vector<std::uint8_t> WrapLevel0(const std::vector<std::uint8_t>& original,
    const std::vector<std::uint8_t>& stream, const std::string& method)
{
    const std::string name = "data.bin";
    std::vector<std::uint8_t> body(method.begin(), method.end());
    PutLittleEndian(body, static_cast<std::uint32_t>(stream.size()), 4);
    PutLittleEndian(body, static_cast<std::uint32_t>(original.size()), 4);
    PutLittleEndian(body, 0x00210000, 4); // DOS date 1980-01-01, time 00:00
    body.push_back(0x20); // archive attribute
    body.push_back(0); // header level 0
    body.push_back(static_cast<std::uint8_t>(name.size()));
    body.insert(body.end(), name.begin(), name.end());
    // The CRC is of the expanded bytes, letting the extractor check its own output.
    PutLittleEndian(body, Crc16Arc(original), 2);
    std::uint8_t sum = 0;
    for (std::uint8_t b : body)
        sum = static_cast<std::uint8_t>(sum + b);
    std::vector<std::uint8_t> archive;
    archive.reserve(2 + body.size() + stream.size() + 1);
    // With a five-character method this is 30: 5 + 4 + 4 + 4 + 1 + 1 + 1 + 8 + 2.
    archive.push_back(static_cast<std::uint8_t>(body.size())); // header length after these two bytes
    archive.push_back(sum); // sum of those header bytes
    archive.insert(archive.end(), body.begin(), body.end());
    archive.insert(archive.end(), stream.begin(), stream.end());
    archive.push_back(0); // end of archive
    return archive;
}

} // namespace lha
