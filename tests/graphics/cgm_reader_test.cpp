// The CGM reader: framing, partitions, parameter encodings, decoded state and bad input.
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/cgm/cgm_parameter_cursor.h"
#include "tests/graphics/cgm_test_bytes.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace cgmtest;

namespace {

// A reader over bytes it keeps.
class CReaderFixture {
public:
    explicit CReaderFixture(Bytes bytes)
        : bytes_(std::move(bytes))
        , reader_(bytes_, &result_)
    {
    }
    CCgmMemoryReader& operator*() { return reader_; }
    CCgmMemoryReader* operator->() { return &reader_; }
    int result() const { return result_; }

private:
    // Members are initialised in declaration order, whatever the initialiser list says. The bytes
    // and the result must stay declared before the reader, because its constructor takes both;
    // with result_ declared last, its initial 1 would overwrite the code the reader had stored.
    Bytes bytes_;
    // Starts at 1 so that a 0 seen later proves that the reader's constructor wrote its code here.
    int result_ = 1;
    CCgmMemoryReader reader_;
};

// Reads every element; returns the code of the last read (the one that ended the loop).
int ReadAll(CCgmReader& reader, int* count = nullptr)
{
    // The failing read is not counted. A file that decodes to its end gives kCgmSourceEnded, so
    // callers compare the returned code with that; a different code means that an element was
    // refused and the rest was left unread.
    int n = 0, code = 0;
    while ((code = reader.ReadElement()) == kCgmOk)
        ++n;
    if (count)
        *count = n;
    return code;
}

} // namespace

TEST(CgmReader, HeaderWordsGiveClassIdAndLength)
{
    // A header word holds 4 bits of class, 7 of id and 5 of length. 0x0020 is 0000 0000001 00000:
    // class 0, id 1, no parameters. 0x1022 is 0001 0000001 00010: class 1, id 1, 2 bytes.
    CReaderFixture r(Join({{0x00, 0x20}, {0x00, 0x3F, 0x00, 0x02, 'a', 'b'}, {0x10, 0x22, 0x00, 0x01}}));
    ASSERT_EQ(r.result(), 0);
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    EXPECT_EQ(r->ElementClass(), 0);
    EXPECT_EQ(r->ElementId(), 1);
    EXPECT_EQ(r->ParameterLength(), 0u);
    // 0x003F: class 0, id 1 in the long form; the next word gives the length.
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    EXPECT_EQ(r->ElementId(), 1);
    EXPECT_EQ(r->ParameterLength(), 2u);
    EXPECT_FALSE(r->MorePartitions());
    EXPECT_EQ(r->Parameters()[1], 'b');
    // The offset is that of the header word, not of the parameters: the first element took 2
    // bytes, so the second header is at 2, its length word at 4 and its data at 6.
    EXPECT_EQ(r->ElementOffset(), 2u);
    ASSERT_EQ(r->ReadElement(), kCgmOk); // METAFILE VERSION 1
    EXPECT_EQ(r->ElementClass(), 1);
    EXPECT_EQ(r->ElementId(), 1);
    EXPECT_EQ(r->ReadElement(), kCgmSourceEnded);
}

TEST(CgmReader, PartitionWordWithMoreFlagAndPadding)
{
    // 0x8003: 3 bytes, a padding byte, and a further partition of 2 bytes.
    CReaderFixture r(Join({{0x40, 0x3F, 0x80, 0x03, 1, 2, 3, 0xEE, 0x00, 0x02, 4, 5}, Element(0, 5)}));
    // The length bits of 0x403F are all ones, so the length is taken from the partition word
    // 0x8003: the top bit says that more follows, the other 15 bits give 3.
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    EXPECT_EQ(r->ElementClass(), 4);
    EXPECT_EQ(r->ElementId(), 1);
    EXPECT_EQ(r->ParameterLength(), 3u);
    EXPECT_TRUE(r->MorePartitions());
    // The padding byte 0xEE has to be stepped over first. Without that, the next partition word
    // would be read as 0xEE00 instead of 0x0002. Afterwards the length and the parameters describe
    // the new partition alone, so a caller who needs the whole data must gather it piece by piece.
    ASSERT_EQ(r->ReadContinuation(), kCgmOk);
    EXPECT_EQ(r->ParameterLength(), 2u);
    EXPECT_EQ(r->Parameters()[0], 4);
    EXPECT_FALSE(r->MorePartitions());
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    EXPECT_EQ(r->ElementId(), 5);
}

TEST(CgmReader, UnreadPartitionsAreSkippedByTheNextElement)
{
    // 40000 bytes exceed what a 15-bit partition length can announce, so the data is split: 32766
    // bytes in the first partition and 7234 in the second.
    Bytes big(40000, 0x11);
    CReaderFixture r(Join({Element(4, 1, big), Element(0, 5)}));
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    EXPECT_EQ(r->ParameterLength(), 32766u);
    EXPECT_TRUE(r->MorePartitions());
    // The second partition was never asked for. The reader has to pass over its length word and
    // its 7234 bytes by itself, or it would take them for element headers.
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    EXPECT_EQ(r->ElementClass(), 0);
    EXPECT_EQ(r->ElementId(), 5);
}

TEST(CgmReader, ContinuationWithoutFurtherPartitionIsRefused)
{
    CReaderFixture r(Element(0, 5));
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    // The element had no partition to follow, so the call is answered with an error code instead
    // of consuming the bytes of whatever comes next. Callers loop on MorePartitions() before they
    // continue.
    EXPECT_EQ(r->ReadContinuation(), kCgmBadParameter);
}

TEST(CgmReader, EndOfSource)
{
    // A header announcing 4 bytes at the very end: the source ended inside the element.
    CReaderFixture truncated({0x10, 0x24});
    EXPECT_EQ(truncated->ReadElement(), kCgmSourceEnded);
    // A header of length 0 at the very end reads; the read after it reports the end.
    CReaderFixture last({0x00, 0x40});
    EXPECT_EQ(last->ReadElement(), kCgmOk);
    EXPECT_EQ(last->ReadElement(), kCgmSourceEnded);
    // Half a header.
    CReaderFixture half({0x00});
    EXPECT_EQ(half->ReadElement(), kCgmSourceEnded);
    // An odd length without its padding byte.
    CReaderFixture unpadded({0x10, 0x21, 0x07});
    // The one announced parameter byte is present. The padding that brings the next header to an
    // even offset counts as part of the element, so its absence is also an early end.
    EXPECT_EQ(unpadded->ReadElement(), kCgmSourceEnded);
}

TEST(CgmReader, IntegerDecoding)
{
    // Element 7/2 serves as a container of raw bytes, on which the decoding calls work directly.
    // Their second argument is a byte offset into the current partition.
    CReaderFixture r(Element(7, 2, {0xFF, 0xFF, 0x80, 0x00, 0x01, 0xFF, 0xFF, 0xFE}));
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    EXPECT_EQ(r->DecodeSigned(16, 0), -1);
    EXPECT_EQ(r->DecodeSigned(8, 0), -1);
    EXPECT_EQ(r->DecodeUnsigned(8, 0), 255u);
    // The bytes 80 00 01 have their top bit set, so the 24-bit value is 0x800001 - 0x1000000 =
    // -8388607. The sign has to be extended from bit 23, not from bit 31.
    EXPECT_EQ(r->DecodeSigned(24, 2), -8388607);
    EXPECT_EQ(r->DecodeUnsigned(32, 4), 0x01FFFFFEu);
    EXPECT_EQ(r->DecodeSigned(32, 4), 0x01FFFFFE);
    EXPECT_EQ(r->DecodeSigned(12, 0), 0); // no such width
    // Four bytes from offset 6 would end at 10, but the partition holds 8. The result is 0 and no
    // byte beyond the partition is used.
    EXPECT_EQ(r->DecodeUnsigned(32, 6), 0u); // past the partition
}

TEST(CgmReader, RealDecoding)
{
    // The values start at offsets 0, 4, 8, 12 and 20, since the double and the 32-bit fixed value
    // take 8 bytes and the others 4. Inserting a value here shifts the offsets used below.
    const Bytes data = Join({{0x00, 0x01, 0x80, 0x00}, {0xFF, 0xFF, 0x80, 0x00}, F32(2.25f), F64(-1e300),
        {0xFF, 0xFF, 0xFF, 0xFE, 0x40, 0x00, 0x00, 0x00}});
    CReaderFixture r(Element(7, 2, data));
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    EXPECT_DOUBLE_EQ(r->DecodeReal(kCgmFixed16, 0), 1.5);
    // A fixed-point real is a signed whole part plus an unsigned fraction, so a negative number is
    // not the mirror of a positive one: 0xFFFF 0x8000 is -1 + 0.5 = -0.5. In the same way the
    // 32-bit form below gives -2 + 0.25 = -1.75.
    EXPECT_DOUBLE_EQ(r->DecodeReal(kCgmFixed16, 4), -0.5);
    EXPECT_DOUBLE_EQ(r->DecodeReal(kCgmIeeeSingle, 8), 2.25);
    EXPECT_DOUBLE_EQ(r->DecodeReal(kCgmIeeeDouble, 12), -1e300);
    EXPECT_DOUBLE_EQ(r->DecodeReal(kCgmFixed32, 20), -1.75);
    // 7 is no known real precision. The bytes at offset 0 would give 1.5 as fixed point, so the 0
    // comes from the refused precision and not from the data.
    EXPECT_DOUBLE_EQ(r->DecodeReal(7, 0), 0.0);
}

TEST(CgmReader, StringsAreCutToThePartition)
{
    // A length byte of 200 with 3 bytes left, and a long form whose length word has its
    // continuation bit set.
    const Bytes data = Join({{200, 'a', 'b', 'c'}});
    CReaderFixture r(Join({Element(7, 2, data), Element(7, 2, {255, 0x80, 0x02, 'x', 'y', 'z'})}));
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    CCgmString s(*r);
    // Decode returns the offset just behind the string, which is where the next one starts: one
    // length byte and the 3 characters present give 4, although 200 were announced.
    EXPECT_EQ(s.Decode(0), 4u);
    EXPECT_EQ(s.Text(), "abc");
    EXPECT_EQ(s.Decode(4), 4u); // nothing left: the end
    EXPECT_EQ(s.Text(), "");
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    // A first byte of 255 announces a 16-bit length word. With the continuation bit removed,
    // 0x8002 means 2 characters, so the end is 1 + 2 + 2 = 5 and "z" is left over. The string
    // object follows the reader to its new element without being rebuilt.
    EXPECT_EQ(s.Decode(0), 5u);
    EXPECT_EQ(s.Text(), "xy");
}

TEST(CgmReader, AcceptedClassesAndIds)
{
    // 4 bits of class and 7 of id allow 16 * 128 = 2048 combinations, and the loops try each one
    // on a fresh reader, so no earlier element can influence the outcome.
    for (int elementClass = 0; elementClass < 16; ++elementClass) {
        for (int id = 0; id < 128; ++id) {
            const bool accepted = (elementClass == 0 && id <= 5) || (elementClass == 1 && id >= 1 && id <= 15)
                || (elementClass == 2 && id >= 1 && id <= 7) || (elementClass == 3 && id >= 1 && id <= 6)
                || (elementClass == 4 && id >= 1 && id <= 19) || (elementClass == 5 && id >= 1 && id <= 35)
                || (elementClass == 6 && id == 1) || (elementClass == 7 && (id == 1 || id == 2));
            CReaderFixture r(Element(elementClass, id));
            const int code = r->ReadElement();
            if (accepted)
                EXPECT_NE(code, kCgmUnknownElement) << elementClass << "/" << id;
            else
                EXPECT_EQ(code, kCgmUnknownElement) << elementClass << "/" << id;
            // A lone header of length 0 is a complete element. Missing parameters must therefore
            // be reported as a bad parameter and not as the end of the source.
            EXPECT_NE(code, kCgmSourceEnded);
            // Accepted elements without parameters decode or report a missing parameter.
            if (accepted)
                EXPECT_TRUE(code == kCgmOk || code == kCgmBadParameter) << elementClass << "/" << id;
        }
    }
}

TEST(CgmReader, DescriptorDefaults)
{
    CReaderFixture r(Join({Element(0, 1), Element(0, 3), Element(2, 6, Points16({0, 0, 100, 200}))}));
    // The state is held by reference: the checks before ReadAll see the values a new reader starts
    // with, and those after it see the same object once the elements are decoded.
    const CgmReaderState& s = r->State();
    EXPECT_EQ(s.integerPrecision, 16);
    EXPECT_EQ(s.realPrecision, kCgmFixed16);
    EXPECT_EQ(s.colorIndexPrecision, 8);
    EXPECT_EQ(s.maximumColorIndex, 63u);
    EXPECT_EQ(s.scalingMode, 1);
    // One hundredth of the default extent, 32767 / 100. For real VDC the extent is 0 to 1 and the
    // same rule gives 0.01, as RealVdc checks.
    EXPECT_DOUBLE_EQ(s.characterHeight, 327.67);
    EXPECT_EQ(s.bytesPerVdc, 2);
    EXPECT_EQ(s.edgeVisibility, 0);
    EXPECT_EQ(s.markerType, 3);
    ASSERT_EQ(ReadAll(*r), kCgmSourceEnded);
    // A VDC EXTENT in a file without VDC TYPE: 16-bit integers.
    EXPECT_EQ(s.vdcExtent, (std::array<double, 4> {0, 0, 100, 200}));
    // A picture without SCALING MODE keeps the metric factor 1.
    EXPECT_DOUBLE_EQ(s.metricScaleFactor, 1.0);
}

TEST(CgmReader, MetafileDescriptorValues)
{
    // Order matters in this list. The 16-bit colour index precision comes before the maximum index
    // 303, which an 8-bit index could not hold.
    const Bytes file = Join({
        Element(0, 1, Str("m")),
        Element(1, 1, I16(1)),
        Element(1, 5, Join({I16(0), I16(9), I16(23)})),
        Element(1, 8, I16(16)),
        Element(1, 9, I16(303)),
        Element(1, 10, {0, 0, 0, 200, 201, 202}),
        Element(1, 13, Join({Str("Arial"), Str("Times New Roman"), Str("ARIAL")})),
        Element(1, 15, I16(-2)),
    });
    CReaderFixture r(file);
    ASSERT_EQ(ReadAll(*r), kCgmSourceEnded);
    const CgmReaderState& s = r->State();
    EXPECT_EQ(s.realPrecision, kCgmIeeeSingle);
    EXPECT_EQ(s.colorIndexPrecision, 16);
    EXPECT_EQ(s.maximumColorIndex, 303u);
    EXPECT_EQ(s.colorValueExtent, (std::array<uint32_t, 6> {0, 0, 0, 200, 201, 202}));
    EXPECT_EQ(s.characterCodingAnnouncer, -2);
    // Three names give two entries: "ARIAL" differs from "Arial" in case alone and is not added
    // again.
    ASSERT_EQ(r->FontList().GetCount(), 2);
    EXPECT_EQ(r->FontList().GetAt(1).name, "Times New Roman");
}

TEST(CgmReader, PictureDescriptorAndControl)
{
    // Precisions have to come before the values that depend on them: the real precision before the
    // scale factor written as a 32-bit float, and the 24-bit VDC precision before the extent and
    // the clip rectangle. 70000 and 80000 would not fit into 16 bits.
    const Bytes file = Join({
        Element(1, 5, Join({I16(0), I16(9), I16(23)})),
        Element(0, 3, Str("p")),
        Element(2, 1, Join({I16(1), F32(0.5f)})),
        Element(2, 2, I16(1)),
        Element(2, 3, I16(0)),
        Element(2, 7, {10, 20, 30}),
        Element(3, 1, I16(24)),
        Element(2, 6, Join({I24(-5), I24(-6), I24(70000), I24(80000)})),
        Element(3, 3, {1, 2, 3}),
        Element(3, 4, I16(0)),
        Element(3, 5, Join({I24(1), I24(2), I24(3), I24(4)})),
        Element(3, 6, I16(0)),
        Element(0, 4),
    });
    CReaderFixture r(file);
    ASSERT_EQ(ReadAll(*r), kCgmSourceEnded);
    const CgmReaderState& s = r->State();
    EXPECT_DOUBLE_EQ(s.metricScaleFactor, 0.5);
    EXPECT_EQ(s.colorSelectionMode, 1);
    EXPECT_EQ(s.lineWidthMode, 0);
    EXPECT_EQ(s.backgroundColor, (CgmColor {10, 20, 30}));
    EXPECT_EQ(s.bytesPerVdc, 3);
    EXPECT_EQ(s.vdcExtent, (std::array<double, 4> {-5, -6, 70000, 80000}));
    EXPECT_EQ(s.auxiliaryColor, (CgmColor {1, 2, 3}));
    EXPECT_EQ(s.transparency, 0);
    EXPECT_EQ(s.clipRectangle, (std::array<double, 4> {1, 2, 3, 4}));
    EXPECT_EQ(s.clipIndicator, 0);
}

TEST(CgmReader, RealVdc)
{
    const Bytes file
        = Join({Element(1, 3, I16(1)), Element(0, 3), Element(3, 2, Join({I16(0), I16(12), I16(52)})),
            Element(2, 6, Join({F64(0.5), F64(1.5), F64(2.5), F64(3.5)}))});
    CReaderFixture r(file);
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    // Choosing real VDC changes the width at once, from 2 bytes to the 4 of the default real
    // format, before a VDC real precision has been read.
    EXPECT_EQ(r->State().bytesPerVdc, 4);
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    // The unit extent and its character height are checked once element 0/3 has begun the picture,
    // since by then the VDC type is known.
    EXPECT_EQ(r->State().vdcExtent, (std::array<double, 4> {0, 0, 1, 1}));
    EXPECT_DOUBLE_EQ(r->State().characterHeight, 0.01);
    ASSERT_EQ(ReadAll(*r), kCgmSourceEnded);
    EXPECT_EQ(r->State().bytesPerVdc, 8);
    EXPECT_EQ(r->State().vdcExtent, (std::array<double, 4> {0.5, 1.5, 2.5, 3.5}));
}

TEST(CgmReader, Attributes)
{
    // Element 2/5 with mode 0 has to stand before the edge width: it makes the width a 16-bit VDC
    // integer. The line width above is read in the default mode and is a real, here 4 bytes.
    const Bytes file = Join({
        Element(1, 5, Join({I16(0), I16(9), I16(23)})),
        Element(0, 3),
        Element(5, 2, I16(-7)),
        Element(5, 3, F32(2.5f)),
        Element(5, 4, {9}),
        Element(5, 10, I16(3)),
        Element(5, 12, F32(0.75f)),
        Element(5, 15, I16(400)),
        Element(5, 16, Points16({-1, 2, 3, 4})),
        Element(5, 17, I16(3)),
        Element(5, 18, Join({I16(2), I16(6), F32(0.25f), F32(0.5f)})),
        Element(5, 22, I16(3)),
        Element(5, 24, I16(6)),
        Element(5, 27, I16(-9)),
        Element(2, 5, I16(0)),
        Element(5, 28, I16(12)),
        Element(5, 30, I16(1)),
        Element(5, 31, Points16({7, 8})),
        Element(5, 33, Points16({1, 2, 3, 4})),
    });
    CReaderFixture r(file);
    ASSERT_EQ(ReadAll(*r), kCgmSourceEnded);
    const CgmReaderState& s = r->State();
    EXPECT_EQ(s.lineType, -7);
    EXPECT_DOUBLE_EQ(s.lineWidth, 2.5);
    // With indexed colours the index is kept in the red member of the colour; green and blue are
    // not checked here.
    EXPECT_EQ(s.lineColor.red, 9u);
    EXPECT_EQ(s.textFontIndex, 3);
    EXPECT_DOUBLE_EQ(s.characterExpansion, 0.75);
    EXPECT_DOUBLE_EQ(s.characterHeight, 400);
    EXPECT_EQ(s.characterOrientation, (std::array<double, 4> {-1, 2, 3, 4}));
    EXPECT_EQ(s.textPath, 3);
    EXPECT_EQ(s.horizontalAlignment, 2);
    EXPECT_EQ(s.verticalAlignment, 6);
    EXPECT_DOUBLE_EQ(s.continuousVerticalAlignment, 0.5);
    EXPECT_EQ(s.interiorStyle, 3);
    EXPECT_EQ(s.hatchIndex, 6);
    EXPECT_EQ(s.edgeType, -9);
    EXPECT_DOUBLE_EQ(s.edgeWidth, 12); // absolute: a VDC value
    EXPECT_EQ(s.edgeVisibility, 1);
    EXPECT_EQ(s.fillReferencePoint, (std::array<double, 2> {7, 8}));
    EXPECT_EQ(s.patternSize, (std::array<double, 4> {1, 2, 3, 4}));
}

TEST(CgmReader, ColourTableGrowsToTheLastIndexWritten)
{
    CReaderFixture r(Join(
        {Element(1, 8, I16(16)), Element(5, 34, Join({I16(300), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}))}));
    ASSERT_EQ(ReadAll(*r), kCgmSourceEnded);
    const std::vector<CgmColor>& table = r->ColorTable();
    // The 12 bytes are four colours, for the indexes 300 to 303, so at least 304 entries are
    // needed. The size is a multiple of 64, and the smallest one that suffices is 320.
    ASSERT_GE(table.size(), 304u);
    EXPECT_EQ(table.size() % 64, 0u);
    EXPECT_EQ(table[300], (CgmColor {1, 2, 3}));
    EXPECT_EQ(table[303], (CgmColor {10, 11, 12}));
}

// The code is the first one other than kCgmOk that the file produces, so elements that prepare the
// reader may precede the bad one as long as they decode themselves.
struct BadElement {
    const char* what;
    Bytes file;
    int code;
};

class CgmReaderBadElement : public testing::TestWithParam<BadElement> { };

TEST_P(CgmReaderBadElement, GivesItsCode)
{
    CReaderFixture r(GetParam().file);
    int code = 0;
    // The loop ends for any file: a file without a bad element runs into the end of the source,
    // and that code then fails the comparison with the expected one.
    do
        code = r->ReadElement();
    while (code == kCgmOk);
    EXPECT_EQ(code, GetParam().code) << GetParam().what;
}

// Switches reals to 32-bit IEEE. The NaN and infinity cases need it, because the default
// fixed-point format has no bit pattern for such values.
const Bytes kFloating = Element(1, 5, Join({I16(0), I16(9), I16(23)}));

// Several values lie one past the last good one: text path 3, vertical alignment 6 and hatch index
// 6 decode in the Attributes test, 4, 7 and 7 do not. The short line width has 2 bytes where the
// default mode reads a 4-byte real. A table starting at 65535 has room for its first colour, but
// the second would need index 65536.
INSTANTIATE_TEST_SUITE_P(Cases, CgmReaderBadElement,
    testing::Values(BadElement {"version 2", Element(1, 1, I16(2)), kCgmBadVersion},
        BadElement {
            "real precision 10/20", Element(1, 5, Join({I16(0), I16(10), I16(20)})), kCgmBadParameter},
        BadElement {"integer precision 12", Element(1, 4, I16(12)), kCgmBadParameter},
        BadElement {"colour precision 0", Element(1, 7, I16(0)), kCgmBadParameter},
        BadElement {"VDC integer precision 0", Element(3, 1, I16(0)), kCgmBadParameter},
        BadElement {"VDC integer precision 7", Element(3, 1, I16(7)), kCgmBadParameter},
        BadElement {"VDC type 2", Element(1, 3, I16(2)), kCgmBadParameter},
        BadElement {"announcer 4", Element(1, 15, I16(4)), kCgmBadParameter},
        BadElement {"scaling mode 2", Element(2, 1, I16(2)), kCgmBadParameter},
        BadElement {"text precision 3", Element(5, 11, I16(3)), kCgmBadParameter},
        BadElement {"text path 4", Element(5, 17, I16(4)), kCgmBadParameter},
        BadElement {
            "vertical alignment 7", Element(5, 18, Join({I16(0), I16(7), I32(0), I32(0)})), kCgmBadParameter},
        BadElement {"interior style 5", Element(5, 22, I16(5)), kCgmBadParameter},
        BadElement {"hatch index 7", Element(5, 24, I16(7)), kCgmBadParameter},
        BadElement {"edge type 6", Element(5, 27, I16(6)), kCgmBadParameter},
        BadElement {"edge visibility 2", Element(5, 30, I16(2)), kCgmBadParameter},
        BadElement {"short line width", Element(5, 3, I16(1)), kCgmBadParameter},
        BadElement {"short VDC extent", Element(2, 6, Points16({0, 0, 5})), kCgmBadParameter},
        BadElement {"zero VDC extent width", Element(2, 6, Points16({5, 0, 5, 100})), kCgmBadParameter},
        BadElement {"zero VDC extent height", Element(2, 6, Points16({0, 7, 100, 7})), kCgmBadParameter},
        BadElement {"NaN line width",
            Join({kFloating, Element(5, 3, F32(std::numeric_limits<float>::quiet_NaN()))}), kCgmBadParameter},
        BadElement {"infinite scale factor",
            Join({kFloating, Element(2, 1, Join({I16(1), F32(std::numeric_limits<float>::infinity())}))}),
            kCgmBadParameter},
        BadElement {"NaN real VDC extent",
            Join({Element(1, 3, I16(1)), Element(3, 2, Join({I16(0), I16(9), I16(23)})),
                Element(2, 6, Join({F32(0), F32(0), F32(std::nanf("")), F32(1)}))}),
            kCgmBadParameter},
        BadElement {"colour table past 16-bit indexes",
            Join({Element(1, 8, I16(32)), Element(5, 34, Join({I32(0xFFFFFFF0), {1, 2, 3}}))}),
            kCgmBadParameter},
        BadElement {"colour table at 65535 with two colours",
            Join({Element(1, 8, I16(16)), Element(5, 34, Join({I16(0xFFFF), {1, 2, 3, 4, 5, 6}}))}),
            kCgmBadParameter},
        BadElement {"class 8", Element(8, 1), kCgmUnknownElement},
        BadElement {"polymarker-like id 20", Element(4, 20), kCgmUnknownElement}));

TEST(CgmReader, FailedElementKeepsEarlierValues)
{
    CReaderFixture r(Join({Element(2, 6, Points16({1, 2, 3, 4})), Element(2, 6, Points16({9, 9, 9, 100})),
        Element(3, 1, I16(12)), Element(5, 18, Join({I16(2), I16(9), I32(0), I32(0)}))}));
    EXPECT_EQ(r->ReadElement(), kCgmOk);
    // The second extent runs from x = 9 to x = 9 and has no width. Its corners must be checked
    // before they are stored, or the good extent would be lost. The failure does not stop the
    // reader: the next call goes on with the following element.
    EXPECT_EQ(r->ReadElement(), kCgmBadParameter);
    EXPECT_EQ(r->Error(), kCgmBadParameter);
    EXPECT_EQ(r->State().vdcExtent, (std::array<double, 4> {1, 2, 3, 4}));
    EXPECT_EQ(r->ReadElement(), kCgmBadParameter);
    // The precision and the byte count derived from it belong together. Had the refused 12 changed
    // one of them, later coordinates would be read at the wrong width.
    EXPECT_EQ(r->State().vdcIntegerPrecision, 16);
    EXPECT_EQ(r->State().bytesPerVdc, 2);
    EXPECT_EQ(r->ReadElement(), kCgmBadParameter);
    EXPECT_EQ(r->State().horizontalAlignment, 2); // decoded before the failing vertical value
    EXPECT_EQ(r->ReadElement(), kCgmSourceEnded);
}

TEST(CgmReader, FontNamesAreCutTo32Characters)
{
    // 300 characters are more than a single length byte can express. The second name announces 9
    // characters with 5 left. Neither counts as an error: the first is shortened and the second
    // ends with the partition.
    const std::string longName(300, 'N');
    CReaderFixture r(Element(1, 13, Join({Str(longName), {9, 'S', 'h', 'o', 'r', 't'}})));
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    ASSERT_EQ(r->FontList().GetCount(), 2);
    EXPECT_EQ(r->FontList().GetAt(0).name, std::string(32, 'N'));
    EXPECT_EQ(r->FontList().GetAt(1).name, "Short"); // cut to the partition
}

TEST(CgmReader, SeekReadsFromAnElementOffset)
{
    const Bytes file
        = Join({Element(0, 1, Str("m")), Element(5, 2, I16(4)), Element(5, 2, I16(5)), Element(0, 2)});
    CReaderFixture r(file);
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    // The offset must be taken while its element is the current one, because the next read
    // replaces it. It is a header position, which is what Seek needs to find an element again.
    const uint64_t second = r->ElementOffset();
    ASSERT_EQ(ReadAll(*r), kCgmSourceEnded);
    EXPECT_EQ(r->State().lineType, 5);
    // Seeking works although the reader had already reported the end of the source.
    ASSERT_EQ(r->Seek(second), kCgmOk);
    ASSERT_EQ(r->ReadElement(), kCgmOk);
    EXPECT_EQ(r->ElementOffset(), second);
    EXPECT_EQ(r->State().lineType, 4);
    // One byte past the end is refused by Seek itself, with a code different from the
    // kCgmSourceEnded that a read at the end gives.
    EXPECT_EQ(r->Seek(file.size() + 1), kCgmSourceFailed);
}

TEST(CgmReader, ElementsAcrossBlockBoundaries)
{
    // Polylines of 8191 points fill partitions; 40 of them cross several 64 KB blocks.
    Bytes points;
    // 8191 points of 4 bytes make 32764 bytes, which still fit into one partition, so
    // ParameterLength below covers a whole polyline.
    for (int i = 0; i < 8191; ++i)
        points = Join({points, I16(i), I16(-i)});
    Bytes file;
    for (int i = 0; i < 40; ++i)
        file = Join({file, Element(4, 1, points)});
    file = Join({file, Element(0, 2)});
    CReaderFixture r(file);
    int count = 0;
    for (int code; (code = r->ReadElement()) == kCgmOk;) {
        if (r->ElementClass() == 0)
            break;
        ASSERT_EQ(r->ParameterLength(), points.size());
        // The last y value is -(8191 - 1) = -8190. Looking at the tail of each polyline shows that
        // its data arrived complete and in place.
        ASSERT_EQ(r->DecodeSigned(16, points.size() - 2), -8190);
        ++count;
    }
    EXPECT_EQ(count, 40);
}

TEST(CgmReader, FileSource)
{
    testsupport::ScratchDir dir;
    const Bytes file = Join({Element(0, 1, Str("m")), Element(5, 2, I16(4)), Element(0, 2)});
    testsupport::WriteBytes(dir / "a.cgm", file);
    int result = 1;
    CCgmReader reader((dir / "a.cgm").string(), &result);
    ASSERT_EQ(result, kCgmOk);
    EXPECT_EQ(reader.FileName(), (dir / "a.cgm").string());
    int count = 0;
    EXPECT_EQ(ReadAll(reader, &count), kCgmSourceEnded);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(reader.State().lineType, 4);
    // The same reader can run over the file again: the end reached by the first pass does not
    // persist after Seek.
    ASSERT_EQ(reader.Seek(0), kCgmOk);
    EXPECT_EQ(ReadAll(reader, &count), kCgmSourceEnded);
    EXPECT_EQ(count, 3);

    // A failing open does not throw. The code is delivered through the pointer and stays available
    // from Error(). A missing file and a path that exists but is a folder give different codes.
    CCgmReader missing((dir / "none.cgm").string(), &result);
    EXPECT_EQ(result, kCgmNoSuchFile);
    EXPECT_EQ(missing.Error(), kCgmNoSuchFile);
    CCgmReader folder(dir.Path().string(), &result);
    EXPECT_EQ(result, kCgmCannotOpen);
}

TEST(CgmParameterCursor, FailsOnceAndStaysFailed)
{
    const Bytes data = {0x00, 0x05, 0x7F};
    CgmReaderState state;
    // The cursor takes its integer width from the state, 16 bits by default, so the first call
    // uses two of the three bytes and the second finds one byte too few.
    CCgmParameterCursor c(data, state);
    EXPECT_EQ(c.Integer(), 5);
    EXPECT_EQ(c.Integer(), 0);
    // A returned 0 can also be a genuine value, so Failed() is what tells them apart. As a failure
    // persists, a decoder can read several values in a row and ask once at the end.
    EXPECT_TRUE(c.Failed());
    EXPECT_EQ(c.Unsigned(8), 0u); // the byte is there, but the cursor has failed
}
