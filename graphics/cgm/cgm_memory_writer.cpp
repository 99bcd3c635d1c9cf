/*
 * Stores bytes in a growing vector at a movable position, so a caller can go back with Seek and
 * overwrite what it wrote earlier. The first failure stays in error_, and from then on every
 * write, Tell and Seek returns false.
 */
#include "graphics/cgm/cgm_memory_writer.h"

#include <cstring>

namespace {

// The sink error of a failed write, as the stream writer reports it.
constexpr int kWriteFailed = -3;

} // namespace

bool CCgmMemoryWriter::WriteBytes(const uint8_t* data, size_t count)
{
    if (error_ != 0)
        return false;
    if (position_ + count > limit_) {
        error_ = kWriteFailed;
        return false;
    }
    // Grows only past the end, so overwriting earlier bytes keeps those that follow.
    if (position_ + count > bytes_.size())
        bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, data, count);
    position_ += count;
    return true;
}

bool CCgmMemoryWriter::Tell(uint64_t* position)
{
    if (error_ != 0)
        return false;
    *position = position_;
    return true;
}

bool CCgmMemoryWriter::Seek(uint64_t position)
{
    if (error_ != 0)
        return false;
    if (position > bytes_.size()) {
        error_ = kWriteFailed;
        return false;
    }
    position_ = size_t(position);
    return true;
}
