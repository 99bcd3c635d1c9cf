/*
 * Checks that command entries come back unchanged from a record buffer and that the table of entry
 * codes leads from a code to its index and text. Records carry no mark between them, so each
 * ReadFields must consume exactly what WriteFields produced or the next entry starts at the wrong
 * byte.
 */
#include "mapmodel/command_entry.h"
#include "mapmodel/entry_code_table.h"
#include "tests/mapmodel/record_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using recordtest::Bytes;
using recordtest::CodeOf;

CCommandEntry Entry(int type, const std::string& text, int code, const std::string& argument)
{
    CCommandEntry entry;
    entry.SetType(type);
    entry.SetText(text);
    entry.SetCommandCode(code);
    entry.SetArgument(argument);
    return entry;
}

TEST(CommandEntry, RecordsReadBackWithTheirFields)
{
    const CCommandEntry cases[] = {
        Entry(CCommandEntry::kCommand, "Zoom in", 400, ""),
        Entry(CCommandEntry::kSeparator, "kept", 207, "also kept"), // a separator keeps everything
        Entry(CCommandEntry::kGroupStart, "Tools", 0, ""),
        Entry(CCommandEntry::kGroupEnd, "", 0, ""),
        Entry(CCommandEntry::kCommand, "Open", 65535, "https://example.org/ä"),
    };
    CRecordBuffer buffer(256);
    // All entries go into one buffer, so an error in the length of one also spoils those behind
    // it.
    for (const auto& entry : cases)
        entry.WriteFields(buffer);
    CRecordBuffer reader = CRecordBuffer::ForReading(recordtest::Written(buffer));
    for (const auto& expected : cases) {
        CCommandEntry entry;
        entry.ReadFields(reader);
        EXPECT_EQ(entry.GetType(), expected.GetType());
        EXPECT_EQ(entry.GetText(), expected.GetText());
        EXPECT_EQ(entry.GetCommandCode(), expected.GetCommandCode()); // 65535, not -1
        EXPECT_EQ(entry.GetArgument(), expected.GetArgument());
    }
}

TEST(CommandEntry, TheRecordLayoutIsTypeTextCodeArgument)
{
    CRecordBuffer buffer(256);
    Entry(2, "G", 0x0102, "a").WriteFields(buffer);
    // Type and code take two bytes each, high byte first, so 0x0102 becomes 1, 2. Each string is
    // preceded by its length, here 1.
    EXPECT_EQ(recordtest::Written(buffer), (Bytes {0, 2, 1, 'G', 1, 2, 1, 'a'}));
}

TEST(CommandEntry, ARecordThatEndsEarlyThrows4)
{
    CRecordBuffer buffer(256);
    Entry(0, "Whole map", 100, "arg").WriteFields(buffer);
    Bytes bytes = recordtest::Written(buffer);
    // The record has 2 + 1 + 9 + 2 + 1 + 3 = 18 bytes and is cut to each length from 0 to 17; the
    // full length is left out because it reads successfully.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        CRecordBuffer reader = CRecordBuffer::ForReading(Bytes(bytes.begin(), bytes.begin() + length));
        CCommandEntry entry;
        EXPECT_EQ(CodeOf([&] { entry.ReadFields(reader); }), CStorageException::kReadFailed) << length;
    }
}

TEST(CommandEntry, CopiesKeepCodeAndArgument)
{
    CCommandEntry original = Entry(0, "Find", 206, "name");
    CCommandEntry copy(original);
    EXPECT_EQ(copy.GetCommandCode(), 206);
    EXPECT_EQ(copy.GetArgument(), "name");
    // The copy was made before this change and must hold its own string.
    original.SetArgument("changed");
    EXPECT_EQ(copy.GetArgument(), "name");
}

TEST(EntryCodeTable, HoldsTheDefaultTreeCodesOnce)
{
    const int defaultTree[] = {100, 200, 201, 202, 203, 204, 205, 206, 207, 300, 400, 401, 500, 501, 502, 600,
        601, 602, 603, 700, 701, 800, 801, 802};
    for (int code : defaultTree) {
        int index = FindEntryCode(code);
        ASSERT_GE(index, 0) << code;
        EXPECT_EQ(GetEntryCode(index), code);
        std::string text;
        LoadEntryCodeText(text, index);
        EXPECT_FALSE(text.empty()) << code;
    }
    std::set<int> codes;
    for (int i = 0; i < GetEntryCodeCount(); ++i)
        codes.insert(GetEntryCode(i));
    // The set drops duplicates, so equal sizes mean that each code occurs once.
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(GetEntryCodeCount()));
    EXPECT_LE(GetEntryCodeCount(), 31);
    // GetEntryCode returns 0 for an index outside the table, so 0 must not be a code itself.
    EXPECT_EQ(codes.count(0), 0u);
}

TEST(EntryCodeTable, ACodeTheTableLacksHasNoText)
{
    EXPECT_EQ(FindEntryCode(999), -1);
    EXPECT_EQ(FindEntryCode(0), -1);
    // The old text shows whether an unknown code clears the string or leaves it untouched.
    std::string text = "old";
    Entry(0, "", 999, "").GetCommandText(text);
    EXPECT_EQ(text, "");
    Entry(0, "", 400, "").GetCommandText(text);
    EXPECT_NE(text, "");
    // The count is the first index past the end.
    EXPECT_EQ(GetEntryCode(GetEntryCodeCount()), 0);
    EXPECT_FALSE(GetEntryCodeFlag(-1));
}

} // namespace
