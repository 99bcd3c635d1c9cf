// LZH coding between byte buffers, for tools, tests, fuzzing and benchmarks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Codes data into stream: kPackOk, with stored set (and stream empty) when coding does not
// pay; or kPackNoMemory. crc receives the CRC-32 of the stream.
int LzhEncodeBuffer(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& stream, bool& stored,
    std::uint32_t* crc = nullptr);
// Decodes originalSize bytes from stream into data: kPackOk, kPackCorruptData or kPackNoMemory.
int LzhDecodeBuffer(
    std::span<const std::uint8_t> stream, std::uint64_t originalSize, std::vector<std::uint8_t>& data);
