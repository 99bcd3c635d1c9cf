/*
 * Checks how the four kinds of classification save to a compound file and load from it: a header
 * stream, one numbered stream for each item, and a label style for the kinds that have one. Save
 * and Load carry a classification through a MemoryCompoundFile, whose fault switches make
 * creating, writing, listing or opening streams fail, and one test uses a real file. PutAreaItems
 * builds storages by hand with odd stream names, and LowValues shows the order in which their
 * items were loaded. The last tests cover the scaling of legend symbols and the search for a
 * picture name.
 */
#include "mapmodel/area_classification.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/symbol_classification.h"
#include "platform/storage/compound_file.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/record_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using recordtest::Bytes;
using recordtest::CodeOf;

// Item i covers the values from i * 10 to i * 10 + 10 and has fill colour 50 + i, so item 3 is
// "30" to "40" with colour 53. ExpectFiveAreaItems checks these same numbers, and both have to
// change together.
CAreaClassification FiveAreaItems()
{
    CAreaClassification c;
    c.SetKind(CClassification::kValueRanges);
    c.SetValueColumnType(4);
    c.SetScaleRange(500, 80000);
    for (int i = 0; i < 5; ++i) {
        auto item = std::make_unique<CAreaStyle>();
        item->SetLowValue(std::to_string(i * 10));
        item->SetHighValue(std::to_string(i * 10 + 10));
        item->SetFillColor(50 + i);
        item->SetLabel(i == 0 ? "Other" : "");
        c.InsertItemAt(i, std::move(item));
    }
    // A reference into the classification, so the settings below change its own label style and
    // not a copy.
    CAreaLabelStyle& style = c.GetKindLabelStyle();
    style.SetLabelingOn(1);
    style.SetLabelsOverSymbols(0);
    style.SetScaleRange(1000, 20000);
    style.SetFontName("DejaVu Serif");
    style.SetSize(0.005f);
    return c;
}

// A failed Close is reported but leaves only this helper, so the test goes on. Exceptions from
// saving pass through to the caller.
void Save(const CClassification& c, MemoryCompoundFile& file)
{
    auto root = file.Create();
    c.SaveToStorage(*root);
    ASSERT_TRUE(root->Close());
}

template <class Kind> Kind Load(MemoryCompoundFile& file)
{
    // The opened storage is a temporary that lives until the end of the load statement, which is
    // as long as it is needed. If loading throws, the half-filled object is lost, so a test that
    // wants to look at it calls LoadFromStorage itself.
    Kind c;
    c.LoadFromStorage(*file.Open());
    return c;
}

void ExpectFiveAreaItems(const CAreaClassification& c)
{
    // Stops at a wrong count, so that GetItem is not asked for items that are not there.
    ASSERT_EQ(c.GetItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.GetItem(i)->GetLowValue(), std::to_string(i * 10));
        EXPECT_EQ(c.GetItem(i)->GetFillColor(), 50 + i);
    }
    EXPECT_EQ(c.GetItem(0)->GetLabel(), "Other");
    const CAreaLabelStyle& style = c.GetKindLabelStyle();
    EXPECT_EQ(style.IsLabelingOn(), 1);
    EXPECT_EQ(style.GetLabelsOverSymbols(), 0);
    double minimum = 0;
    double maximum = 0;
    style.GetScaleRange(minimum, maximum);
    EXPECT_EQ(minimum, 1000);
    EXPECT_EQ(maximum, 20000);
    EXPECT_EQ(style.GetFontName(), "DejaVu Serif");
    EXPECT_EQ(style.GetSize(), 0.005f);
}

TEST(ClassificationKinds, AreaItemsAndLabelStyleReadBack)
{
    MemoryCompoundFile file;
    Save(FiveAreaItems(), file);
    ExpectFiveAreaItems(Load<CAreaClassification>(file));
}

TEST(ClassificationKinds, TwelveItemsReadBackInOrderFromARealFile)
{
    // libgsf lists "Item10" before "Item2"; the loader places items by their numbers.
    CLineClassification c;
    // Each width equals its index, which lets the check after loading see any item in the wrong
    // place. Twelve items are enough to reach numbers of two digits.
    for (int i = 0; i < 12; ++i) {
        auto item = std::make_unique<CLineStyle>();
        item->SetWidth(i);
        c.InsertItemAt(i, std::move(item));
    }
    testsupport::ScratchDir dir;
    auto root = CreateCompoundFile(dir / "class.cfb");
    c.SaveToStorage(*root.value);
    // The storage is closed before the same file is opened again for reading.
    ASSERT_TRUE(root.value->Close());

    CLineClassification read;
    read.LoadFromStorage(*OpenCompoundFile(dir / "class.cfb").value);
    ASSERT_EQ(read.GetItemCount(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(read.GetItem(i)->GetWidth(), i);
}

TEST(ClassificationKinds, TheLabelStyleIsKeptWhileLabellingIsOff)
{
    CAreaClassification c = FiveAreaItems();
    // These two calls on the classification reach its label style, where the loaded copy shows
    // labelling as 0. The font name must still come back, so the style is stored even when it is
    // switched off.
    c.SetLabelingOn(0);
    c.SetLabelsOverSymbols(1);
    MemoryCompoundFile file;
    Save(c, file);
    CAreaClassification read = Load<CAreaClassification>(file);
    EXPECT_EQ(read.GetKindLabelStyle().GetFontName(), "DejaVu Serif");
    EXPECT_EQ(read.GetKindLabelStyle().IsLabelingOn(), 0);
}

TEST(ClassificationKinds, AStorageWithOnlyTheHeaderHasNoItems)
{
    MemoryCompoundFile file;
    Save(CPictureSymbolClassification(), file);
    MemoryCompoundFile headerOnly;
    // Only the header is taken over from a real save, so the item and label style streams are
    // absent and loading must cope without them.
    headerOnly.PutStream("ClassificationHeader", *file.StreamBytes("ClassificationHeader"));
    auto read = Load<CPictureSymbolClassification>(headerOnly);
    EXPECT_EQ(read.GetItemCount(), 0);
    EXPECT_EQ(read.GetKindLabelStyle().GetKind(), 3); // construction defaults
}

// A storage with the header of an area classification and item streams of the given names.
void PutAreaItems(MemoryCompoundFile& file, const std::vector<std::pair<std::string, std::string>>& named)
{
    // The header comes from saving an empty classification, which keeps it in step with the
    // current format.
    MemoryCompoundFile source;
    Save(CAreaClassification(), source);
    file.PutStream("ClassificationHeader", *source.StreamBytes("ClassificationHeader"));
    for (const auto& [name, low] : named) {
        // The low value serves as a mark by which LowValues recognises the item after loading.
        CAreaStyle item;
        item.SetLowValue(low);
        file.PutStream(name, recordtest::WrittenBytes(item));
    }
}

std::vector<std::string> LowValues(const CClassification& c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c.GetItemCount(); ++i) {
        EXPECT_NE(c.GetItem(i), nullptr);
        // EXPECT_NE does not stop the function, so a null item is guarded again here. "<null>"
        // keeps its place in the list and makes the gap visible.
        out.push_back(c.GetItem(i) ? c.GetItem(i)->GetLowValue() : "<null>");
    }
    return out;
}

TEST(ClassificationKinds, ItemsArePlacedByTheirNumbersWithoutGaps)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> streams;
        std::vector<std::string> lows;
    };
    // The expected lists follow the numbers and not the order in which the streams were put in. In
    // the second case both names count as 0, and the nameless one must come first. In the fourth,
    // -5 sorts before 7, and 99999999999, too large for a 32-bit int, still sorts after
    // 2147483647. No number is used as a position, so none of them can leave empty entries.
    const Case cases[] = {
        {"a missing index leaves no empty entry",
            {{"AreaStyleItemStream_0", "a"}, {"AreaStyleItemStream_1", "b"}, {"AreaStyleItemStream_3", "d"}},
            {"a", "b", "d"}},
        {"a name without a number counts as 0, in front of the default item",
            {{"AreaStyleItemStream_0", "default"}, {"AreaStyleItemStream_", "nameless"}},
            {"nameless", "default"}},
        {"the prefix compares without case", {{"areastyleitemstream_1", "b"}, {"AREASTYLEITEMSTREAM_0", "a"}},
            {"a", "b"}},
        {"hostile numbers are only an order",
            {{"AreaStyleItemStream_2147483647", "last"}, {"AreaStyleItemStream_-5", "first"},
                {"AreaStyleItemStream_99999999999", "huge"}, {"AreaStyleItemStream_7", "seven"}},
            {"first", "seven", "last", "huge"}},
        {"other streams are skipped", {{"Something", "x"}, {"AreaStyleItemStream_0", "a"}}, {"a"}},
    };
    for (const auto& c : cases) {
        MemoryCompoundFile file;
        PutAreaItems(file, c.streams);
        EXPECT_EQ(LowValues(Load<CAreaClassification>(file)), c.lows) << c.what;
    }
}

TEST(ClassificationKinds, ReadingStopsAtTheFirstFailureWithItsCode)
{
    MemoryCompoundFile file;
    PutAreaItems(file, {{"AreaStyleItemStream_0", "a"}});
    // A record made of nothing but the version "9": it must be refused for its version before a
    // missing field is noticed.
    file.PutStream("AreaStyleItemStream_1", {1, '9'}); // newer than the program
    // Declared outside the lambda, so that it outlives the exception and the item read before the
    // failure can be examined.
    CAreaClassification c;
    EXPECT_EQ(CodeOf([&] { c.LoadFromStorage(*file.Open()); }), CStorageException::kNewerVersion);
    EXPECT_EQ(LowValues(c), std::vector<std::string> {"a"}); // what was read before stays

    MemoryCompoundFile damaged;
    PutAreaItems(damaged, {});
    // The version is complete, but a single byte follows where the first field needs two.
    damaged.PutStream("AreaStyleItemStream_0", {5, '2', '.', '4', '.', '0', 0});
    EXPECT_EQ(CodeOf([&] { Load<CAreaClassification>(damaged); }), CStorageException::kReadFailed);

    MemoryCompoundFile noHeader;
    EXPECT_EQ(CodeOf([&] { Load<CAreaClassification>(noHeader); }), CStorageException::kStreamMissing);

    MemoryCompoundFile unlistable;
    // The storage holds a good header and a good item, so only the failing enumeration can cause
    // the error. The next case does the same with failing opens.
    PutAreaItems(unlistable, {{"AreaStyleItemStream_0", "a"}});
    unlistable.Faults().failEnumeration = true;
    EXPECT_EQ(CodeOf([&] { Load<CAreaClassification>(unlistable); }), CStorageException::kReadFailed);

    MemoryCompoundFile unopenable;
    PutAreaItems(unopenable, {{"AreaStyleItemStream_0", "a"}});
    unopenable.Faults().failOpen = true;
    EXPECT_EQ(CodeOf([&] { Load<CAreaClassification>(unopenable); }), CStorageException::kStreamMissing);
}

TEST(ClassificationKinds, StreamsThatCannotBeCreatedThrowTheKindsCode)
{
    // Every call works on a file of its own with the faults set before saving starts, so one case
    // cannot affect another. The result is the code of the exception.
    auto failingSave = [](const CClassification& c, int writesBeforeFailure, bool failCreate) {
        MemoryCompoundFile file;
        file.Faults().failCreate = failCreate;
        file.Faults().writesBeforeFailure = writesBeforeFailure;
        auto root = file.Create();
        return CodeOf([&] { c.SaveToStorage(*root); });
    };
    EXPECT_EQ(failingSave(FiveAreaItems(), -1, true), CStorageException::kWriteFailed); // the header stream
    // Item streams: 3 for areas, 5 for the other kinds; a failed write is 5 everywhere.
    MemoryCompoundFile file;
    auto root = file.Create();
    CAreaClassification area = FiveAreaItems();
    // The header is written while creating streams still works, and SaveItems is then called on
    // its own. Through SaveToStorage the fault would already strike at the header stream, and the
    // code for item streams would not be seen.
    area.WriteToStream(*root->CreateStream("ClassificationHeader").value);
    file.Faults().failCreate = true;
    EXPECT_EQ(CodeOf([&] { area.SaveItems(*root); }), CStorageException::kStreamMissing);
    CLineClassification line;
    // One item is put in, so that there is an item stream to create.
    line.InsertItemAt(0, line.CreateItem());
    EXPECT_EQ(CodeOf([&] { line.SaveItems(*root); }), CStorageException::kWriteFailed);
    // Nothing is inserted here: even an empty picture classification has a stream to create and so
    // meets the fault.
    EXPECT_EQ(CodeOf([&] {
        CPictureSymbolClassification p;
        p.SaveItems(*root);
    }),
        CStorageException::kWriteFailed);
    EXPECT_EQ(failingSave(FiveAreaItems(), 2, false), CStorageException::kWriteFailed);
}

TEST(ClassificationKinds, KindsKnowTheirItemsAndLabelStyles)
{
    CAreaClassification area;
    CLineClassification line;
    CSymbolClassification symbol;
    CPictureSymbolClassification picture;
    EXPECT_EQ(area.IsScaleIndependent(), 0);
    EXPECT_EQ(line.IsScaleIndependent(), 0);
    EXPECT_EQ(symbol.IsScaleIndependent(), 1);
    EXPECT_EQ(picture.IsScaleIndependent(), 1);
    EXPECT_EQ(symbol.HasLabelStyle(), 0);
    // Symbol classifications return null here, so code that handles all kinds must check before
    // using the label style.
    EXPECT_EQ(symbol.GetLabelStyle(), nullptr);
    EXPECT_EQ(picture.HasLabelStyle(), 1);
    EXPECT_NE(dynamic_cast<CAreaStyle*>(area.CreateItem().get()), nullptr);
    EXPECT_NE(dynamic_cast<CSymbolStyle*>(symbol.CreateItem().get()), nullptr);
    EXPECT_NE(dynamic_cast<CLineLabelStyle*>(line.GetLabelStyle()), nullptr);

    CAreaClassification copy(FiveAreaItems());
    EXPECT_NE(copy.GetLabelStyle(), FiveAreaItems().GetLabelStyle());
    // A clone of a copy, so both ways of copying must carry the items and the label style. The
    // cast is good because the clone has the kind of its source.
    auto clone = copy.Clone();
    ExpectFiveAreaItems(static_cast<CAreaClassification&>(*clone));
}

TEST(ClassificationKinds, FontSymbolItemsReadBack)
{
    CSymbolClassification c;
    auto item = std::make_unique<CSymbolStyle>();
    item->SetFontName("Liberation Sans");
    c.InsertItemAt(0, std::move(item));
    MemoryCompoundFile file;
    Save(c, file);
    auto read = Load<CSymbolClassification>(file);
    ASSERT_EQ(read.GetItemCount(), 1);
    EXPECT_EQ(read.GetItem(0)->GetFontName(), "Liberation Sans");
}

// Makes one item for each size, in the given order. The count before each insertion gives the
// name, so the pictures are called "P0", "P1" and so on.
CPictureSymbolClassification Pictures(std::vector<float> sizes, int kind)
{
    CPictureSymbolClassification c;
    c.SetKind(kind);
    for (float size : sizes) {
        auto item = std::make_unique<CPictureSymbolStyle>();
        item->SetSize(size);
        item->SetPictureName("P" + std::to_string(c.GetItemCount()));
        c.InsertItemAt(c.GetItemCount(), std::move(item));
    }
    return c;
}

TEST(ClassificationKinds, LegendSymbolSizesScaleWithTheItems)
{
    const double h = 20;
    CPictureSymbolClassification c = Pictures({0.002f, 0.004f, 0.006f}, 1);
    double smallest = 0, largest = 0, base = 0, factor = 0;
    ASSERT_EQ(c.GetSizeScaling(h, smallest, largest, base, factor), 1);
    // The scaling is linear: base is the legend size of the smallest item, and factor spreads the
    // rest up to h. Here the smallest item, 0.002, lands on 20 * kLegendInset, the largest, 0.006,
    // on 20, and 0.004 halfway between.
    auto legend = [&](int i) { return (c.GetItem(i)->GetSize() - smallest) * factor + base; };
    EXPECT_DOUBLE_EQ(legend(0), h * CPictureSymbolClassification::kLegendInset);
    // The tolerance is wider here because the sizes are floats, and 0.004f is not exactly in the
    // middle of the other two.
    EXPECT_NEAR(legend(1), (h + h * CPictureSymbolClassification::kLegendInset) / 2, 1e-4);
    EXPECT_NEAR(legend(2), h, 1e-9);

    // No scaling can be given, and the result is 0, when all sizes are equal (the span to divide
    // by would be zero), when the kind is 0, when there are no items, and when a size is not a
    // number.
    EXPECT_EQ(Pictures({0.004f, 0.004f}, 1).GetSizeScaling(h, smallest, largest, base, factor), 0);
    EXPECT_EQ(Pictures({0.002f, 0.004f}, 0).GetSizeScaling(h, smallest, largest, base, factor), 0);
    EXPECT_EQ(Pictures({}, 1).GetSizeScaling(h, smallest, largest, base, factor), 0);
    EXPECT_EQ(Pictures({std::nanf(""), 0.004f}, 1).GetSizeScaling(h, smallest, largest, base, factor), 0);
}

TEST(ClassificationKinds, UsesPictureComparesBytes)
{
    // The two items are named "P0" and "P1", so "p1" fails by its case and "P2" because no item
    // has it.
    CPictureSymbolClassification c = Pictures({0.001f, 0.002f}, 1);
    EXPECT_EQ(c.UsesPicture("P1"), 1);
    EXPECT_EQ(c.UsesPicture("p1"), 0);
    EXPECT_EQ(c.UsesPicture("P2"), 0);
}

} // namespace
