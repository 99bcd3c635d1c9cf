// The whole expand path from arbitrary bytes: the file as given (nearly always refused by its
// CRC), and again with the CRC made to fit and the stated size kept below 4 MiB, so that the
// decoder behind it runs on every input. A failure must leave the target empty.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "compress/compressed_file.h"
#include "compress/pack_crc.h"
#include "compress/pack_state.h"
#include "compress/pack_status.h"
#include "fuzz/fuzz_scratch.h"

namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    static PackState state;
    static const bool built = PackBuildCrcTable(state);
    (void)built;
    return ~PackUpdateCrc(state, kPackCrcStart, data, size);
}

void Expand(const std::vector<std::uint8_t>& file)
{
    const std::string source = FuzzWriteFile("source", file.data(), file.size());
    const std::string target = FuzzScratchFolder() + "/target";
    const int result = DecompressFile(source, target);
    std::error_code error;
    const std::uintmax_t written = std::filesystem::file_size(target, error);
    if (result != kPackOk && !error && written != 0)
        std::abort();
    if (result == kPackOk
        && written
            != DecodeCompressedFileHeader(std::span<const std::uint8_t, 14>(file.data(), 14)).originalSize)
        std::abort();
    std::filesystem::remove(target, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> file(data, data + size);
    if (size < kCompressedFileHeaderSize) {
        const std::string source = FuzzWriteFile("source", data, size);
        if (DecompressFile(source, FuzzScratchFolder() + "/target") == kPackOk)
            std::abort();
        return 0;
    }
    Expand(file);
    file[0] = 0;
    file[1] &= 0x3F;
    const std::uint32_t crc
        = Crc32(file.data() + kCompressedFileHeaderSize, size - kCompressedFileHeaderSize);
    for (int i = 0; i < 4; ++i)
        file[8 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    Expand(file);
    return 0;
}
