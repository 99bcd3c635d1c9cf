/*
 * Collects completed bytes in a 4096-byte buffer, folding each filled block into the running CRC
 * just before the sink gets it.
 */
#include "compress/lzh_bit_writer.h"

#include "compress/pack_crc.h"
#include "compress/pack_state.h"

LzhBitWriter::LzhBitWriter(PackState& state, LzhByteSink& sink)
    : state_(state)
    , sink_(sink)
{
}

void LzhBitWriter::PutByte(std::uint8_t byte)
{
    if (state_.bytesWritten >= state_.bytesRead) {
        state_.storeFlag = 1;
        return;
    }
    buffer_[fill_++] = byte;
    ++state_.bytesWritten;
    if (fill_ == buffer_.size())
        Flush();
}

// Bits still in pending_ are not written, and a failed write makes later calls return false too.
bool LzhBitWriter::Flush()
{
    if (fill_ > 0) {
        state_.crc = PackUpdateCrc(state_, state_.crc, buffer_.data(), fill_);
        if (!sink_.Write(buffer_.data(), fill_))
            writeFailed_ = true;
        fill_ = 0;
    }
    return !writeFailed_;
}
