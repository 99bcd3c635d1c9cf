// Collects the parameters of one CGM element in the binary encoding the writer uses (16-bit
// integers, indexes and colour indexes, 8-bit colour components, IEEE single reals, VDC as
// signed integers of the VDC integer precision) and frames the element: the short form up to
// 30 bytes, else the long form in partitions of at most 32766 bytes, odd lengths padded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CCgmParameterBuffer {
public:
    static constexpr size_t kShortFormLimit = 30;
    static constexpr size_t kPartitionLimit = 32766;
    static constexpr size_t kMaxStringLength = 32767; // the long string form's 15-bit length

    // The VDC integer precision (16, 24 or 32 bits) of the coordinates that follow.
    void SetVdcIntegerPrecision(int bits);
    int VdcIntegerPrecision() const { return vdcBits_; }
    // The range a VDC value can take at that precision.
    double VdcMinimum() const { return vdcMinimum_; }
    double VdcMaximum() const { return vdcMaximum_; }

    void PutInteger(int32_t value) { PutSigned(value, 16); }
    void PutIndex(int32_t value) { PutSigned(value, 16); }
    void PutEnumerated(int value) { PutSigned(value, 16); }
    void PutColorIndex(uint32_t value) { PutSigned(int32_t(value > 0xFFFF ? 0xFFFF : value), 16); }
    void PutColorComponent(uint32_t value) { bytes_.push_back(uint8_t(value > 255 ? 255 : value)); }
    void PutReal(float value);
    // A VDC value: truncated toward zero and held within the precision's range (a value
    // outside it is held at the nearest end, never wrapped); NaN becomes 0.
    void PutVdc(double value);
    // A VDC value rounded to nearest (lengths such as widths, which must not shrink).
    void PutVdcRounded(double value);
    // A string of stored bytes: a length byte, or 255 and a 15-bit length; cut to 32767 bytes
    // so that the continuation bit of the long form is never set.
    void PutString(std::string_view stored);
    void PutBytes(const uint8_t* data, size_t count) { bytes_.insert(bytes_.end(), data, data + count); }

    size_t Size() const { return bytes_.size(); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    void Clear() { bytes_.clear(); }

    // Frames the buffered parameters as element (class, id) and hands the header, each
    // partition word and each partition's data (with its padding) to sink(data, count) in one
    // call each; stops at the first call that returns false. The buffer is emptied.
    template <typename Sink> bool WriteElement(int elementClass, int id, Sink&& sink);

private:
    void PutSigned(int32_t value, int bits);
    void PutClampedVdc(double value);

    std::vector<uint8_t> bytes_;
    int vdcBits_ = 16;
    double vdcMinimum_ = -32768;
    double vdcMaximum_ = 32767;
};

template <typename Sink> bool CCgmParameterBuffer::WriteElement(int elementClass, int id, Sink&& sink)
{
    const unsigned head = unsigned(elementClass & 15) << 12 | unsigned(id & 127) << 5;
    const size_t n = bytes_.size();
    bool ok = true;
    if (n <= kShortFormLimit) {
        if (n & 1)
            bytes_.push_back(0);
        const uint8_t word[2] = {uint8_t((head | n) >> 8), uint8_t(head | n)};
        ok = sink(word, size_t(2)) && (n == 0 || sink(bytes_.data(), bytes_.size()));
        bytes_.clear();
        return ok;
    }
    const uint8_t word[2] = {uint8_t((head | 31) >> 8), uint8_t(head | 31)};
    ok = sink(word, size_t(2));
    if (n & 1)
        bytes_.push_back(0); // partitions are even but the last, whose padding this is
    for (size_t done = 0; ok && done < n;) {
        const size_t length = n - done < kPartitionLimit ? n - done : kPartitionLimit;
        const bool more = done + length < n;
        const unsigned partition = (more ? 0x8000u : 0u) | unsigned(length);
        const uint8_t partitionWord[2] = {uint8_t(partition >> 8), uint8_t(partition)};
        ok = sink(partitionWord, size_t(2)) && sink(bytes_.data() + done, length + (length & 1));
        done += length;
    }
    bytes_.clear();
    return ok;
}
