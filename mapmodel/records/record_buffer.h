// The growable byte buffer in which every stored record is encoded and decoded: big-endian
// integers and IEEE reals, flag bytes, and strings with a one-byte length (a first byte of 127 or
// more is followed by a 16-bit length). Reading past the end throws code 4 and leaves the
// position where it was; a buffer that cannot grow throws code 5.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CRecordBuffer {
public:
    // A buffer for writing, with capacity bytes to start with.
    explicit CRecordBuffer(std::int32_t capacity);
    // A buffer for reading a record's bytes; throws 4 when they exceed the format's 32-bit size.
    static CRecordBuffer ForReading(std::vector<std::uint8_t> bytes);

    int ReadByte();
    // 16 bits (0-65535, no sign extension) or, for any other value of bits, 32 bits.
    std::int32_t ReadInt(int bits);
    // 32 bits (widened) or, for any other value of bits, 64 bits.
    double ReadReal(int bits);
    // A string in the stored code page, converted to UTF-8.
    void ReadString(std::string& text);
    // A string as its stored bytes (hexadecimal passwords, version texts).
    void ReadStoredString(std::string& bytes);

    void WriteByte(int value); // any non-zero value stores 1
    void WriteInt(std::int32_t value, int bits);
    void WriteReal(double value, int bits);
    // UTF-8 text stored in the stored code page; throws 5 when it needs more than 65535 bytes.
    void WriteString(std::string_view text);
    void WriteStoredString(std::string_view bytes);

    void Grow(); // 256 bytes more capacity

    std::int32_t GetCapacity() const { return static_cast<std::int32_t>(data_.size()); }
    std::int32_t GetPosition() const { return position_; }
    // The bytes written so far (0 .. position).
    std::span<const std::uint8_t> Written() const
    {
        return {data_.data(), static_cast<std::size_t>(position_)};
    }

private:
    CRecordBuffer() = default;
    void Need(std::size_t count) const; // reading: throws 4 unless count bytes remain
    void Reserve(std::size_t count); // writing: grows until count more bytes fit
    std::uint64_t ReadBigEndian(int bytes);
    void WriteBigEndian(std::uint64_t value, int bytes);

    std::vector<std::uint8_t> data_;
    std::int32_t position_ = 0;
};
