/*
 * Checks what CAccessEntry writes into its record and accepts back from one. Standard and Named
 * build entries, recordtest::WrittenBytes turns them into bytes, and Read parses bytes into a
 * fresh entry. The record starts with its version but does not hold the kind, so the kind has to
 * be set on an entry before it is read. Refused records are checked by the CStorageException code
 * that CodeOf returns.
 */
#include "mapmodel/access_entry.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/scramble_text.h"
#include "tests/mapmodel/record_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using recordtest::Bytes;
using recordtest::CodeOf;

CAccessEntry Standard(const std::string& address, const std::string& password)
{
    CAccessEntry e;
    e.SetKind(CAccessEntry::kStandard);
    e.SetServiceNumber(1);
    e.SetServerAddress(address);
    e.SetPassword(password);
    return e;
}

CAccessEntry Named(const std::string& name, int maxResults)
{
    CAccessEntry e;
    e.SetKind(CAccessEntry::kNamed);
    e.SetServiceNumber(7);
    e.SetServerAddress("https://search.example.org");
    e.SetName(name);
    e.SetMaxResults(maxResults);
    e.SetFirstQueryText("first");
    e.SetSecondQueryText("second");
    e.SetPassword("pw");
    return e;
}

// The kind is set before the bytes are read, because it decides which fields are expected and the
// record does not tell. An exception from reading passes through to the caller, where CodeOf can
// turn it into its code.
CAccessEntry Read(int kind, const Bytes& bytes)
{
    CAccessEntry e;
    e.SetKind(kind);
    recordtest::ReadBytesInto(e, bytes);
    return e;
}

TEST(AccessEntry, RecordsReadBackEqual)
{
    // At two hex digits a byte, the password of 252 letters becomes 504 digits, more than a single
    // length byte can count. The empty entry and the password with non-ASCII characters cover the
    // other ends.
    const CAccessEntry cases[] = {
        Standard("https://places.example.org", "geheim"),
        Standard("", ""),
        Standard("x", "Pässwörd €"),
        Standard("x", std::string(252, 'p')),
        Named("Streets", 200),
        Named("Grenzsteine", 1000),
        Named(std::string(127, 'n'), 1),
    };
    for (const auto& original : cases)
        EXPECT_EQ(Read(original.GetKind(), recordtest::WrittenBytes(original)), original)
            << original.GetName();
}

TEST(AccessEntry, TheRecordLayoutPutsTheSecondQueryFirst)
{
    CAccessEntry e = Named("N", 300);
    e.SetServerAddress("S");
    e.SetPassword("");
    // Each text has its length in front. After the version "2.3.0" come the service number 7 as
    // two bytes, high byte first, the address, the name, and the result limit 300 as 1, 44 (1 *
    // 256 + 44).
    Bytes expected = {5, '2', '.', '3', '.', '0', 0, 7, 1, 'S', 1, 'N', 1, 44};
    for (const char* text : {"second", "first"}) {
        expected.push_back(static_cast<std::uint8_t>(std::string(text).size()));
        expected.insert(expected.end(), text, text + std::string(text).size());
    }
    expected.push_back(0); // the empty password
    EXPECT_EQ(recordtest::WrittenBytes(e), expected);
}

TEST(AccessEntry, ThePasswordIsStoredScrambledWithTheVersionAsKey)
{
    Bytes bytes = recordtest::WrittenBytes(Standard("a", "geheim"));
    // The password is the last field, and its six characters give twelve hex digits, so the last
    // 12 bytes are the digits without their length.
    std::string tail(bytes.end() - 12, bytes.end());
    EXPECT_EQ(tail, ScrambleToHex("geheim", g_accessEntryVersion));
    EXPECT_EQ(
        std::search(bytes.begin(), bytes.end(), std::begin("geheim"), std::end("geheim") - 1), bytes.end());
}

// A record of a given version, written field by field as that version held it.
Bytes RecordOfVersion(const char* version, bool withPassword)
{
    // The order is that of a standard entry: version, 16-bit service number, address, password.
    // There is no name and no query text, which only a named entry has.
    CRecordBuffer buffer(256);
    buffer.WriteStoredString(version);
    buffer.WriteInt(3, 16);
    buffer.WriteString("server");
    // The version text is also the scramble key, so the password is made with the version this
    // record claims.
    if (withPassword)
        buffer.WriteStoredString(ScrambleToHex("pw", version));
    return recordtest::Written(buffer);
}

TEST(AccessEntry, ThePasswordIsReadFromRecordsOfTheClassVersionOn)
{
    // 2.2.9 lies just below the version that brought the password: the other fields are read and
    // the password stays empty.
    CAccessEntry old = Read(CAccessEntry::kStandard, RecordOfVersion("2.2.9", false));
    EXPECT_EQ(old.GetServerAddress(), "server");
    EXPECT_EQ(old.GetServiceNumber(), 3);
    EXPECT_EQ(old.GetPassword(), "");

    EXPECT_EQ(Read(CAccessEntry::kStandard, RecordOfVersion("2.3.0", true)).GetPassword(), "pw");
    EXPECT_EQ(CodeOf([] { Read(CAccessEntry::kStandard, RecordOfVersion("2.3.1", true)); }),
        CStorageException::kNewerVersion);
    // A record of the current version without its password is short.
    EXPECT_EQ(CodeOf([] { Read(CAccessEntry::kStandard, RecordOfVersion("2.3.0", false)); }),
        CStorageException::kReadFailed);
}

TEST(AccessEntry, AnEntryOfNoKnownKindIsNeitherReadNorWritten)
{
    // These bytes are a good standard record, so a refusal in the loop can come only from the
    // kind.
    Bytes bytes = recordtest::WrittenBytes(Standard("a", "b"));
    for (int kind : {0, 3, -1}) {
        EXPECT_EQ(CodeOf([&] { Read(kind, bytes); }), CStorageException::kReadFailed) << kind;
        CAccessEntry e = Standard("a", "b");
        e.SetKind(kind);
        EXPECT_EQ(CodeOf([&] { recordtest::WrittenBytes(e); }), CStorageException::kWriteFailed) << kind;
    }
}

TEST(AccessEntry, ShortOrDamagedRecordsThrow4)
{
    // The factory has to set the kind on each new entry, since the cut record cannot supply it.
    recordtest::ExpectEveryShortRecordRefused<CAccessEntry>(recordtest::WrittenBytes(Named("N", 5)), [] {
        CAccessEntry e;
        e.SetKind(CAccessEntry::kNamed);
        return e;
    });
    // This record is complete in length. It fails only because the password text cannot be turned
    // back from hex digits.
    CRecordBuffer buffer(256);
    buffer.WriteStoredString(g_accessEntryVersion);
    buffer.WriteInt(1, 16);
    buffer.WriteString("server");
    buffer.WriteStoredString("not hexadecimal");
    EXPECT_EQ(CodeOf([&] { Read(CAccessEntry::kStandard, recordtest::Written(buffer)); }),
        CStorageException::kReadFailed);
}

TEST(AccessEntry, CopiesTakeEveryFieldWithTheKind)
{
    CAccessEntry original = Named("N", 42);
    CAccessEntry copy(original);
    EXPECT_EQ(copy, original);
    CAccessEntry assigned;
    assigned = original;
    EXPECT_EQ(assigned.GetKind(), CAccessEntry::kNamed);
    EXPECT_EQ(CAccessEntry().GetMaxResults(), 200);
}

} // namespace
