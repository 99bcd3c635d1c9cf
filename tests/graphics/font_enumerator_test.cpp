/*
 * Drains a font enumerator into a vector through repeated Next calls and checks the result three
 * ways: against one style expected among the installed fonts, against the files fc-list reports,
 * and against a second enumerator. The last test covers SetFontName, which copies a name into a
 * fixed-size record field and cuts it on a character boundary.
 */
#include "graphics/font_enumerator.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

// Uses the enumerator up: it stands at its end afterwards, so a second list comes from a new
// object.
std::vector<FontStyleRecord> AllRecords(CFontEnumerator& e)
{
    std::vector<FontStyleRecord> records;
    FontStyleRecord r;
    while (e.Next(r))
        records.push_back(r);
    return records;
}

TEST(FontEnumerator, ListsEveryInstalledTrueTypeStyleOnce)
{
    CFontEnumerator e(42);
    EXPECT_EQ(e.CallerValue(), 42);
    const std::vector<FontStyleRecord> records = AllRecords(e);
    FontStyleRecord r;
    EXPECT_FALSE(e.Next(r)); // and stays at the end
    EXPECT_FALSE(e.Next(r));

    bool boldItalic = false;
    for (const FontStyleRecord& s : records) {
        boldItalic = boldItalic
            || (std::string(s.faceName) == "Liberation Sans" && std::string(s.styleName) == "Bold Italic"
                && s.weight == 700 && s.italic != 0);
    }
    EXPECT_TRUE(boldItalic);

    // The count needs fontconfig's own tool, so it comes after the checks that work without it.
    REQUIRE_ORACLE(testsupport::HaveProgram("fc-list"), "fc-list (fontconfig)");
    std::string out;
    ASSERT_EQ(testsupport::RunCommand("fc-list ':fontformat=TrueType:outline=true' file", &out), 0);
    // The set keeps a path once, even if fc-list prints it for several entries.
    std::set<std::string> files;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        files.insert(line);
    EXPECT_EQ(records.size(), files.size());
}

TEST(FontEnumerator, EnumerateTwiceGivesTheSameList)
{
    CFontEnumerator e(0);
    e.Enumerate();
    const std::vector<FontStyleRecord> first = AllRecords(e);
    CFontEnumerator again(0);
    const std::vector<FontStyleRecord> second = AllRecords(again);
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(first.empty());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_STREQ(first[i].faceName, second[i].faceName);
}

TEST(FontDescription, NamesAreCutToFitWithoutSplittingCharacters)
{
    FontStyleRecord r;
    SetFontName(r.faceName, "Short");
    EXPECT_STREQ(r.faceName, "Short");
    SetFontName(r.faceName, std::string(40, 'x'));
    EXPECT_EQ(std::string(r.faceName), std::string(32, 'x'));
    // 31 ASCII bytes and a two-byte character would need 33 bytes and the terminator: the
    // character goes whole.
    SetFontName(r.faceName, std::string(31, 'a') + "\u00E9");
    EXPECT_EQ(std::string(r.faceName), std::string(31, 'a'));
    // 33 bytes plus the three of the euro sign make 36; the sign is dropped whole, leaving no
    // partial UTF-8 sequence.
    SetFontName(r.styleName, std::string(33, 'b') + "\u20AC");
    EXPECT_EQ(std::string(r.styleName), std::string(33, 'b'));
    SetFontName(r.styleName, "");
    EXPECT_STREQ(r.styleName, "");
}

} // namespace
