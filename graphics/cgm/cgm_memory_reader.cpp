/*
 * Serves blocks from a byte span, keeping position_ at or below its size so that the subtraction
 * in ReadBlock cannot wrap.
 */
#include "graphics/cgm/cgm_memory_reader.h"

#include <algorithm>
#include <cstring>

CCgmMemoryReader::CCgmMemoryReader(std::span<const uint8_t> bytes, int* result)
    : CCgmReader(result)
    , bytes_(bytes)
{
}

int CCgmMemoryReader::ReadBlock(uint8_t* buffer, size_t wanted, size_t* got)
{
    *got = std::min(wanted, bytes_.size() - position_);
    // An empty span may have a null data pointer, which memcpy must not be given.
    if (*got > 0)
        std::memcpy(buffer, bytes_.data() + position_, *got);
    position_ += *got;
    return kCgmOk;
}

int CCgmMemoryReader::SeekSource(uint64_t offset)
{
    if (offset > bytes_.size())
        return kCgmSourceFailed;
    position_ = size_t(offset);
    return kCgmOk;
}
