/*
 * Checks the reading of font metrics and advance widths from raw sfnt tables, and the reordering
 * of faces in a collection. Small builders make zero-filled tables and set just a few fields at
 * fixed byte offsets. ReadSfntMetrics then combines three tables, taking the heights from OS/2
 * where it has them and from hhea otherwise. Tables that are too short or implausible must give an
 * empty result.
 */
#include "platform/draw/sfnt_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the high byte first and keeps the low 16 bits, so negative values become two's
// complement: -434 is written as FE 4E. The caller must have sized b to hold at + 2 bytes.
void Put16(Bytes& b, size_t at, int value)
{
    b[at] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

Bytes Head(int unitsPerEm, int macStyle = 0)
{
    Bytes b(54, 0);
    Put16(b, 18, unitsPerEm);
    Put16(b, 44, macStyle);
    return b;
}

Bytes Hhea(int ascender, int descender, int lineGap, int advanceMax, int metrics = 0)
{
    Bytes b(36, 0);
    Put16(b, 4, ascender);
    Put16(b, 6, descender);
    Put16(b, 8, lineGap);
    Put16(b, 10, advanceMax);
    Put16(b, 34, metrics);
    return b;
}

Bytes Os2(int avg, int weight, int selection, int winAscent, int winDescent, size_t size = 96)
{
    Bytes b(size, 0);
    Put16(b, 2, avg);
    Put16(b, 4, weight);
    Put16(b, 62, selection);
    // The two Windows heights fill bytes 74 to 77, so a shorter table goes without them instead of
    // being written past its end.
    if (size >= 78) {
        Put16(b, 74, winAscent);
        Put16(b, 76, winDescent);
    }
    return b;
}

TEST(DrawSfntTables, WindowsMetricsComeFromOs2)
{
    const auto m = ReadSfntMetrics(Head(2048), Hhea(1854, -434, 67, 4096), Os2(904, 700, 1, 1854, 434));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->unitsPerEm, 2048);
    EXPECT_EQ(m->ascent, 1854);
    EXPECT_EQ(m->descent, 434);
    EXPECT_EQ(m->externalLeading, 67);
    EXPECT_EQ(m->averageCharWidth, 904);
    EXPECT_EQ(m->maxCharWidth, 4096);
    EXPECT_EQ(m->weightClass, 700);
    EXPECT_TRUE(m->italic);
}

TEST(DrawSfntTables, LineGapCoveredByTallerWindowsMetrics)
{
    // winAscent + winDescent exceeds the hhea height by 100: only 20 of the gap of 120 remain.
    const auto m = ReadSfntMetrics(Head(1000), Hhea(800, -200, 120, 1200), Os2(500, 400, 0, 900, 200));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->externalLeading, 20);
    // The Windows height is 1100 against 1000 in hhea; the excess of 100 is more than the gap of
    // 50, and the leading stops at 0 rather than going negative.
    const auto covered = ReadSfntMetrics(Head(1000), Hhea(800, -200, 50, 1200), Os2(500, 400, 0, 900, 200));
    EXPECT_EQ(covered->externalLeading, 0);
}

TEST(DrawSfntTables, HheaStandsInForMissingOs2Fields)
{
    // Without OS/2 the italic flag comes from macStyle, where 2 sets bit 1.
    const auto noOs2 = ReadSfntMetrics(Head(1000, 2), Hhea(800, -200, 0, 1200), {});
    ASSERT_TRUE(noOs2);
    EXPECT_EQ(noOs2->ascent, 800);
    EXPECT_EQ(noOs2->descent, 200);
    EXPECT_EQ(noOs2->averageCharWidth, 500);
    EXPECT_TRUE(noOs2->italic);
    // At 68 bytes the table still holds the average width, so that comes from OS/2 while the
    // ascent comes from hhea.
    const auto shortOs2 = ReadSfntMetrics(Head(1000), Hhea(800, -200, 0, 1200), Os2(450, 400, 0, 0, 0, 68));
    ASSERT_TRUE(shortOs2);
    EXPECT_EQ(shortOs2->ascent, 800);
    EXPECT_EQ(shortOs2->averageCharWidth, 450);
    // Full length but zero Windows heights: hhea is used here as well.
    const auto zeroWin = ReadSfntMetrics(Head(1000), Hhea(800, -200, 0, 1200), Os2(450, 400, 0, 0, 0));
    EXPECT_EQ(zeroWin->descent, 200);
}

TEST(DrawSfntTables, ShortOrImplausibleTablesAreRefused)
{
    EXPECT_FALSE(ReadSfntMetrics(Bytes(20, 0), Hhea(800, -200, 0, 1200), {}));
    EXPECT_FALSE(ReadSfntMetrics(Head(1000), Bytes(9, 0), {}));
    EXPECT_FALSE(ReadSfntMetrics(Head(0), Hhea(800, -200, 0, 1200), {}));
    EXPECT_FALSE(ReadSfntMetrics(Head(40000), Hhea(800, -200, 0, 1200), {}));
    EXPECT_FALSE(ReadSfntMetrics(Head(1000), Hhea(0, 0, 0, 1200), {}));
}

TEST(DrawSfntTables, AdvanceWidths)
{
    // Four bytes per glyph, the advance first: 0x01F4 is 500 and 0x0258 is 600. A count of 3 would
    // need 12 bytes, and only 8 are there.
    Bytes hmtx = {0x01, 0xF4, 0, 0, 0x02, 0x58, 0, 0};
    EXPECT_EQ(ReadAdvanceWidths(Hhea(0, 0, 0, 0, 2), hmtx), (std::vector<std::uint16_t>{500, 600}));
    EXPECT_TRUE(ReadAdvanceWidths(Hhea(0, 0, 0, 0, 3), hmtx).empty());
    EXPECT_TRUE(ReadAdvanceWidths(Hhea(0, 0, 0, 0, 0), hmtx).empty());
    EXPECT_TRUE(ReadAdvanceWidths(Bytes(30, 0), hmtx).empty());
}

TEST(DrawSfntTables, CollectionFaceMovesFirst)
{
    Bytes ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0x20, 0, 0, 0, 0x40, 0, 0, 0, 0x60};
    Bytes expected = ttc;
    std::swap_ranges(expected.begin() + 12, expected.begin() + 16, expected.begin() + 20);
    EXPECT_TRUE(MoveCollectionFaceFirst(ttc, 2));
    EXPECT_EQ(ttc, expected);
    EXPECT_FALSE(MoveCollectionFaceFirst(ttc, 3));
    EXPECT_FALSE(MoveCollectionFaceFirst(ttc, -1));
    Bytes cut(ttc.begin(), ttc.begin() + 18);
    EXPECT_FALSE(MoveCollectionFaceFirst(cut, 2));
    Bytes plain = {0, 1, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0};
    EXPECT_FALSE(MoveCollectionFaceFirst(plain, 1));
}

} // namespace
