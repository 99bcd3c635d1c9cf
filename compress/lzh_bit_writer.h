// Writes the coded stream most significant bit first. A completed byte goes out only while
// the bytes written stay fewer than the bytes read; otherwise coding does not pay, the store
// flag is set and the byte is dropped. The bytes written run through the state's CRC.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct PackState;

// Where the coded bytes go.
class LzhByteSink {
public:
    virtual ~LzhByteSink() = default;
    // False when not every byte could be written.
    virtual bool Write(const std::uint8_t* buffer, std::size_t length) = 0;
};

class LzhBitWriter {
public:
    LzhBitWriter(PackState& state, LzhByteSink& sink);

    // Writes the low n bits of value (n <= 16), highest first.
    void Put(int n, std::uint32_t value)
    {
        pending_ = (pending_ << n) | (value & ((1u << n) - 1));
        pendingBits_ += n;
        while (pendingBits_ >= 8) {
            pendingBits_ -= 8;
            PutByte(static_cast<std::uint8_t>(pending_ >> pendingBits_));
        }
        pending_ &= (1u << pendingBits_) - 1;
    }
    // Writes out the buffered bytes; false when the sink took fewer.
    bool Flush();
    bool WriteFailed() const { return writeFailed_; }

private:
    void PutByte(std::uint8_t byte);

    PackState& state_;
    LzhByteSink& sink_;
    std::uint32_t pending_ = 0; // bits not yet in a whole byte, in the low bits
    int pendingBits_ = 0;
    std::array<std::uint8_t, 4096> buffer_ {};
    std::size_t fill_ = 0;
    bool writeFailed_ = false;
};
