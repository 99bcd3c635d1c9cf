// Reads a coded stream most significant bit first from a byte source, taking no more than
// the stream's stated size. Bits past the end read as zeros, but consuming them is an error,
// so a short or damaged stream cannot expand without limit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Where the coded bytes come from.
class LzhByteSource {
public:
    virtual ~LzhByteSource() = default;
    // Up to length bytes; fewer only at the end of the data or on a read failure.
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t length) = 0;
};

class LzhBitReader {
public:
    void Start(LzhByteSource& source, std::uint64_t streamBytes);

    // The next n bits, 1 <= n <= 32, without consuming them.
    std::uint32_t Peek(int n) const { return static_cast<std::uint32_t>(bits_ >> (64 - n)); }
    // Consumes n bits (at most 32); false when that goes past the end of the stream.
    bool Skip(int n)
    {
        if (static_cast<std::uint64_t>(n) > bitsLeft_)
            return false;
        bitsLeft_ -= n;
        bits_ = n == 0 ? bits_ : bits_ << n;
        count_ -= n;
        if (count_ < 32)
            Refill();
        return true;
    }
    // Reads an n-bit value (1 <= n <= 16) into value; false past the end.
    bool Read(int n, std::uint32_t& value)
    {
        value = Peek(n);
        return Skip(n);
    }

    // Bytes the source did not deliver although the stream should hold them.
    bool SourceFailed() const { return sourceFailed_; }
    // Stream bytes never taken from the source (so a caller can pass over them).
    std::uint64_t BytesNotTaken() const { return bytesLeft_; }
    // Whole bytes of the stream not yet consumed.
    std::uint64_t BytesUnread() const { return bitsLeft_ / 8; }

private:
    void Refill()
    {
        while (count_ <= 56) {
            const std::uint8_t byte = next_ < end_ ? buffer_[next_++] : NextByte();
            bits_ |= static_cast<std::uint64_t>(byte) << (56 - count_);
            count_ += 8;
        }
    }
    // The next byte once the buffer is used up: refills it, or zeros past the stream.
    std::uint8_t NextByte();

    LzhByteSource* source_ = nullptr;
    std::uint64_t bits_ = 0; // the next bits, first bit at the top
    int count_ = 0; // bits held in bits_
    std::uint64_t bitsLeft_ = 0; // stream bits not yet consumed
    std::uint64_t bytesLeft_ = 0; // stream bytes not yet taken from the source
    bool sourceFailed_ = false;
    std::array<std::uint8_t, 8192> buffer_ {};
    std::size_t next_ = 0;
    std::size_t end_ = 0;
};
