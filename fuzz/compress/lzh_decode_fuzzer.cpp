// The LZH decoder alone on arbitrary streams: the first 3 bytes give the size to expand
// (at most 4 MiB), the rest is the stream. It must refuse or expand, never misbehave.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "compress/lzh_memory.h"
#include "compress/pack_status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint64_t originalSize = (std::uint64_t {data[0] & 0x3Fu} << 16) | (data[1] << 8) | data[2];
    std::vector<std::uint8_t> out;
    const int result = LzhDecodeBuffer(std::span(data + 3, size - 3), originalSize, out);
    if (result == kPackOk ? out.size() != originalSize : (result != kPackCorruptData || !out.empty()))
        std::abort();
    return 0;
}
