/*
 * Decodes parameter bytes in sequence from a span, with the colour mode and default widths taken
 * from the reader's state. Reads check the bytes left before moving position_, and the first
 * failure sets failed_, after which nothing more is consumed. The static UnsignedAt and RealAt
 * decode at a given place without a cursor, and Real builds on RealAt. A cursor holds only a span
 * and a reference, so the bytes and the state must outlive it.
 */
#include "graphics/cgm/cgm_parameter_cursor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

bool ValidIntegerWidth(int bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

uint64_t BigEndian(const uint8_t* bytes, size_t count)
{
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

} // namespace

CCgmParameterCursor::CCgmParameterCursor(const CCgmReader& reader, size_t position)
    : data_(reader.Parameters(), reader.ParameterLength())
    , state_(reader.State())
    , position_(position)
{
}

CCgmParameterCursor::CCgmParameterCursor(
    std::span<const uint8_t> data, const CgmReaderState& state, size_t position)
    : data_(data)
    , state_(state)
    , position_(position)
{
}

bool CCgmParameterCursor::UnsignedAt(
    std::span<const uint8_t> data, size_t position, int bits, uint32_t* value)
{
    if (!ValidIntegerWidth(bits))
        return false;
    const size_t count = size_t(bits / 8);
    // Subtracting once position is known to be in range avoids the overflow that position + count
    // could have.
    if (position > data.size() || data.size() - position < count)
        return false;
    *value = uint32_t(BigEndian(data.data() + position, count));
    return true;
}

bool CCgmParameterCursor::RealAt(
    std::span<const uint8_t> data, size_t position, int precisionCode, double* value)
{
    const int size = CCgmReader::RealSize(precisionCode);
    if (size == 0 || position > data.size() || data.size() - position < size_t(size))
        return false;
    const uint8_t* p = data.data() + position;
    switch (precisionCode) {
    case kCgmIeeeSingle:
        *value = std::bit_cast<float>(uint32_t(BigEndian(p, 4)));
        break;
    case kCgmIeeeDouble:
        *value = std::bit_cast<double>(BigEndian(p, 8));
        break;
    // The whole part is signed and the fraction is always added, so the bytes FF FF 80 00 give -1
    // + 0.5 = -0.5.
    case kCgmFixed16:
        *value = double(int16_t(BigEndian(p, 2))) + double(BigEndian(p + 2, 2)) / 65536.0;
        break;
    default:
        *value = double(int32_t(BigEndian(p, 4))) + double(BigEndian(p + 4, 4)) / 4294967296.0;
        break;
    }
    return true;
}

bool CCgmParameterCursor::Take(size_t count, size_t* start)
{
    if (failed_ || Remaining() < count) {
        Fail();
        return false;
    }
    *start = position_;
    position_ += count;
    return true;
}

CgmColor CCgmParameterCursor::DirectColor()
{
    CgmColor color;
    color.red = ColorComponent();
    color.green = ColorComponent();
    color.blue = ColorComponent();
    // A colour cut short is dropped whole, not returned with some components read.
    return failed_ ? CgmColor {} : color;
}

CgmColor CCgmParameterCursor::Color()
{
    if (state_.colorSelectionMode == 1)
        return DirectColor();
    return CgmColor {ColorIndex(), 0, 0};
}

double CCgmParameterCursor::Real(int precisionCode)
{
    double value = 0;
    // An infinity or NaN fails the cursor without moving position_.
    if (failed_ || !RealAt(data_, position_, precisionCode, &value) || !std::isfinite(value)) {
        Fail();
        return 0;
    }
    position_ += size_t(CCgmReader::RealSize(precisionCode));
    return value;
}

std::string_view CCgmParameterCursor::String()
{
    size_t start = 0;
    if (!Take(1, &start))
        return {};
    size_t length = data_[start];
    if (length == 255) {
        const uint32_t longLength = Unsigned(16);
        if (failed_)
            return {};
        // Drops the continuation flag: 0x8005 means 5 bytes.
        length = longLength & 0x7FFF;
    }
    // Limiting the length first makes an overlong string come back shortened instead of failing
    // the cursor.
    length = std::min(length, Remaining());
    Take(length, &start);
    // The view points into the parameter bytes and is valid only as long as they are.
    return std::string_view(reinterpret_cast<const char*>(data_.data() + start), length);
}

void CCgmParameterCursor::Skip(size_t count)
{
    size_t start = 0;
    Take(count, &start);
}
