/*
 * Checks how a list of command entries is written to a settings stream and read back. The helpers
 * turn a list into bytes and bytes into a list, so a test can compare a round trip, hold the bytes
 * against a layout spelled out by hand, or read a faulty record built field by field. Failures are
 * compared as exception codes, with 0 for success, and the caller's list keeps what was read
 * before the failure.
 */
#include "mapmodel/records/record_buffer.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/records/settings_record.h"
#include "tests/mapmodel/map_header_test_bytes.h"
#include "tests/mapmodel/record_test_support.h"

#include <gtest/gtest.h>

namespace {

using headertest::RecordBytes;
using recordtest::Bytes;
using recordtest::CodeOf;

std::unique_ptr<CCommandEntry> Entry(int type, const std::string& text, int code, const std::string& argument)
{
    auto e = std::make_unique<CCommandEntry>();
    e->SetType(type);
    e->SetText(text);
    e->SetCommandCode(code);
    e->SetArgument(argument);
    return e;
}

CommandEntryList SampleEntries()
{
    CommandEntryList entries;
    entries.push_back(Entry(CCommandEntry::kGroupStart, "Ansichten", 0, ""));
    entries.push_back(Entry(CCommandEntry::kCommand, "Zoom to Europe", 12, "-10 35 40 70"));
    entries.push_back(Entry(CCommandEntry::kSeparator, "", 0, ""));
    // 65535 is the largest unsigned 16-bit code and would come back as -1 if read with a sign. The
    // 300 characters are more than a one-byte length could state.
    entries.push_back(Entry(CCommandEntry::kCommand, "Straßen €", 65535, std::string(300, 'a')));
    entries.push_back(Entry(CCommandEntry::kGroupEnd, "", 0, ""));
    return entries;
}

Bytes WriteBytes(const CommandEntryList& entries)
{
    return headertest::WrittenStream([&](CompoundStream& stream) { WriteSettingsStream(entries, stream); });
}

void ReadBytes(CommandEntryList& entries, const Bytes& bytes)
{
    int code
        = headertest::ReadStream(bytes, [&](CompoundStream& stream) { ReadSettingsStream(entries, stream); });
    // The failure arrives as a number; throwing it again lets CodeOf judge this helper like a
    // direct call of the reader.
    if (code != 0)
        throw CStorageException(code);
}

void ExpectSameEntries(const CommandEntryList& a, const CommandEntryList& b)
{
    // A failed ASSERT leaves this function but not the calling test. It is needed here to keep the
    // loop from indexing past the shorter list.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->GetType(), b[i]->GetType()) << i;
        EXPECT_EQ(a[i]->GetText(), b[i]->GetText()) << i;
        EXPECT_EQ(a[i]->GetCommandCode(), b[i]->GetCommandCode()) << i;
        EXPECT_EQ(a[i]->GetArgument(), b[i]->GetArgument()) << i;
    }
}

TEST(SettingsRecord, EntriesReadBackInStoredOrder)
{
    CommandEntryList none;
    CommandEntryList read;
    ReadBytes(read, WriteBytes(none));
    EXPECT_TRUE(read.empty());

    CommandEntryList entries = SampleEntries();
    ReadBytes(read, WriteBytes(entries));
    ExpectSameEntries(read, entries);
}

TEST(SettingsRecord, TheRecordLayout)
{
    CommandEntryList entries;
    entries.push_back(Entry(CCommandEntry::kCommand, "Z", 4, "a"));
    RecordBytes expected;
    // The order is version, entry count, then type, text, code and argument for the entry.
    // kCommand is stored as 0.
    expected.Text("2.0.0").Int16(1).Int16(0).Text("Z").Int16(4).Text("a");
    EXPECT_EQ(WriteBytes(entries), expected.bytes);
}

TEST(SettingsRecord, ReadEntriesAreAppended)
{
    CommandEntryList read;
    read.push_back(Entry(CCommandEntry::kSeparator, "", 0, ""));
    ReadBytes(read, WriteBytes(SampleEntries()));
    EXPECT_EQ(read.size(), 6u);
    EXPECT_EQ(read[0]->GetType(), CCommandEntry::kSeparator);
    EXPECT_EQ(read[1]->GetText(), "Ansichten");
}

TEST(SettingsRecord, ARecordShortOfItsCountKeepsTheEntriesBeforeTheGap)
{
    RecordBytes r;
    // The count promises three entries but two follow, so the read runs out of bytes at the third.
    r.Text("2.0.0").Int16(3);
    r.Int16(0).Text("one").Int16(1).Text("");
    r.Int16(0).Text("two").Int16(2).Text("x");
    CommandEntryList read;
    EXPECT_EQ(CodeOf([&] { ReadBytes(read, r.bytes); }), CStorageException::kReadFailed);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1]->GetArgument(), "x");
}

// Read with a sign, 0x8000 would be a negative count and an empty list.
TEST(SettingsRecord, TheCountIsUnsigned)
{
    RecordBytes r;
    // Taken as unsigned, the count announces 32768 entries; one follows, so it is kept and the
    // read then fails.
    r.Text("2.0.0").Int16(0x8000).Int16(1).Text("").Int16(0).Text("");
    CommandEntryList read;
    EXPECT_EQ(CodeOf([&] { ReadBytes(read, r.bytes); }), CStorageException::kReadFailed);
    EXPECT_EQ(read.size(), 1u);
}

TEST(SettingsRecord, VersionsAndShortRecords)
{
    // A version later than 2.0.0 is refused with its own code, even when it differs in the last
    // part alone; 1.0.0 is still read with the same layout.
    struct Case {
        const char* version;
        int code;
    } cases[] = {{"2.0.0", 0}, {"1.0.0", 0}, {"", 0}, {"2.0.1", CStorageException::kNewerVersion},
        {"2.1", CStorageException::kNewerVersion}, {"3.0.0", CStorageException::kNewerVersion}};
    for (const Case& c : cases) {
        RecordBytes r;
        r.Text(c.version).Int16(1).Int16(0).Text("t").Int16(3).Text("a");
        CommandEntryList read;
        EXPECT_EQ(CodeOf([&] { ReadBytes(read, r.bytes); }), c.code) << c.version;
    }

    headertest::ExpectEveryPrefixRefused(WriteBytes(SampleEntries()), [](CompoundStream& stream) {
        CommandEntryList read;
        ReadSettingsStream(read, stream);
    });
}

TEST(SettingsRecord, MoreEntriesThanTheCountHoldsAreNotWrittenHalfway)
{
    CommandEntryList entries;
    // 65536 is one more than an unsigned 16-bit count can state. Cut to 16 bits it would be stored
    // as 0, and the record would read back as an empty list.
    for (int i = 0; i < 65536; ++i)
        entries.push_back(Entry(CCommandEntry::kSeparator, "", 0, ""));
    MemoryCompoundFile file;
    auto root = file.Create();
    auto stream = root->CreateStream("Settings");
    EXPECT_EQ(CodeOf([&] { WriteSettingsStream(entries, *stream.value); }), CStorageException::kWriteFailed);
}

} // namespace
