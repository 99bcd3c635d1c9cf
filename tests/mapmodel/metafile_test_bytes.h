// Builders of small enhanced and Windows metafiles for the import tests, field by field in
// little-endian order, so that each test shows the records it is about.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace metafiletest {

class ByteWriter {
public:
    std::vector<uint8_t> bytes;

    ByteWriter& U16(uint32_t v)
    {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
        return *this;
    }
    ByteWriter& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    ByteWriter& S32(int32_t v) { return U32(uint32_t(v)); }
    ByteWriter& F32(float f)
    {
        uint32_t v;
        static_assert(sizeof v == sizeof f);
        std::memcpy(&v, &f, sizeof v);
        return U32(v);
    }
    ByteWriter& Bytes(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    void PutU32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(v >> (8 * i));
    }
};

// An enhanced metafile: a header with bounds and frame, then the records given, then EOF.
class EmfBuilder {
public:
    // bounds in device pixels, frame in hundredths of a millimetre, on a reference device of ten
    // pixels per millimetre: a frame of 1000 is 100 pixels.
    EmfBuilder(std::initializer_list<int32_t> bounds, std::initializer_list<int32_t> frame)
    {
        ByteWriter& w = out_;
        w.U32(1).U32(88);
        for (int32_t v : bounds)
            w.S32(v);
        for (int32_t v : frame)
            w.S32(v);
        w.U32(0x464D4520).U32(0x10000).U32(0).U32(0).U16(1).U16(0).U32(0).U32(0).U32(0);
        w.S32(1000).S32(1000).S32(100).S32(100);
        ++records_;
    }
    // A record of the type with 32-bit fields.
    EmfBuilder& Record(uint32_t type, std::initializer_list<int32_t> fields)
    {
        out_.U32(type).U32(uint32_t(8 + 4 * fields.size()));
        for (int32_t v : fields)
            out_.S32(v);
        ++records_;
        return *this;
    }
    // A record with raw field bytes (padded to 4).
    EmfBuilder& Raw(uint32_t type, std::vector<uint8_t> fields)
    {
        while (fields.size() % 4)
            fields.push_back(0);
        out_.U32(type).U32(uint32_t(8 + fields.size()));
        out_.bytes.insert(out_.bytes.end(), fields.begin(), fields.end());
        ++records_;
        return *this;
    }
    std::vector<uint8_t> Finish()
    {
        Record(14, {0, 16, 20});
        out_.PutU32(48, uint32_t(out_.bytes.size()));
        out_.PutU32(52, records_);
        return out_.bytes;
    }

private:
    ByteWriter out_;
    uint32_t records_ = 0;
};

// A Windows metafile, placeable when a box is given.
class WmfBuilder {
public:
    WmfBuilder() = default;
    WmfBuilder(int16_t left, int16_t top, int16_t right, int16_t bottom)
        : placeable_(true)
    {
        box_[0] = left;
        box_[1] = top;
        box_[2] = right;
        box_[3] = bottom;
    }
    // A record of the function with 16-bit parameters.
    WmfBuilder& Record(uint16_t function, std::initializer_list<int> parameters)
    {
        records_.U32(uint32_t(3 + parameters.size())).U16(function);
        for (int v : parameters)
            records_.U16(uint32_t(v));
        largest_ = std::max<uint32_t>(largest_, uint32_t(3 + parameters.size()));
        return *this;
    }
    std::vector<uint8_t> Finish(int64_t statedWordsDelta = 0)
    {
        Record(0, {});
        ByteWriter w;
        if (placeable_) {
            w.U32(0x9AC6CDD7).U16(0);
            for (int16_t v : box_)
                w.U16(uint16_t(v));
            w.U16(1440).U32(0).U16(0);
        }
        uint32_t words = uint32_t(9 + records_.bytes.size() / 2 + statedWordsDelta);
        w.U16(1).U16(9).U16(0x300).U32(words).U16(8).U32(largest_).U16(0);
        w.bytes.insert(w.bytes.end(), records_.bytes.begin(), records_.bytes.end());
        return w.bytes;
    }

private:
    bool placeable_ = false;
    int16_t box_[4] = {};
    ByteWriter records_;
    uint32_t largest_ = 3;
};

} // namespace metafiletest
