#include "mapmodel/area_style.h"
#include "mapmodel/classification.h"
#include "mapmodel/label_style.h"
#include "mapmodel/line_style.h"
#include "mapmodel/picture_symbol_style.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/symbol_style.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/mapmodel/record_test_support.h"

#include <gtest/gtest.h>

namespace {

using recordtest::Bytes;
using recordtest::CodeOf;

CAreaStyle SomeArea()
{
    CAreaStyle s;
    s.SetInteriorStyle(2);
    s.SetFillColor(60);
    s.SetHatchIndex(4);
    s.SetBackgroundMode(1);
    s.SetBackgroundColor(70);
    s.SetEdgeVisible(0);
    s.SetEdgeColor(80);
    s.SetEdgeWidth(3);
    s.SetEdgeLineType(2);
    s.SetLowValue("10");
    s.SetHighValue("20");
    s.SetLabel("Ten to twenty");
    return s;
}

CLineStyle SomeLine()
{
    CLineStyle s;
    s.SetColorIndex(90);
    s.SetWidth(5);
    s.SetLineType(3);
    s.SetLowValue("a");
    s.SetHighValue("b");
    s.SetLabel("Straße");
    return s;
}

CPictureSymbolStyle SomePicture()
{
    CPictureSymbolStyle s;
    s.SetPictureName("Church");
    s.SetSize(0.0075f);
    s.SetKeepOwnColors(0);
    s.SetTextColor(61);
    s.SetLineColor(62);
    s.SetEdgeColor(63);
    s.SetFillColor(64);
    s.SetLowValue("1");
    s.SetLabel("One");
    return s;
}

CSymbolStyle SomeSymbol()
{
    CSymbolStyle s;
    s.SetFontName("DejaVu Sans");
    s.SetFontWeight(700);
    s.SetItalic(1);
    s.SetColorIndex(55);
    s.SetBackgroundMode(1);
    s.SetBackgroundColorIndex(56);
    s.SetSize(0.02f);
    s.SetLowValue("x");
    s.SetHighValue("y");
    return s;
}

template <class Item> Item ReadBack(const Item& item)
{
    Item read;
    recordtest::ReadBytesInto(read, recordtest::WrittenBytes(item));
    return read;
}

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
    s.SetLabel("");
    Bytes expected = {5, '2', '.', '4', '.', '0', 0, 2, 0, 60, 0, 4, 0, 1, 0, 70, 0, 0, 2, 0, 80, 0, 3, 2,
        '1', '0', 2, '2', '0', 0};
    EXPECT_EQ(recordtest::WrittenBytes(s), expected);
}

TEST(ClassItems, ASymbolItemKeepsEverythingButTheLabel)
{
    CSymbolStyle written = SomeSymbol();
    written.SetLabel("never stored");
    CSymbolStyle read;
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
    out.insert(out.end(), bytes.begin() + 6, bytes.end());
    return out;
}

template <class Item> void ExpectLabelOnlyFromCurrentRecords(Item item)
{
    item.SetLabel("");
    Bytes current = recordtest::WrittenBytes(item);
    Item old;
    old.SetLabel("kept");
    recordtest::ReadBytesInto(old, WithVersion(current, "2.3.9", true));
    EXPECT_EQ(old.GetLabel(), "kept"); // an older record has none
    EXPECT_EQ(old.GetLowValue(), item.GetLowValue());

    item.SetLabel("Label");
    Item read;
    recordtest::ReadBytesInto(read, recordtest::WrittenBytes(item));
    EXPECT_EQ(read.GetLabel(), "Label");

    Item newer;
    EXPECT_EQ(CodeOf([&] { recordtest::ReadBytesInto(newer, WithVersion(current, "2.4.1", false)); }),
        CStorageException::kNewerVersion);
    recordtest::ExpectEveryShortRecordRefused<Item>(current, [] { return Item(); });
}

TEST(ClassItems, LabelsAreReadFromRecordsOfTheCurrentVersionOn)
{
    ExpectLabelOnlyFromCurrentRecords(SomeArea());
    ExpectLabelOnlyFromCurrentRecords(SomeLine());
    ExpectLabelOnlyFromCurrentRecords(SomePicture());
}

TEST(ClassItems, ClonesAreOfTheSameClass)
{
    std::unique_ptr<CClassItem> items[] = {std::make_unique<CAreaStyle>(SomeArea()),
        std::make_unique<CLineStyle>(SomeLine()), std::make_unique<CPictureSymbolStyle>(SomePicture()),
        std::make_unique<CSymbolStyle>(SomeSymbol()), std::make_unique<CClassItem>()};
    for (const auto& item : items) {
        auto clone = item->Clone();
        ASSERT_TRUE(clone);
        const CClassItem& copied = *clone;
        const CClassItem& original = *item;
        EXPECT_EQ(typeid(copied), typeid(original));
        ExpectValues(*clone, *item);
    }
    auto area = SomeArea().Clone();
    EXPECT_EQ(static_cast<CAreaStyle&>(*area).GetEdgeWidth(), 3);
}

TEST(LabelStyles, DefaultsOfTheThreeKinds)
{
    CAreaLabelStyle area;
    EXPECT_EQ(area.IsLabelingOn(), 0);
    EXPECT_EQ(area.GetLabelsOverSymbols(), 1);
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
    EXPECT_EQ(CLineLabelStyle(line).GetSpare(), 5);

    CPictureLabelStyle picture;
    picture.SetKind(1);
    EXPECT_EQ(ReadBack(picture).GetKind(), 1);
    Bytes area = recordtest::WrittenBytes(CAreaLabelStyle());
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
    style.SetScaleRange(1000, 500); // inverted by narrowing: never
    for (double scale : {400.0, 500.0, 750.0, 1000.0, 2000.0})
        EXPECT_FALSE(style.IsInScaleRange(scale));
}

// ---- editing ----------------------------------------------------------------------------------

class ItemEditing : public testing::Test {
protected:
    fakes::FakeHost host;
    CClassification classification;
};

TEST_F(ItemEditing, OkWithoutChangesReturns1AndChanged0)
{
    CAreaStyle item = SomeArea();
    int changed = -1;
    EXPECT_EQ(item.Edit(&classification, nullptr, changed), 1);
    EXPECT_EQ(changed, 0);
    host.dialogs.answers = {2};
    host.dialogs.editArea = [](AreaStyleDialogFields& f) { f.fillColor = 99; };
    EXPECT_EQ(item.Edit(&classification, nullptr, changed), 2);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(item.GetFillColor(), 60);
}

TEST_F(ItemEditing, TheDialogGetsTheClassificationsKindTypeAndDefaultFlag)
{
    classification.SetKind(CClassification::kValueRanges);
    classification.SetValueColumnType(4);
    classification.InsertItemAt(0, std::make_unique<CLineStyle>());
    auto* item0 = static_cast<CLineStyle*>(classification.GetItem(0));
    ClassItemValueFields seen;
    host.dialogs.editLine = [&](LineStyleDialogFields& f) { seen = f.values; };
    int changed = 0;
    item0->Edit(&classification, nullptr, changed);
    EXPECT_EQ(seen.kind, 1);
    EXPECT_EQ(seen.valueType, 4);
    EXPECT_TRUE(seen.isDefaultItem);
}

TEST_F(ItemEditing, LabelsFollowTheClassificationsKind)
{
    CAreaStyle item = SomeArea();
    host.dialogs.editArea = [](AreaStyleDialogFields& f) {
        f.values.label = "";
        f.values.lowValue = "1";
        f.values.highValue = "5";
    };
    int changed = 0;
    classification.SetKind(CClassification::kUnclassified);
    EXPECT_EQ(item.Edit(&classification, nullptr, changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(item.GetLabel(), "Ten to twenty"); // never changed in an unclassified layer
    EXPECT_EQ(item.GetLowValue(), "1");

    classification.SetKind(CClassification::kValueRanges);
    item.Edit(&classification, nullptr, changed);
    EXPECT_EQ(item.GetLabel(), "1 - 5"); // built from the values
}

TEST_F(ItemEditing, APictureSizeChangeOfOneFloatStepCounts)
{
    CPictureSymbolStyle item;
    host.dialogs.editPicture = [](PictureSymbolStyleDialogFields& f) {
        EXPECT_FALSE(f.applyColors);
        f.size = 0.0050001f;
    };
    int changed = 0;
    EXPECT_EQ(item.Edit(&classification, nullptr, changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(item.GetSize(), 0.0050001f);
}

TEST_F(ItemEditing, TheSizeFactorIsTheViewsZoomRatioUnlessScaleIndependent)
{
    fakes::FakeMapView view;
    view.zoomRatio = 2.5;
    fakes::FakeFeatureLayer featureLayer;
    featureLayer.view = &view;
    IFeatureLayer* layer = &featureLayer;

    double factor = 0;
    host.dialogs.editPicture = [&](PictureSymbolStyleDialogFields& f) { factor = f.sizeFactor; };
    CPictureSymbolStyle picture;
    int changed = 0;
    picture.Edit(&classification, layer, changed);
    EXPECT_EQ(factor, 2.5);
    classification.SetScaleIndependent(1);
    picture.Edit(&classification, layer, changed);
    EXPECT_EQ(factor, 1.0);
    picture.Edit(nullptr, layer, changed);
    EXPECT_EQ(factor, 1.0);

    classification.SetScaleIndependent(0);
    host.dialogs.editSymbol = [&](SymbolStyleDialogFields& f) {
        factor = f.sizeFactor;
        f.faceName = "arial"; // case counts
    };
    CSymbolStyle symbol;
    symbol.SetLabel("kept");
    EXPECT_EQ(symbol.Edit(&classification, layer, changed), 1);
    EXPECT_EQ(factor, 2.5);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(symbol.GetFontName(), "arial");
    EXPECT_EQ(symbol.Edit(nullptr, layer, changed), 2); // needs its classification
}

} // namespace
