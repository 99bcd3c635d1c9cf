// Little-endian field reads from the bytes of a metafile or one of its records. Callers check
// that a field lies inside with Has() before they read it; a read outside answers 0 all the
// same, so a check that was missed can never read past the bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

class MetafileBytes {
public:
    MetafileBytes() = default;
    explicit MetafileBytes(std::span<const uint8_t> bytes)
        : bytes_(bytes)
    {
    }

    size_t Size() const { return bytes_.size(); }
    std::span<const uint8_t> Span() const { return bytes_; }
    // count bytes from offset lie inside; 64-bit so that products of counts cannot wrap.
    bool Has(uint64_t offset, uint64_t count) const
    {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    // The bytes from offset on, count of them or as many as there are.
    MetafileBytes Sub(uint64_t offset, uint64_t count) const
    {
        if (offset > bytes_.size())
            return {};
        return MetafileBytes(bytes_.subspan(offset, std::min<uint64_t>(count, bytes_.size() - offset)));
    }

    uint8_t U8(uint64_t offset) const { return Has(offset, 1) ? bytes_[offset] : 0; }
    uint16_t U16(uint64_t offset) const { return uint16_t(Field(offset, 2)); }
    int16_t S16(uint64_t offset) const { return int16_t(U16(offset)); }
    uint32_t U32(uint64_t offset) const { return uint32_t(Field(offset, 4)); }
    int32_t S32(uint64_t offset) const { return int32_t(U32(offset)); }
    float F32(uint64_t offset) const
    {
        uint32_t bits = U32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    uint64_t Field(uint64_t offset, int count) const
    {
        if (!Has(offset, count))
            return 0;
        uint64_t value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = value << 8 | bytes_[offset + i];
        return value;
    }

    std::span<const uint8_t> bytes_;
};

// A point in a metafile's logical coordinates.
struct LogicalPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const LogicalPoint&, const LogicalPoint&) = default;
};

// The points of a record: count pairs of 16- or 32-bit signed coordinates, already checked to
// lie inside the record.
struct MetafilePoints {
    MetafileBytes bytes;
    uint32_t count = 0;
    bool wide = true;

    LogicalPoint At(size_t i) const
    {
        if (wide)
            return {double(bytes.S32(i * 8)), double(bytes.S32(i * 8 + 4))};
        return {double(bytes.S16(i * 4)), double(bytes.S16(i * 4 + 2))};
    }
    static size_t PairSize(bool wide) { return wide ? 8 : 4; }
};

// An RGB colour of a metafile (COLORREF: red in the low byte).
struct MetafileColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    static MetafileColor FromColorRef(uint32_t value)
    {
        return {uint8_t(value & 0xFF), uint8_t(value >> 8 & 0xFF), uint8_t(value >> 16 & 0xFF)};
    }
    friend bool operator==(const MetafileColor&, const MetafileColor&) = default;
};
