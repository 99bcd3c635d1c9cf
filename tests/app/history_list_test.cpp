/*
 * Drives CHistoryList against an ini file in a scratch folder and checks both what the list holds
 * and what it stores. A test starts from no file or from a [History] section written as text,
 * builds a list on a QSettings object, loads it before adding entries, and looks at the result
 * through Keys or Entries. Where the stored result matters, the list and its settings sit in an
 * inner block, so both are destroyed before a second QSettings object looks at the same file.
 */
#include "app/history_list.h"

#include "tests/main/test_support.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>

namespace {

class HistoryListTest : public ::testing::Test {
protected:
    // Every call makes a separate object on the same path. A list is built on a reference to it,
    // so the returned pointer must outlive the list.
    std::unique_ptr<QSettings> Profile()
    {
        return std::make_unique<QSettings>(
            QString::fromStdString((scratch_ / "profile.ini").string()), QSettings::IniFormat);
    }
    // The temporary stream replaces the whole file and closes at the end of the statement, so the
    // text is on disk before Profile() is called next.
    void WriteProfileText(const std::string& text) { std::ofstream(scratch_ / "profile.ini") << text; }
    std::vector<std::string> Keys(const CHistoryList& list)
    {
        std::vector<std::string> keys;
        list.AppendAllEntries(keys);
        return keys;
    }
    testsupport::ScratchDir scratch_;
};

TEST_F(HistoryListTest, WithoutACountEntryTheMaximumIsTenAndTheEleventhDropsTheOldest)
{
    auto profile = Profile();
    CHistoryList list(*profile);
    // The result tells that the history is enabled, not that entries were found: it is 1 here with
    // no file at all, and 0 when the maximum is zero or less.
    EXPECT_EQ(list.LoadFromProfile(), 1);
    EXPECT_EQ(list.GetMaximumCount(), 10);
    // Each new key goes to the head, so after eleven adds the list would run from 11 down to 1;
    // the limit of ten cuts off 1 and leaves 2 at the back.
    for (int i = 1; i <= 11; ++i)
        list.Add("/maps/" + std::to_string(i) + ".mdmap", "Map " + std::to_string(i), 1);
    std::vector<std::string> keys = Keys(list);
    ASSERT_EQ(keys.size(), 10u);
    EXPECT_EQ(keys.front(), "/maps/11.mdmap");
    EXPECT_EQ(keys.back(), "/maps/2.mdmap");
}

TEST_F(HistoryListTest, AVisitedEntryKeepsItsPlaceAndAnUnvisitedOneMovesToTheHead)
{
    WriteProfileText("[History]\nCount=10\nEntry1=/maps/a.mdmap,A\nEntry2=/maps/b.mdmap,B\n");
    auto profile = Profile();
    CHistoryList list(*profile);
    list.LoadFromProfile();
    ASSERT_EQ(Keys(list), (std::vector<std::string> {"/maps/a.mdmap", "/maps/b.mdmap"}));

    list.Add("/maps/B.MDMAP", "B again", 1); // only in the loaded history: moves, key replaced
    EXPECT_EQ(Keys(list), (std::vector<std::string> {"/maps/B.MDMAP", "/maps/a.mdmap"}));
    list.Add("/maps/c.mdmap", "C", 1);
    list.Add("/maps/b.mdmap", "B renamed", 1); // visited: keeps place, key and flag, new name
    EXPECT_EQ(Keys(list), (std::vector<std::string> {"/maps/c.mdmap", "/maps/B.MDMAP", "/maps/a.mdmap"}));
    EXPECT_EQ(std::next(list.Entries().begin())->name, "B renamed");

    // Only entries added during this run count as visited. The entry for a was merely loaded, so
    // it is missing here although Keys lists it.
    std::vector<std::string> visited;
    list.AppendNamedEntries(visited);
    EXPECT_EQ(visited, (std::vector<std::string> {"/maps/c.mdmap", "/maps/B.MDMAP"}));
}

TEST_F(HistoryListTest, ZeroOrNegativeMaximumDisablesTheHistoryAndClearsTheProfile)
{
    for (const char* count : {"0", "-3"}) {
        WriteProfileText(std::string("[History]\nCount=") + count
            + "\nEntry1=/maps/a.mdmap,A\nEntry2=/maps/b.mdmap,B\nEntry3=/maps/c.mdmap,C\n");
        {
            auto profile = Profile();
            CHistoryList list(*profile);
            EXPECT_EQ(list.LoadFromProfile(), 0);
            EXPECT_EQ(list.Add("/maps/d.mdmap", "D", 1), 0);
            EXPECT_TRUE(Keys(list).empty());
        }
        auto profile = Profile();
        // A missing value also converts to 0, so this holds whether the count is stored as 0 or
        // removed.
        EXPECT_EQ(profile->value("History/Count").toInt(), 0) << count;
        EXPECT_FALSE(profile->contains("History/Entry1")) << count;
        EXPECT_FALSE(profile->contains("History/Entry3")) << count;
    }
}

TEST_F(HistoryListTest, WritesBackInOrderAndRemovesSurplusEntries)
{
    // With a maximum of 3, Entry4 is surplus, and the absent Entry5 forms the gap that shields
    // Entry6.
    WriteProfileText("[History]\nCount=3\nEntry1=/1.mdmap,1\nEntry2=/2.mdmap,2\nEntry3=/3.mdmap,3\n"
                     "Entry4=/stale.mdmap,stale\nEntry6=/beyond-a-gap.mdmap,kept\n");
    {
        auto profile = Profile();
        CHistoryList list(*profile);
        list.LoadFromProfile();
        EXPECT_EQ(Keys(list), (std::vector<std::string> {"/1.mdmap", "/2.mdmap", "/3.mdmap"}));
        // The new entry takes place 1 and shifts the others down, which pushes /3.mdmap off the
        // end.
        list.Add("/new.mdmap", "New", 1);
    }
    auto profile = Profile();
    EXPECT_EQ(profile->value("History/Entry1").toString(), "/new.mdmap,New");
    EXPECT_EQ(profile->value("History/Entry2").toString(), "/1.mdmap,1");
    EXPECT_EQ(profile->value("History/Entry3").toString(), "/2.mdmap,2");
    EXPECT_FALSE(profile->contains("History/Entry4"));
    EXPECT_TRUE(profile->contains("History/Entry6")); // the deletion stops at the first gap
}

// Locations and names with commas come back whole; entries written without escapes (a profile
// of an earlier version or written by hand) read as they always did.
TEST_F(HistoryListTest, CommasAndBackslashesRoundTrip)
{
    const std::string key = "https://h/get?layers=a,b&name=x.mdmap";
    const std::string name = "Roads, rivers \\ rails";
    {
        auto profile = Profile();
        CHistoryList list(*profile);
        list.LoadFromProfile();
        list.Add(key, name, 1);
        // Added second, this entry takes the head, so the key with the comma is the one at the
        // back after reloading.
        list.Add("/plain.mdmap", "Plain", 1);
    }
    auto profile = Profile();
    CHistoryList list(*profile);
    list.LoadFromProfile();
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.Entries().back().key, key);
    EXPECT_EQ(list.Entries().back().name, name);
    // The flag is not carried over to the next load: the entry was added with 1 and comes back
    // with 0.
    EXPECT_EQ(list.Entries().back().visited, 0);

    struct Case {
        const char* value;
        bool read;
        const char* key;
        const char* name;
    };
    // Empty fields are skipped, a missing name falls back to the key, and fields after the second
    // are ignored. A backslash escapes a comma but stays as it is before other characters, which
    // keeps Windows paths whole. A value with no filled field is refused.
    const Case cases[] = {
        {"/a.mdmap,A", true, "/a.mdmap", "A"},
        {"/a.mdmap", true, "/a.mdmap", "/a.mdmap"},
        {",,/a.mdmap,,A,extra", true, "/a.mdmap", "A"},
        {"C:\\maps\\a.mdmap,A", true, "C:\\maps\\a.mdmap", "A"},
        {"/a\\,b.mdmap,A\\,B", true, "/a,b.mdmap", "A,B"},
        {",,,", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string k;
        std::string n;
        EXPECT_EQ(CHistoryList::DecodeEntry(c.value, k, n), c.read) << c.value;
        if (c.read) {
            EXPECT_EQ(k, c.key) << c.value;
            EXPECT_EQ(n, c.name) << c.value;
        }
    }
}

// A hand-written value with commas reads as a list in QSettings; it is still one entry.
TEST_F(HistoryListTest, HandWrittenEntriesWithCommasAndDamagedCounts)
{
    // The huge count is cut to the limit, the invalid second entry is dropped without failing the
    // load, and the space before the name is not part of it.
    WriteProfileText("[History]\nCount=999999999\nEntry1=/x.mdmap, The X map\nEntry2=@Invalid()\n");
    auto profile = Profile();
    CHistoryList list(*profile);
    EXPECT_EQ(list.LoadFromProfile(), 1);
    EXPECT_EQ(list.GetMaximumCount(), CHistoryList::kMaximumCountLimit);
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries().front().key, "/x.mdmap");
    EXPECT_EQ(list.Entries().front().name, "The X map");

    // A count that is no number gives the default maximum; taken as 0 it would disable the
    // history.
    WriteProfileText("[History]\nCount=lots\n");
    auto other = Profile();
    CHistoryList defaults(*other);
    defaults.LoadFromProfile();
    EXPECT_EQ(defaults.GetMaximumCount(), CHistoryList::kDefaultMaximumCount);
}

} // namespace
