// Bounds-checked reading of CGM parameter bytes under a reader's precisions. A read past the
// end, a width the encoding does not have, or a non-finite real marks the cursor failed; a
// failed cursor returns 0 from then on, so a decoder checks Failed() once per element.
#pragma once

#include "graphics/cgm/cgm_reader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class CCgmParameterCursor {
public:
    // Over the reader's current partition.
    explicit CCgmParameterCursor(const CCgmReader& reader, size_t position = 0);
    // Over bytes of one or more partitions joined by the caller.
    CCgmParameterCursor(std::span<const uint8_t> data, const CgmReaderState& state, size_t position = 0);

    // Integers of 8, 16, 24 or 32 bits, big-endian.
    inline int32_t Signed(int bits);
    inline uint32_t Unsigned(int bits);
    int32_t Integer() { return Signed(state_.integerPrecision); }
    int32_t Index() { return Signed(state_.indexPrecision); }
    int Enumerated() { return Signed(16); }
    uint32_t ColorIndex() { return Unsigned(state_.colorIndexPrecision); }
    uint32_t ColorComponent() { return Unsigned(state_.colorPrecision); }
    CgmColor DirectColor();
    // Indexed or direct by the colour selection mode.
    CgmColor Color();
    double Real(int precisionCode);
    double Real() { return Real(state_.realPrecision); }
    // A VDC value by the VDC type and precisions.
    double Vdc()
    {
        return state_.vdcType == 1 ? Real(state_.vdcRealPrecision) : Signed(state_.vdcIntegerPrecision);
    }
    // A string parameter: a length byte, or 255 and a 16-bit length whose top bit (the
    // continuation flag of long strings) is not part of the length; cut to the bytes left.
    std::string_view String();
    void Skip(size_t count);

    bool Failed() const { return failed_; }
    bool AtEnd() const { return position_ >= data_.size(); }
    size_t Position() const { return position_; }
    size_t Remaining() const { return position_ < data_.size() ? data_.size() - position_ : 0; }
    const CgmReaderState& State() const { return state_; }

    // Stateless decoders of one value at a position; false when the bytes are not there.
    static bool UnsignedAt(std::span<const uint8_t> data, size_t position, int bits, uint32_t* value);
    static bool RealAt(std::span<const uint8_t> data, size_t position, int precisionCode, double* value);

private:
    bool Take(size_t count, size_t* start);
    void Fail() { failed_ = true; }

    std::span<const uint8_t> data_;
    const CgmReaderState& state_;
    size_t position_ = 0;
    bool failed_ = false;
};

// The integer reads are inline: interpreters call them for every coordinate.
inline uint32_t CCgmParameterCursor::Unsigned(int bits)
{
    const size_t count = size_t(bits) >> 3;
    if (failed_ || (bits & 7) != 0 || count < 1 || count > 4 || Remaining() < count) {
        Fail();
        return 0;
    }
    const uint8_t* p = data_.data() + position_;
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | p[i];
    position_ += count;
    return value;
}

inline int32_t CCgmParameterCursor::Signed(int bits)
{
    const uint32_t raw = Unsigned(bits);
    if (failed_)
        return 0;
    const int shift = 32 - bits;
    return int32_t(raw << shift) >> shift; // sign-extends every width alike
}
