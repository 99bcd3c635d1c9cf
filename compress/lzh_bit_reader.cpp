#include "compress/lzh_bit_reader.h"

#include <algorithm>

void LzhBitReader::Start(LzhByteSource& source, std::uint64_t streamBytes)
{
    source_ = &source;
    bits_ = 0;
    count_ = 0;
    bitsLeft_ = streamBytes * 8;
    bytesLeft_ = streamBytes;
    sourceFailed_ = false;
    next_ = end_ = 0;
    Refill();
}

std::uint8_t LzhBitReader::NextByte()
{
    if (next_ == end_) {
        next_ = end_ = 0;
        if (bytesLeft_ == 0)
            return 0; // past the stream: zeros, which cannot be consumed
        const std::size_t want
            = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), bytesLeft_));
        end_ = source_->Read(buffer_.data(), want);
        bytesLeft_ -= end_;
        if (end_ < want) {
            // The source ended before the stated size: what is missing cannot be consumed.
            sourceFailed_ = true;
            const std::uint64_t missing = bytesLeft_ * 8;
            bitsLeft_ = bitsLeft_ > missing ? bitsLeft_ - missing : 0;
            bytesLeft_ = 0;
        }
        if (end_ == 0)
            return 0;
    }
    return buffer_[next_++];
}
