// The program's compressed-file form: a 14-byte big-endian header (original size, compressed
// size, CRC-32 of the stream as stored, method) followed by the engine's stream for one entry.
// Map files and layer files are stored in this form around a compound file. Nothing in the
// header names the form: callers know from the context that a file is compressed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

struct CompressedFileHeader {
    std::uint32_t originalSize = 0;
    std::uint32_t compressedSize = 0; // bytes of the stream after the header
    std::uint32_t crc = 0; // CRC-32 of the stream bytes
    std::uint16_t method = 0; // 1 stored, 2 LZH
};

constexpr std::size_t kCompressedFileHeaderSize = 14;

std::array<std::uint8_t, kCompressedFileHeaderSize> EncodeCompressedFileHeader(
    const CompressedFileHeader& header);
CompressedFileHeader DecodeCompressedFileHeader(
    std::span<const std::uint8_t, kCompressedFileHeaderSize> bytes);

// Progress of a compression or expansion: bytes done of the original size. Returning false
// cancels the operation.
using CompressedFileProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Compresses source into target, which is created or replaced, and removed again when the
// call fails after opening it (a target it never opened, say for a missing source, is left
// alone). 0 or a negative status code (pack_status.h; PackStatusText words it).
int CompressFile(
    const std::string& source, const std::string& target, const CompressedFileProgress& progress = {});
// Expands source into target, which is created or replaced. Damaged or cut-short data is found
// before anything is written; when the call fails after the target was opened the target is
// left empty. 0 or a negative status code.
int DecompressFile(
    const std::string& source, const std::string& target, const CompressedFileProgress& progress = {});
