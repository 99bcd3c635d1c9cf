// The writer's parameter encoding and element framing, read back through the reader.
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/cgm/cgm_parameter_buffer.h"
#include "graphics/cgm/cgm_parameter_cursor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Bytes = std::vector<uint8_t>;

// Collects one element as the bytes a file would get. WriteElement hands them over in several
// calls, whose sizes go to calls if given; the sink returns true to go on. The buffer is empty
// afterwards and ready for the next element.
Bytes Frame(CCgmParameterBuffer& buffer, int elementClass, int id, std::vector<size_t>* calls = nullptr)
{
    Bytes out;
    EXPECT_TRUE(buffer.WriteElement(elementClass, id, [&](const uint8_t* data, size_t count) {
        out.insert(out.end(), data, data + count);
        if (calls)
            calls->push_back(count);
        return true;
    }));
    EXPECT_EQ(buffer.Size(), 0u);
    return out;
}

Bytes Polyline(int points)
{
    // Coordinates take 16 bits unless set otherwise, so a point takes 4 bytes.
    CCgmParameterBuffer b;
    for (int i = 0; i < points; ++i) {
        b.PutVdc(i);
        b.PutVdc(-i);
    }
    return Frame(b, 4, 1);
}

} // namespace

TEST(CgmParameterBuffer, ShortAndLongForm)
{
    const Bytes seven = Polyline(7); // 28 bytes
    ASSERT_EQ(seven.size(), 30u);
    // The header word holds the class in 4 bits, the id in 7 and the length in 5: 4, 1 and 28 give
    // 0x403C. Length 31 is kept as the mark of the long form, so 32 bytes give 0x403F followed by
    // a word with the real length.
    EXPECT_EQ(seven[0], 0x40);
    EXPECT_EQ(seven[1], 0x20 | 28);
    const Bytes eight = Polyline(8); // 32 bytes: long form, one partition word 0x0020
    ASSERT_EQ(eight.size(), 36u);
    EXPECT_EQ(eight[1], 0x3F);
    EXPECT_EQ(eight[2], 0x00);
    EXPECT_EQ(eight[3], 0x20);
    int result = 0;
    CCgmMemoryReader reader(eight, &result);
    ASSERT_EQ(reader.ReadElement(), kCgmOk);
    EXPECT_EQ(reader.ParameterLength(), 32u);
    // The y of the last point starts at byte 7 * 4 + 2 = 30.
    EXPECT_EQ(reader.DecodeSigned(16, 30), -7);
}

TEST(CgmParameterBuffer, PartitionsOf32766Bytes)
{
    CCgmParameterBuffer b;
    const Bytes data(40000, 0x5A);
    b.PutBytes(data.data(), data.size());
    std::vector<size_t> calls;
    const Bytes out = Frame(b, 7, 2, &calls);
    // Header, partition word, data, partition word, data: one sink call each.
    EXPECT_EQ(calls, (std::vector<size_t> {2, 2, 32766, 2, 7234}));
    // The top bit of a partition word says that more follow: 0x8000 + 32766 is 0xFFFE. The rest,
    // 40000 - 32766 = 7234, is 0x1C42 with the bit clear.
    EXPECT_EQ(out[2], 0xFF);
    EXPECT_EQ(out[3], 0xFE);
    EXPECT_EQ(out[4 + 32766], 0x1C);
    EXPECT_EQ(out[5 + 32766], 0x42);
    int result = 0;
    CCgmMemoryReader reader(out, &result);
    ASSERT_EQ(reader.ReadElement(), kCgmOk);
    EXPECT_TRUE(reader.MorePartitions());
    // From here ParameterLength is that of the second partition, not the sum.
    ASSERT_EQ(reader.ReadContinuation(), kCgmOk);
    EXPECT_EQ(reader.ParameterLength(), 7234u);
    EXPECT_FALSE(reader.MorePartitions());
    EXPECT_EQ(reader.ReadElement(), kCgmSourceEnded);
}

TEST(CgmParameterBuffer, OddLengthsArePadded)
{
    // Odd sizes around the limits: 29 fits the short form, 31 needs the long one, and 32767 and
    // 32769 split into 32766 plus 1 or 3.
    for (size_t n : {1u, 29u, 31u, 32767u, 32769u}) {
        CCgmParameterBuffer b;
        const Bytes data(n, 0x77);
        b.PutBytes(data.data(), data.size());
        const Bytes out = Frame(b, 7, 2);
        EXPECT_EQ(out.size() % 2, 0u) << n;
        int result = 0;
        CCgmMemoryReader reader(out, &result);
        size_t total = 0;
        ASSERT_EQ(reader.ReadElement(), kCgmOk) << n;
        total += reader.ParameterLength();
        while (reader.MorePartitions()) {
            ASSERT_EQ(reader.ReadContinuation(), kCgmOk);
            total += reader.ParameterLength();
        }
        // The padding byte isn't part of the stated length, so the sum must be exactly n. If the
        // reader failed to skip it, the next read wouldn't find the end.
        EXPECT_EQ(total, n);
        EXPECT_EQ(reader.ReadElement(), kCgmSourceEnded) << n;
    }
}

// Fractions are cut towards zero, values out of range stop at the limits of the precision, and NaN
// becomes 0.
TEST(CgmParameterBuffer, VdcValuesSaturateAndTruncate)
{
    struct Case {
        int bits;
        double value;
        double expected;
    };
    const Case cases[] = {
        {16, 2.9, 2},
        {16, -2.9, -2},
        {16, 40000, 32767},
        {16, -40000, -32768},
        {16, NAN, 0},
        {16, INFINITY, 32767},
        {24, 40000, 40000},
        {24, 1e9, 8388607},
        {24, -1e9, -8388608},
        {32, 1e12, 2147483647},
        {32, -1e12, -2147483648.0},
    };
    for (const Case& c : cases) {
        CCgmParameterBuffer b;
        b.SetVdcIntegerPrecision(c.bits);
        b.PutVdc(c.value);
        CgmReaderState state;
        // Parameters don't carry their own width, so the reading side must be set to the precision
        // used for writing.
        state.vdcIntegerPrecision = c.bits;
        CCgmParameterCursor cursor(b.Bytes(), state);
        EXPECT_EQ(cursor.Vdc(), c.expected) << c.bits << " " << c.value;
        EXPECT_TRUE(cursor.AtEnd());
    }
    CCgmParameterBuffer rounded;
    // PutVdc would make 0 of both values; the rounded form goes to the nearest integer, away from
    // zero here.
    rounded.PutVdcRounded(0.6);
    rounded.PutVdcRounded(-0.6);
    CgmReaderState state;
    CCgmParameterCursor cursor(rounded.Bytes(), state);
    EXPECT_EQ(cursor.Vdc(), 1);
    EXPECT_EQ(cursor.Vdc(), -1);
}

TEST(CgmParameterBuffer, StringForms)
{
    CgmReaderState state;
    // Up to 254 characters the length is one byte. From 255 on, a byte of 255 comes first and then
    // a 16-bit word whose top bit means continuation, which leaves 15 bits: 40000 characters are
    // cut to 32767.
    for (size_t n : {0u, 254u, 255u, 300u, 32767u, 40000u}) {
        CCgmParameterBuffer b;
        b.PutString(std::string(n, 'q'));
        CCgmParameterCursor cursor(b.Bytes(), state);
        EXPECT_EQ(cursor.String().size(), std::min<size_t>(n, 32767)) << n;
        EXPECT_TRUE(cursor.AtEnd()) << n;
        if (n >= 255)
            EXPECT_EQ(b.Bytes()[1] & 0x80, 0) << "continuation bit set for " << n;
    }
}

TEST(CgmParameterBuffer, IntegersColoursAndReals)
{
    CCgmParameterBuffer b;
    b.PutInteger(-27473);
    b.PutEnumerated(3);
    b.PutColorIndex(303);
    // Too large for 16 bits, so it is written as 65535 and not wrapped to 4464. In the same way
    // the component 300 becomes 255.
    b.PutColorIndex(70000);
    b.PutColorComponent(300);
    b.PutReal(0.0077517624f);
    CgmReaderState state;
    state.colorIndexPrecision = 16;
    state.realPrecision = kCgmIeeeSingle;
    CCgmParameterCursor c(b.Bytes(), state);
    EXPECT_EQ(c.Integer(), -27473);
    EXPECT_EQ(c.Enumerated(), 3);
    EXPECT_EQ(c.ColorIndex(), 303u);
    EXPECT_EQ(c.ColorIndex(), 65535u);
    EXPECT_EQ(c.ColorComponent(), 255u);
    EXPECT_FLOAT_EQ(float(c.Real()), 0.0077517624f);
    EXPECT_TRUE(c.AtEnd());
}

TEST(CgmParameterBuffer, WritingStopsAtTheFirstFailedWrite)
{
    CCgmParameterBuffer b;
    const Bytes data(40000, 1);
    b.PutBytes(data.data(), data.size());
    int calls = 0;
    // These 40000 bytes would take five sink calls. The second returns false, no further call
    // follows, and the buffer is emptied even so.
    EXPECT_FALSE(b.WriteElement(4, 1, [&](const uint8_t*, size_t) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(b.Size(), 0u);
}
