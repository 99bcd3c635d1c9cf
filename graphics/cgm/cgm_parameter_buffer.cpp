/*
 * Appends values to bytes_ with the high byte first, whatever the machine's own order. Coordinates
 * go through PutClampedVdc under the limits that SetVdcIntegerPrecision sets, so the precision
 * must be set before the values it applies to.
 */
#include "graphics/cgm/cgm_parameter_buffer.h"

#include <bit>
#include <cmath>

void CCgmParameterBuffer::SetVdcIntegerPrecision(int bits)
{
    // Any other width falls back to 16, giving the range -32768 to 32767.
    vdcBits_ = bits == 24 || bits == 32 ? bits : 16;
    vdcMinimum_ = -std::ldexp(1.0, vdcBits_ - 1);
    vdcMaximum_ = std::ldexp(1.0, vdcBits_ - 1) - 1;
}

void CCgmParameterBuffer::PutSigned(int32_t value, int bits)
{
    const uint32_t raw = uint32_t(value);
    if (bits == 16) {
        const uint8_t pair[2] = {uint8_t(raw >> 8), uint8_t(raw)};
        bytes_.insert(bytes_.end(), pair, pair + 2);
        return;
    }
    for (int shift = bits - 8; shift >= 0; shift -= 8)
        bytes_.push_back(uint8_t(raw >> shift));
}

void CCgmParameterBuffer::PutReal(float value)
{
    const uint32_t raw = std::bit_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes_.push_back(uint8_t(raw >> shift));
}

void CCgmParameterBuffer::PutClampedVdc(double value)
{
    if (std::isnan(value))
        value = 0;
    // Clamping must precede the cast, since converting a double outside the range of int32_t is
    // undefined.
    value = value < vdcMinimum_ ? vdcMinimum_ : value > vdcMaximum_ ? vdcMaximum_ : value;
    PutSigned(int32_t(value), vdcBits_);
}

void CCgmParameterBuffer::PutVdc(double value)
{
    PutClampedVdc(std::trunc(value));
}

void CCgmParameterBuffer::PutVdcRounded(double value)
{
    PutClampedVdc(std::round(value));
}

void CCgmParameterBuffer::PutString(std::string_view stored)
{
    if (stored.size() > kMaxStringLength)
        stored = stored.substr(0, kMaxStringLength);
    // A length of exactly 255 needs the long form, because that byte value marks it: 254 bytes
    // take one length byte, 255 take three.
    if (stored.size() < 255) {
        bytes_.push_back(uint8_t(stored.size()));
    } else {
        bytes_.push_back(255);
        PutSigned(int32_t(stored.size()), 16);
    }
    bytes_.insert(bytes_.end(), stored.begin(), stored.end());
}
