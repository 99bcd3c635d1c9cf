/*
 * Checks how a classification picks the item for a value, keeps its items in order, stores its
 * header record and passes its scale range to its label style, and how a list of classifications
 * is searched by scale and copied. The lookup tests build their input with With, which puts a
 * default item at index 0 and the ranges behind it, and turn the found pointer back into an index
 * with IndexOf. An expected 0 therefore means that no range took the value, and 1 means the first
 * range.
 */
#include "mapmodel/area_classification.h"
#include "mapmodel/classification.h"
#include "mapmodel/compare_values.h"
#include "mapmodel/records/record_versions.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/mapmodel/record_test_support.h"

#include <gtest/gtest.h>

namespace {

using recordtest::Bytes;
using recordtest::CodeOf;

// The high value stays empty where only the low one counts, as for unique values and sorted
// insertion.
std::unique_ptr<CClassItem> Item(
    const std::string& low, const std::string& high = "", const std::string& label = "")
{
    auto item = std::make_unique<CClassItem>();
    item->SetLowValue(low);
    item->SetHighValue(high);
    item->SetLabel(label);
    return item;
}

// A classification with a default item and items of the given ranges.
CClassification With(int kind, int type, const std::vector<std::pair<std::string, std::string>>& ranges)
{
    CClassification c;
    c.SetKind(kind);
    c.SetValueColumnType(type);
    // The default item must go in first: it takes index 0 and so shifts the first range to item 1.
    c.InsertItemAt(0, Item("", "", "default"));
    for (const auto& [low, high] : ranges)
        c.InsertItemAt(c.GetItemCount(), Item(low, high));
    return c;
}

// Compares addresses, not contents, so ranges with equal ends can still be told apart. A null
// pointer gives -1, which no case expects.
int IndexOf(const CClassification& c, const CClassItem* item)
{
    for (int i = 0; i < c.GetItemCount(); ++i)
        if (c.GetItem(i) == item)
            return i;
    return -1;
}

TEST(Classification, ValuesFindTheirItems)
{
    struct Case {
        int kind;
        int type;
        std::vector<std::pair<std::string, std::string>> ranges;
        const char* value;
        int item;
    };
    // Kind 1 is value ranges and kind 2 unique values; type 4 is an integer type, 8 double, 9 date
    // and 12 text. In the first case "20" is the high end of item 1, which leaves it out, and the
    // low end of item 2, which takes it. "30" stays in item 2 because that range ends highest.
    const Case cases[] = {
        {1, 4, {{"10", "20"}, {"20", "30"}}, "20", 2}, {1, 4, {{"10", "20"}, {"20", "30"}}, "19", 1},
        {1, 4, {{"10", "20"}, {"20", "30"}}, "30", 2}, {1, 4, {{"10", "20"}, {"20", "30"}}, "5", 0},
        {1, 4, {{"10", "20"}, {"20", "30"}}, "31", 0},
        {1, 12, {{"1", "5"}}, "10", 1}, // texts compare as bytes
        {1, 12, {{"1", "5"}}, "9", 0}, {2, 8, {{"1.5", ""}}, "1.50", 1},
        {1, 9, {{"2024-01-01", "2025-01-01"}}, "1.6.2024", 0}, // no stored date: never in a range
        {1, 9, {{"2024-01-01", "2025-01-01"}}, "2024-06-01", 1},
        {1, 4, {{"0", "100"}, {"10", "20"}}, "15", 1}, // overlapping: the first wins
        {0, 4, {{"10", "20"}}, "15", 0}, // unclassified: always item 0
        {7, 4, {{"10", "20"}}, "15", 0}, // an unknown kind too
    };
    for (const auto& c : cases) {
        CClassification classification = With(c.kind, c.type, c.ranges);
        EXPECT_EQ(IndexOf(classification, classification.FindItemForValue(c.value)), c.item)
            << "kind " << c.kind << " type " << c.type << " value " << c.value;
    }
    // Without items there is no default to fall back on, so callers must expect null.
    EXPECT_EQ(CClassification().FindItemForValue("1"), nullptr);
}

// Every type code, with ranges (kind 1) and the same low values as unique values (kind 2), and
// values that only the rules of the code's group place as expected.
TEST(Classification, MatchingFollowsTheRulesOfEveryTypeCode)
{
    struct Group {
        std::vector<int> codes;
        std::vector<std::pair<std::string, std::string>> ranges;
        // Each pair is a value and the index of the item it must find, 0 being the default item.
        std::vector<std::pair<const char*, int>> inRanges;
        std::vector<std::pair<const char*, int>> asUniqueValues;
    };
    // Unreadable numbers still land somewhere: "abc" reads as 0, which lies between -1.5 and 0.25,
    // so item 1. "1,5" reads as 1 and falls into 0.25 to 1e3, item 2. For integers "9.99" reads as
    // 9 and stays below 10, while "0x10" reads as 0 and equals neither low value. Among texts
    // "Zebra" lies between "M" and "a", but "apple" is longer than "a", hence above the top range.
    const Group groups[] = {
        {{kSqlNumeric, kSqlDecimal, kSqlFloat, kSqlReal, kSqlDouble, kSqlBigInt},
            {{"-1.5", "0.25"}, {"0.25", "1e3"}},
            {{"-1.5", 1}, {"0.2", 1}, {"0.25", 2}, {"999.9", 2}, {"1000", 2}, {"1000.01", 0}, {"-2", 0},
                {"abc", 1}, // no number reads as 0
                {"1,5", 2}}, // the comma ends the number whatever the user's locale
            {{"-1.50", 1}, {"2.5e-1", 2}, {"0.3", 0}}},
        {{kSqlInteger, kSqlSmallInt, kSqlTinyInt}, {{"-10", "10"}, {"10", "100"}},
            {{"9.99", 1}, {"10", 2}, {"+99", 2}, {"100", 2}, {"101", 0}, {"x", 1}},
            {{"-10", 1}, {"10.7", 2}, {"0x10", 0}}},
        {{kSqlDate}, {{"2024-01-01", "2024-07-01"}, {"2024-07-01", "2025-01-01"}},
            {{"2024-6-30", 1}, {"2024-07-01", 2}, {"2025-01-01", 2}, {"2025-01-02", 0}, {"01.07.2024", 0}},
            {{"2024-7-1", 2}, {"2024/07/01", 0}}},
        {{kSqlTime}, {{"08:00:00", "12:00:00"}, {"12:00:00", "18:00:00"}},
            {{"8:00:00", 1}, {"11:59:59", 1}, {"12:00:00", 2}, {"18:00:00", 2}, {"18:00:01", 0},
                {"12:00", 0}},
            {{"12:0:0", 2}, {"12:00", 0}}},
        {{kSqlTimestamp},
            {{"2024-01-01 00:00:00", "2024-01-01 12:00:00"}, {"2024-01-01 12:00:00", "2024-01-02 00:00:00"}},
            {{"2024-01-01 11:59:59", 1}, {"2024-01-01 12:00:00", 2}, {"2024-01-02 00:00:00", 2},
                {"2024-01-02 00:00:01", 0}, {"2024-01-01", 0}},
            {{"2024-1-1 12:0:0", 2}, {"2024-01-01", 0}}},
        {{kSqlChar, kSqlVarChar, kSqlLongVarChar, 0, 99}, {{"A", "M"}, {"M", "a"}},
            {{"B", 1}, {"Zebra", 2}, {"M", 2}, {"apple", 0}, {"10", 0}}, // bytes: digits < capitals < small
            {{"M", 2}, {"m", 0}, {"A ", 0}}},
    };
    for (const auto& group : groups) {
        for (int code : group.codes) {
            CClassification ranges = With(CClassification::kValueRanges, code, group.ranges);
            for (const auto& [value, item] : group.inRanges)
                EXPECT_EQ(IndexOf(ranges, ranges.FindItemForValue(value)), item)
                    << "ranges, type " << code << ", value " << value;
            // The same ranges are used again, but now only the low values may match: 0.3 lies
            // inside the second numeric range, yet as a unique value it finds the default item.
            CClassification unique = With(CClassification::kUniqueValues, code, group.ranges);
            for (const auto& [value, item] : group.asUniqueValues)
                EXPECT_EQ(IndexOf(unique, unique.FindItemForValue(value)), item)
                    << "unique values, type " << code << ", value " << value;
        }
    }
}

// A range leaves out its high value, which starts the next range; only the range that ends
// highest keeps it, and a range whose ends are equal holds its one value.
TEST(Classification, TheTopRangeAndEmptyRangesHoldTheirHighValue)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> ranges;
        const char* value;
        int item;
    };
    // Items are tried in order. For 0-5, 5-5, 5-9 the value 5 is left out by the first range and
    // held by the second, so item 2 wins before 5-9 is reached. For 0-9, 9-9 both ranges end
    // highest, so the first one keeps its 9.
    const Case cases[] = {
        {{{"0", "10"}, {"10", "20"}, {"20", "30"}}, "30", 3}, // the column's maximum
        {{{"0", "10"}, {"10", "20"}, {"20", "30"}}, "20", 3},
        {{{"0", "10"}, {"10", "20"}, {"20", "30"}}, "10", 2},
        {{{"20", "30"}, {"0", "10"}, {"10", "20"}}, "30", 1}, // the top range need not come last
        {{{"20", "30"}, {"0", "10"}, {"10", "20"}}, "20", 1},
        {{{"0", "10"}, {"20", "30"}}, "10", 0}, // a gap: the lower range still ends before 10
        {{{"0", "30"}, {"10", "30"}}, "30", 1}, // both end highest: the first wins
        {{{"5", "5"}, {"5", "5"}, {"5", "5"}}, "5", 1}, // an all-equal column
        {{{"5", "5"}, {"5", "5"}}, "6", 0},
        {{{"0", "5"}, {"5", "5"}, {"5", "9"}}, "5", 2}, // a one-value range in the middle
        {{{"0", "5"}, {"7", "7"}, {"5", "9"}}, "7", 2},
        {{{"0", "9"}, {"9", "9"}}, "9", 1}, // the first range that holds the value wins
    };
    for (const auto& c : cases) {
        CClassification classification = With(CClassification::kValueRanges, kSqlDouble, c.ranges);
        EXPECT_EQ(IndexOf(classification, classification.FindItemForValue(c.value)), c.item)
            << "value " << c.value << " in " << c.ranges.size() << " ranges from " << c.ranges[0].first;
    }
}

TEST(Classification, LookupsFollowChangedValuesAndTypes)
{
    CClassification c = With(1, 4, {{"10", "20"}});
    EXPECT_EQ(IndexOf(c, c.FindItemForValue("15")), 1);
    // The item is changed through its own pointer, without a call to the classification. A result
    // remembered from the lookup above would still give 1, although 15 is now below 16.
    c.GetItem(1)->SetLowValue("16");
    EXPECT_EQ(IndexOf(c, c.FindItemForValue("15")), 0);
    c.GetItem(1)->SetHighValue("9");
    c.GetItem(1)->SetLowValue("1");
    c.SetValueColumnType(12); // as texts "15" lies between "1" and "9"
    EXPECT_EQ(IndexOf(c, c.FindItemForValue("15")), 1);
    // As integers 15 lies above the high value 9, so the same item no longer matches.
    c.SetValueColumnType(4);
    EXPECT_EQ(IndexOf(c, c.FindItemForValue("15")), 0);
}

TEST(Classification, SortedInsertionKeepsTheDefaultItemFirst)
{
    CClassification c = With(1, 4, {{"1", ""}, {"5", ""}, {"9", ""}});
    // The low values are now default, 1, 5, 9, so the new 5 goes behind index 2.
    EXPECT_EQ(c.InsertItemSorted(Item("5")), 3); // after the equal one
    // The default item takes no part in the sorting. Its empty low value would read as 0 and put
    // -1 in front of it, at index 0.
    EXPECT_EQ(c.InsertItemSorted(Item("-1")), 1);
    // Six items are present by now: default, -1, 1, 5, 5 and 9. 100 is compared as a number; as
    // text it would sort before 5.
    EXPECT_EQ(c.InsertItemSorted(Item("100")), 6);
    EXPECT_EQ(c.GetItem(0)->GetLabel(), "default");
    CClassification empty;
    // With no default item present the new item itself becomes item 0.
    EXPECT_EQ(empty.InsertItemSorted(Item("5")), 0);
    // A null item is refused with -1 rather than stored.
    EXPECT_EQ(empty.InsertItemSorted(nullptr), -1);
}

TEST(Classification, InsertingPastTheEndLeavesNoGap)
{
    CClassification c = With(1, 4, {{"1", ""}});
    // Two items exist, so position 5 is cut back to the end, index 2.
    c.InsertItemAt(5, Item("x"));
    ASSERT_EQ(c.GetItemCount(), 3);
    EXPECT_EQ(c.GetItem(2)->GetLowValue(), "x");
    // A negative position is raised to 0; even the default item gives way and moves to index 1.
    c.InsertItemAt(-3, Item("first"));
    EXPECT_EQ(c.GetItem(0)->GetLowValue(), "first");
    // Null is ignored, so the count stays at 4 and every index below it yields an item.
    c.InsertItemAt(1, nullptr);
    EXPECT_EQ(c.GetItemCount(), 4);
    for (int i = 0; i < c.GetItemCount(); ++i)
        EXPECT_NE(c.GetItem(i), nullptr);
    EXPECT_EQ(c.GetItem(4), nullptr);
    EXPECT_EQ(c.GetItem(-1), nullptr);
}

TEST(Classification, RemovingHandsTheItemBack)
{
    CClassification c = With(1, 4, {{"1", ""}, {"2", ""}});
    // The caller now owns the item, and the one behind it moves up to index 1.
    auto taken = c.RemoveItemAt(1);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->GetLowValue(), "1");
    // Two items are left, so index 2 is already past the end and gives null.
    EXPECT_EQ(c.RemoveItemAt(2), nullptr);
    c.DeleteItemAt(9);
    EXPECT_EQ(c.GetItemCount(), 2);
    // The default item has no special protection: deleting index 0 moves the item with low value
    // "2" into its place.
    c.DeleteItemAt(0);
    EXPECT_EQ(c.GetItem(0)->GetLowValue(), "2");
    c.DeleteAllItems();
    EXPECT_EQ(c.GetItemCount(), 0);
}

TEST(Classification, ItemLabelsFallBackToTheirValues)
{
    fakes::FakeHost host;
    CClassification c = With(1, 4, {{"1", "5"}});
    // With labels the default item "default", which would hide the fallback text.
    c.GetItem(0)->SetLabel("");
    std::string text;
    c.GetItemLabel(*c.GetItem(1), text);
    // Without a label the text is built from both ends of the range.
    EXPECT_EQ(text, "1 - 5");
    c.GetItemLabel(*c.GetItem(0), text);
    EXPECT_EQ(text, "Other"); // the default item's text
    c.GetItem(1)->SetLabel("Small");
    c.GetItemLabel(*c.GetItem(1), text);
    // A label of its own takes precedence over the values.
    EXPECT_EQ(text, "Small");
}

TEST(Classification, TheHeaderRecordReadsBack)
{
    // Each field gets a value unlike that of a fresh object, so a field that is skipped or read in
    // the wrong order shows up below.
    CClassification c;
    c.SetScaleRange(1000, 250000);
    c.SetScaleIndependent(1);
    c.SetKind(CClassification::kUniqueValues);
    c.SetDataSourceName("Cadastre");
    c.SetTableName("Parcels");
    c.SetKeyColumnName("ID");
    c.SetReserved(7);
    // Letters beyond ASCII have to come back byte for byte.
    c.SetValueColumnName("Größe");
    c.SetValueColumnType(kSqlBigInt);
    CClassification read;
    recordtest::ReadBytesInto(read, recordtest::WrittenBytes(c));
    double minimum = 0;
    double maximum = 0;
    read.GetScaleRange(minimum, maximum);
    EXPECT_EQ(minimum, 1000);
    EXPECT_EQ(maximum, 250000);
    EXPECT_EQ(read.IsScaleIndependent(), 1);
    EXPECT_EQ(read.GetKind(), 2);
    EXPECT_EQ(read.GetDataSourceName(), "Cadastre");
    EXPECT_EQ(read.GetTableName(), "Parcels");
    EXPECT_EQ(read.GetKeyColumnName(), "ID");
    EXPECT_EQ(read.GetReserved(), 7);
    EXPECT_EQ(read.GetValueColumnName(), "Größe");
    // The code takes two bytes; read without a sign, FF FB would be 65531.
    EXPECT_EQ(read.GetValueColumnType(), -5); // FF FB read with its sign
    EXPECT_EQ(read.GetStoredVersion(), g_recordVersion);

    Bytes bytes = recordtest::WrittenBytes(c);
    Bytes newer = bytes;
    // Putting the character 9 at offset 5 makes the stored version newer than the one the program
    // accepts.
    newer[5] = '9';
    CClassification refused;
    EXPECT_EQ(CodeOf([&] { recordtest::ReadBytesInto(refused, newer); }), CStorageException::kNewerVersion);
    // The written kind was 2, so a 0 here shows that the version is checked before a field is
    // assigned.
    EXPECT_EQ(refused.GetKind(), 0); // before any field
    recordtest::ExpectEveryShortRecordRefused<CClassification>(bytes, [] { return CClassification(); });
}

TEST(Classification, CopiesOfUnclassifiedOnesNameNoData)
{
    // Kind 0 is what matters here: cloning such an object drops its data source name and column
    // type but keeps both items.
    CClassification c = With(0, 4, {{"1", ""}});
    c.SetDataSourceName("Cadastre");
    c.SetValueColumnType(4);
    auto copy = c.Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetDataSourceName(), "");
    EXPECT_EQ(copy->GetValueColumnType(), 0);
    EXPECT_EQ(copy->GetItemCount(), 2);
    // The source still has its name, so the earlier clone changed only the copy; with a classified
    // kind the name is carried over.
    c.SetKind(1);
    EXPECT_EQ(c.Clone()->GetDataSourceName(), "Cadastre");
}

TEST(Classification, NarrowingTheRangeNarrowsTheLabelStyle)
{
    CAreaClassification c;
    c.SetScaleRange(1000, 50000);
    double minimum = 0;
    double maximum = 0;
    // Setting the range on the classification also limits its label style, so both ends arrive
    // there without a separate call.
    c.GetLabelStyle()->GetScaleRange(minimum, maximum);
    EXPECT_EQ(minimum, 1000);
    EXPECT_EQ(maximum, 50000);

    c.GetLabelStyle()->SetScaleRange(100, 500);
    c.SetScaleRange(1000, 50000);
    c.GetLabelStyle()->GetScaleRange(minimum, maximum);
    EXPECT_EQ(minimum, 1000);
    // The minimum is the larger of 100 and 1000, the maximum the smaller of 500 and 50000. The
    // result 1000 to 500 contains no scale, and it is neither swapped nor reset.
    EXPECT_EQ(maximum, 500); // each end on its own: inverted
}

TEST(Classification, LabelFlagsNeedALabelStyle)
{
    CClassification plain;
    // The base class has no label style, so the setter has nowhere to keep the flag and does
    // nothing.
    plain.SetLabelingOn(1);
    EXPECT_EQ(plain.IsLabelingOn(), 0);
    CAreaClassification area;
    area.SetLabelingOn(1);
    area.SetLabelsOverSymbols(0);
    EXPECT_EQ(area.IsLabelingOn(), 1);
    EXPECT_EQ(area.GetLabelsOverSymbols(), 0);
}

// The table name serves as a tag by which the tests tell list entries apart.
std::unique_ptr<CClassification> Ranged(double minimum, double maximum, const std::string& name = "")
{
    auto c = std::make_unique<CClassification>();
    c->SetScaleRange(minimum, maximum);
    c->SetKind(1);
    c->SetTableName(name);
    return c;
}

TEST(ClassificationList, FindsByScaleWithBothEndsInclusive)
{
    CClassificationList list;
    // Inserted in the wrong order on purpose: the list sorts by minimum. Both ranges include
    // 10000, and the search returns the first one in list order.
    list.InsertSorted(Ranged(10000, 50000, "second"));
    list.InsertSorted(Ranged(0, 10000, "first"));
    EXPECT_EQ(list.FindForScale(10000)->GetTableName(), "first");
    EXPECT_EQ(list.FindForScale(50000)->GetTableName(), "second");
    EXPECT_EQ(list.FindForScale(50001), nullptr);

    CClassificationList gap;
    gap.InsertSorted(Ranged(0, 9999));
    gap.InsertSorted(Ranged(10001, 50000));
    // 10000 falls between 9999 and 10001; the nearest range is not used as a substitute.
    EXPECT_EQ(gap.FindForScale(10000), nullptr);
}

TEST(ClassificationList, EqualMinimaKeepTheirOrder)
{
    CClassificationList list;
    EXPECT_EQ(list.InsertSorted(Ranged(0, 10, "a")), 0);
    // Only the minimum decides the place, and an equal one goes behind those already there.
    EXPECT_EQ(list.InsertSorted(Ranged(0, 20, "b")), 1);
    // -5 is below both minima, so the new entry goes to the front and moves "a" to 1 and "b" to 2.
    EXPECT_EQ(list.InsertSorted(Ranged(-5, 20, "c")), 0);
    EXPECT_EQ(list.GetAt(1)->GetTableName(), "a");
    EXPECT_EQ(list.GetAt(2)->GetTableName(), "b");
    EXPECT_EQ(list.GetAt(3), nullptr);
}

TEST(ClassificationList, AssignCopiesEveryKindAndNothingOnItself)
{
    CClassificationList list;
    list.InsertSorted(Ranged(0, 10, "plain")); // text and plain layers use the base class
    list.InsertSorted(std::make_unique<CAreaClassification>());
    // Emptying the target before copying would lose everything here, as source and target are the
    // same list.
    list.Assign(list);
    EXPECT_EQ(list.GetCount(), 2);

    CClassificationList copy;
    // This entry has to disappear: Assign replaces the contents, so the count is 2 and not 3.
    copy.InsertSorted(Ranged(5, 6));
    copy.Assign(list);
    ASSERT_EQ(copy.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(copy.GetAt(i), nullptr);
        // The lists own separate objects, so deleting from one must not affect the other.
        EXPECT_NE(copy.GetAt(i), list.GetAt(i));
        // typeid on a reference to a polymorphic object yields its real class, so an area
        // classification copied as a plain base object would be caught.
        const CClassification& copied = *copy.GetAt(i);
        const CClassification& original = *list.GetAt(i);
        EXPECT_EQ(typeid(copied), typeid(original));
    }
    EXPECT_NE(copy.FindForScale(5), nullptr);

    auto removed = copy.RemoveAt(0);
    // The removed entry now belongs to the caller, which leaves one in the list; index 5 gives
    // null and changes nothing.
    EXPECT_TRUE(removed);
    EXPECT_EQ(copy.RemoveAt(5), nullptr);
    copy.DeleteAt(0);
    EXPECT_EQ(copy.GetCount(), 0);
}

} // namespace
