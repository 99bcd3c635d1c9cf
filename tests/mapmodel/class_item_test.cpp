/*
 * Checks the records, copies and defaults of class items and label styles. Samples from
 * stylesamples are written to bytes and read into default-made objects, either whole through
 * ReadBack or after WithVersion has changed the version in front. Area, line and picture items
 * store a label from record version 2.4.0 on, while symbol items do not store one. The label style
 * tests also cover derived alignment and the scale range.
 */
#include "mapmodel/area_style.h"
#include "mapmodel/classification.h"
#include "mapmodel/label_style.h"
#include "mapmodel/line_style.h"
#include "mapmodel/picture_symbol_style.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/symbol_style.h"
#include "tests/mapmodel/record_test_support.h"
#include "tests/mapmodel/style_samples.h"

#include <gtest/gtest.h>

namespace {

using recordtest::Bytes;
using recordtest::CodeOf;
using stylesamples::SomeArea;
using stylesamples::SomeLine;
using stylesamples::SomePicture;
using stylesamples::SomeSymbol;

// Reads into a default-made item, so a field missing from the record shows as its default instead
// of the written value.
template <class Item> Item ReadBack(const Item& item)
{
    Item read;
    recordtest::ReadBytesInto(read, recordtest::WrittenBytes(item));
    return read;
}

// Compares only the three texts that items share through CClassItem. The fields of a derived style
// are up to the caller.
void ExpectValues(const CClassItem& a, const CClassItem& b)
{
    EXPECT_EQ(a.GetLowValue(), b.GetLowValue());
    EXPECT_EQ(a.GetHighValue(), b.GetHighValue());
    EXPECT_EQ(a.GetLabel(), b.GetLabel());
}

TEST(ClassItems, RecordsReadBackEqual)
{
    CAreaStyle area = ReadBack(SomeArea());
    EXPECT_EQ(area.GetInteriorStyle(), 2);
    EXPECT_EQ(area.GetFillColor(), 60);
    EXPECT_EQ(area.GetHatchIndex(), 4);
    EXPECT_EQ(area.GetBackgroundMode(), 1);
    EXPECT_EQ(area.GetBackgroundColor(), 70);
    EXPECT_EQ(area.IsEdgeVisible(), 0);
    EXPECT_EQ(area.GetEdgeColor(), 80);
    EXPECT_EQ(area.GetEdgeWidth(), 3);
    EXPECT_EQ(area.GetEdgeLineType(), 2);
    ExpectValues(area, SomeArea());

    CLineStyle line = ReadBack(SomeLine());
    EXPECT_EQ(line.GetColorIndex(), 90);
    EXPECT_EQ(line.GetWidth(), 5);
    EXPECT_EQ(line.GetLineType(), 3);
    ExpectValues(line, SomeLine());

    CPictureSymbolStyle picture = ReadBack(SomePicture());
    EXPECT_EQ(picture.GetPictureName(), "Church");
    // The f suffix matters: 0.0075 as a double is not equal to the nearest float, and the
    // comparison would fail.
    EXPECT_EQ(picture.GetSize(), 0.0075f);
    EXPECT_EQ(picture.GetKeepOwnColors(), 0);
    EXPECT_EQ(picture.GetTextColor(), 61);
    EXPECT_EQ(picture.GetLineColor(), 62);
    EXPECT_EQ(picture.GetEdgeColor(), 63);
    EXPECT_EQ(picture.GetFillColor(), 64);
    ExpectValues(picture, SomePicture());
}

TEST(ClassItems, TheAreaRecordLayout)
{
    CAreaStyle s = SomeArea();
    // An empty label takes a single zero byte, which ends the expected record.
    s.SetLabel("");
    // After the version "2.4.0" come 16-bit numbers, high byte first: interior style 2, fill
    // colour 60, hatch 4, background mode 1, background colour 70, edge visible 0. The edge then
    // follows as line type 2, colour 80, width 3, and the texts "10", "20" and the empty label
    // close the record.
    Bytes expected = {5, '2', '.', '4', '.', '0', 0, 2, 0, 60, 0, 4, 0, 1, 0, 70, 0, 0, 2, 0, 80, 0, 3, 2,
        '1', '0', 2, '2', '0', 0};
    EXPECT_EQ(recordtest::WrittenBytes(s), expected);
}

TEST(ClassItems, ASymbolItemKeepsEverythingButTheLabel)
{
    CSymbolStyle written = SomeSymbol();
    written.SetLabel("never stored");
    CSymbolStyle read;
    // The reader gets a label of its own, so the test can tell a label that is left alone from one
    // that is cleared.
    read.SetLabel("the reader's own");
    recordtest::ReadBytesInto(read, recordtest::WrittenBytes(written));
    EXPECT_EQ(read.GetFontName(), "DejaVu Sans");
    EXPECT_EQ(read.GetFontWeight(), 700);
    EXPECT_EQ(read.GetItalic(), 1);
    EXPECT_EQ(read.GetColorIndex(), 55);
    EXPECT_EQ(read.GetBackgroundMode(), 1);
    EXPECT_EQ(read.GetBackgroundColorIndex(), 56);
    EXPECT_EQ(read.GetSize(), 0.02f);
    EXPECT_EQ(read.GetLowValue(), "x");
    EXPECT_EQ(read.GetHighValue(), "y");
    EXPECT_EQ(read.GetLabel(), "the reader's own");
}

// An item record as a version before labels wrote it: the same bytes without the label.
Bytes WithVersion(Bytes bytes, const std::string& version, bool dropLabel)
{
    if (dropLabel)
        bytes.pop_back(); // the labels of the cases are empty: one length byte
    Bytes out = {static_cast<std::uint8_t>(version.size())};
    out.insert(out.end(), version.begin(), version.end());
    // Skips the six bytes of the old version, its length byte and the five characters of "2.4.0".
    // This holds only for records whose version has five characters.
    out.insert(out.end(), bytes.begin() + 6, bytes.end());
    return out;
}

template <class Item> void ExpectLabelOnlyFromCurrentRecords(Item item)
{
    // WithVersion drops just one byte for the label, so the label must be empty before these bytes
    // are taken.
    item.SetLabel("");
    Bytes current = recordtest::WrittenBytes(item);
    Item old;
    old.SetLabel("kept");
    // 2.3.9 is just below the first version with labels.
    recordtest::ReadBytesInto(old, WithVersion(current, "2.3.9", true));
    EXPECT_EQ(old.GetLabel(), "kept"); // an older record has none
    // Shows that the fields in front of the missing label were still read from their right places.
    EXPECT_EQ(old.GetLowValue(), item.GetLowValue());

    item.SetLabel("Label");
    Item read;
    recordtest::ReadBytesInto(read, recordtest::WrittenBytes(item));
    EXPECT_EQ(read.GetLabel(), "Label");

    // The record is complete and only its version is one step ahead, so nothing but the version
    // can cause the refusal.
    Item newer;
    EXPECT_EQ(CodeOf([&] { recordtest::ReadBytesInto(newer, WithVersion(current, "2.4.1", false)); }),
        CStorageException::kNewerVersion);
    recordtest::ExpectEveryShortRecordRefused<Item>(current, [] { return Item(); });
}

// Symbol items are left out because their records have no label in any case.
TEST(ClassItems, LabelsAreReadFromRecordsOfTheCurrentVersionOn)
{
    ExpectLabelOnlyFromCurrentRecords(SomeArea());
    ExpectLabelOnlyFromCurrentRecords(SomeLine());
    ExpectLabelOnlyFromCurrentRecords(SomePicture());
}

TEST(ClassItems, ClonesAreOfTheSameClass)
{
    // The plain CClassItem is included, so the base class has to be able to clone itself too.
    std::unique_ptr<CClassItem> items[] = {std::make_unique<CAreaStyle>(SomeArea()),
        std::make_unique<CLineStyle>(SomeLine()), std::make_unique<CPictureSymbolStyle>(SomePicture()),
        std::make_unique<CSymbolStyle>(SomeSymbol()), std::make_unique<CClassItem>()};
    for (const auto& item : items) {
        auto clone = item->Clone();
        ASSERT_TRUE(clone);
        // typeid on a reference to a polymorphic object gives the class of the object itself, so a
        // clone cut down to CClassItem would be found here.
        const CClassItem& copied = *clone;
        const CClassItem& original = *item;
        EXPECT_EQ(typeid(copied), typeid(original));
        ExpectValues(*clone, *item);
    }
    // ExpectValues sees only the shared texts, so one field of the derived class is checked as
    // well. The cast is good because the clone is an area style.
    auto area = SomeArea().Clone();
    EXPECT_EQ(static_cast<CAreaStyle&>(*area).GetEdgeWidth(), 3);
}

TEST(LabelStyles, DefaultsOfTheThreeKinds)
{
    CAreaLabelStyle area;
    EXPECT_EQ(area.IsLabelingOn(), 0);
    EXPECT_EQ(area.GetLabelsOverSymbols(), 1);
    // Starting at -1 shows that GetScaleRange really fills both values.
    double minimum = -1;
    double maximum = -1;
    area.GetScaleRange(minimum, maximum);
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, kDefaultMaximumScale);
    EXPECT_EQ(area.GetSize(), 0.003f);
    EXPECT_EQ(area.GetBackgroundMode(), CSymbolStyle::kHalo);
    EXPECT_EQ(area.IsScaleIndependent(), 1);
    EXPECT_EQ(area.GetFontWeight(), 400);
    EXPECT_EQ(CPictureLabelStyle().GetKind(), 3);
    CLineLabelStyle line;
    // The vertical alignment has no setter here; it follows from the style code: 0 gives 0, 1
    // gives 2 and 7 gives 4.
    EXPECT_EQ(line.GetStyleCode(), 0);
    EXPECT_EQ(line.GetVerticalAlignmentCode(), 0);
    line.SetStyleCode(1);
    EXPECT_EQ(line.GetVerticalAlignmentCode(), 2);
    line.SetStyleCode(7);
    EXPECT_EQ(line.GetVerticalAlignmentCode(), 4);
}

TEST(LabelStyles, RecordsReadBackEqual)
{
    CLineLabelStyle line;
    line.SetStyleCode(1);
    line.SetSpare(5);
    line.SetLabelingOn(1);
    line.SetLabelsOverSymbols(0);
    line.SetScaleRange(1000, 50000);
    line.SetScaleIndependent(0);
    line.SetFontName("Liberation Serif");
    line.SetFontWeight(700);
    line.SetItalic(1);
    line.SetSize(0.004f);
    line.SetColorIndex(77);
    line.SetBackgroundMode(1);
    line.SetBackgroundColorIndex(78);
    CLineLabelStyle read = ReadBack(line);
    EXPECT_EQ(read.GetStyleCode(), 1);
    EXPECT_EQ(read.GetSpare(), 0); // copied with the style, never stored
    EXPECT_EQ(read.IsLabelingOn(), 1);
    EXPECT_EQ(read.GetLabelsOverSymbols(), 0);
    double minimum = 0;
    double maximum = 0;
    read.GetScaleRange(minimum, maximum);
    EXPECT_EQ(minimum, 1000);
    EXPECT_EQ(maximum, 50000);
    EXPECT_EQ(read.IsScaleIndependent(), 0);
    EXPECT_EQ(read.GetFontName(), "Liberation Serif");
    EXPECT_EQ(read.GetFontWeight(), 700);
    EXPECT_EQ(read.GetItalic(), 1);
    EXPECT_EQ(read.GetSize(), 0.004f);
    EXPECT_EQ(read.GetColorIndex(), 77);
    EXPECT_EQ(read.GetBackgroundMode(), 1);
    EXPECT_EQ(read.GetBackgroundColorIndex(), 78);
    // A copy in memory keeps the 5 that the record loses.
    EXPECT_EQ(CLineLabelStyle(line).GetSpare(), 5);

    CPictureLabelStyle picture;
    // 1 differs from the 3 a new picture label style starts with, so getting it back proves that
    // the kind was stored.
    picture.SetKind(1);
    EXPECT_EQ(ReadBack(picture).GetKind(), 1);
    Bytes area = recordtest::WrittenBytes(CAreaLabelStyle());
    // 44 bytes in all, 16 of them for the two doubles of the scale range. A new field changes this
    // sum and with it the record layout.
    EXPECT_EQ(area.size(), 1 + 5 + 2 + 16 + 1 + 5 + 2 + 1 + 4 + 6 + 1u); // thirteen fields, no fourteenth
    recordtest::ExpectEveryShortRecordRefused<CAreaLabelStyle>(area, [] { return CAreaLabelStyle(); });
    recordtest::ExpectEveryShortRecordRefused<CPictureLabelStyle>(
        recordtest::WrittenBytes(picture), [] { return CPictureLabelStyle(); });
}

TEST(LabelStyles, TheScaleRangeHoldsBothEnds)
{
    CAreaLabelStyle style;
    style.SetScaleRange(1000, 50000);
    EXPECT_TRUE(style.IsInScaleRange(1000));
    EXPECT_TRUE(style.IsInScaleRange(50000));
    EXPECT_FALSE(style.IsInScaleRange(999.999));
    EXPECT_FALSE(style.IsInScaleRange(50000.001));
    // A scale would have to be at least 1000 and at most 500 at once. 750 is among the samples
    // because it would pass if the ends were swapped into order.
    style.SetScaleRange(1000, 500); // inverted by narrowing: never
    for (double scale : {400.0, 500.0, 750.0, 1000.0, 2000.0})
        EXPECT_FALSE(style.IsInScaleRange(scale));
}

} // namespace
