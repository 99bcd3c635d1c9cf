// Arbitrary bytes coded and decoded again must come back unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "compress/lzh_memory.h"
#include "compress/pack_status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> stream;
    bool stored = false;
    if (LzhEncodeBuffer(std::span(data, size), stream, stored) != kPackOk)
        std::abort();
    if (stored)
        return 0;
    if (stream.size() > size) // coding stops once it would pass the input
        std::abort();
    std::vector<std::uint8_t> back;
    if (LzhDecodeBuffer(stream, size, back) != kPackOk || back.size() != size
        || !std::equal(back.begin(), back.end(), data))
        std::abort();
    return 0;
}
