// Entry headers, the signature scan and passing over an entry's data.
#include <gtest/gtest.h>

#include "compress/pack_entry_header.h"
#include "compress/pack_file_slots.h"
#include "compress/pack_signature_scan.h"
#include "compress/pack_state.h"
#include "tests/compress/compress_test_support.h"
#include "tests/main/test_support.h"

using namespace compresstest;

namespace {

// Appends the lowest bytes of value, least significant first; anything above them is dropped.
// PutLittleEndian(h, 1000, 2) appends E8 03, since 1000 is 0x03E8. The count may not pass 4,
// because a 32-bit value must not be shifted by 32 or more.
void PutLittleEndian(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The defaults describe a header the reader accepts, so a test changes just the field it is about
// and a refusal can be put down to that field.
struct HeaderFields {
    std::uint8_t versionNeeded = 0x10;
    std::string name = "maps\\Roads.map";
    std::uint32_t nameLengthField = 0xFFFFFFFF; // the name's own length unless set
    std::uint32_t compressedSize = 1234;
    std::uint32_t originalSize = 5678;
    std::uint32_t crc = 0xDEADBEEF;
    std::uint8_t method = 2;
    std::uint8_t host = 0;
    std::uint8_t flags = 0;
    std::uint8_t volume = 0;
    Bytes extra;
};

// Lays the fields out in the order in which the reader takes them, without padding. With the
// default 14-character name and no extra field the result is 55 bytes: 8 up to the name, 14 of
// name and 33 after it.
Bytes Header(const HeaderFields& f)
{
    Bytes h(kPackSignature.begin(), kPackSignature.end());
    h.push_back(0x21);
    h.push_back(f.versionNeeded);
    // The field is two bytes wide, so the marker 0xFFFFFFFF cannot clash with a length that a test
    // wants written.
    PutLittleEndian(h,
        f.nameLengthField == 0xFFFFFFFF ? static_cast<std::uint32_t>(f.name.size()) : f.nameLengthField, 2);
    h.insert(h.end(), f.name.begin(), f.name.end());
    PutLittleEndian(h, 1700000000, 4);
    PutLittleEndian(h, 0100644, 2);
    PutLittleEndian(h, 1000, 2);
    PutLittleEndian(h, 100, 2);
    PutLittleEndian(h, f.compressedSize, 4);
    PutLittleEndian(h, f.originalSize, 4);
    PutLittleEndian(h, f.crc, 4);
    h.push_back(f.method);
    h.push_back(f.host);
    h.push_back(f.flags);
    h.push_back(7); // reserved value
    h.push_back(f.volume);
    // The reader splits these four: the first two arrive in checkBytes and the last two in
    // reservedBytes.
    h.insert(h.end(), {0xAA, 0xBB, 0xCC, 0xDD});
    // The extra field's length closes the fixed part. The extra bytes follow it, and the entry's
    // data begins right behind them.
    PutLittleEndian(h, static_cast<std::uint32_t>(f.extra.size()), 2);
    h.insert(h.end(), f.extra.begin(), f.extra.end());
    return h;
}

class PackHeaders : public ::testing::Test {
protected:
    // PackInit alone is enough for reading headers and scanning; PackBegin is not called, so there
    // is no PackEnd in TearDown either.
    void SetUp() override { PackInit(state); }
    void TearDown() override
    {
        // Goes through the whole table because Open leaves its slots open. Closing an unused slot
        // gives an error code, which is ignored here.
        for (int i = 0; i < kPackSlotCount; ++i)
            PackCloseFile(state, i);
    }
    // Each call writes the same scratch file again and takes a further slot, so one test can make
    // at most kPackSlotCount calls.
    int Open(const Bytes& bytes)
    {
        testsupport::WriteBytes(scratch / "file", bytes);
        return PackOpenFile(state, (scratch / "file").string().c_str(), kPackOpenSource);
    }
    // The slot stays open in entry.sourceSlot, standing where the reader stopped, so a test can go
    // on reading behind the header.
    int Read(const Bytes& bytes, PackEntry& entry)
    {
        entry.sourceSlot = Open(bytes);
        return PackReadEntryHeader(state, entry);
    }
    PackState state;
    testsupport::ScratchDir scratch;
};

TEST_F(PackHeaders, ReadsEveryFieldAndSkipsTheExtraField)
{
    HeaderFields fields;
    fields.extra = {1, 2, 3, 4, 5};
    Bytes file = Header(fields);
    // Stands for the first byte of the entry's data. Reading it at the end of the test shows that
    // exactly the five extra bytes were passed over.
    file.push_back('D');
    PackEntry entry;
    ASSERT_EQ(Read(file, entry), kPackOk);
    EXPECT_STREQ(entry.name.data(), "MAPS/ROADS.MAP"); // normalised
    EXPECT_EQ(entry.nameLength, 14);
    EXPECT_EQ(entry.time, 1700000000u);
    EXPECT_EQ(entry.mode, 0100644);
    EXPECT_EQ(entry.firstId, 1000);
    EXPECT_EQ(entry.secondId, 100);
    EXPECT_EQ(entry.compressedSize, 1234u);
    EXPECT_EQ(entry.originalSize, 5678u);
    EXPECT_EQ(entry.crc, 0xDEADBEEFu);
    EXPECT_EQ(entry.method, 2);
    EXPECT_EQ(entry.reservedValue, 7);
    EXPECT_EQ(entry.checkBytes[1], 0xBB);
    EXPECT_EQ(entry.reservedBytes[0], 0xCC);
    EXPECT_EQ(entry.extraLength, 5);
    EXPECT_EQ(PackGetByte(state, entry.sourceSlot), 'D');
}

TEST_F(PackHeaders, HostThreeKeepsTheNameCase)
{
    HeaderFields fields;
    fields.host = kPackHostKeepsCase;
    PackEntry entry;
    ASSERT_EQ(Read(Header(fields), entry), kPackOk);
    EXPECT_STREQ(entry.name.data(), "maps/Roads.map");
    // Keeping the case of one name must not leave the shared switch off, or the names of later
    // entries would keep their case as well.
    EXPECT_EQ(state.upperCaseNames, 1);
}

TEST_F(PackHeaders, FaultsGiveTheirCodes)
{
    PackEntry entry;
    EXPECT_EQ(Read({}, entry), kPackEmptyFile);
    EXPECT_EQ(Read({'P', 'K', 3, 4, 0, 0, 0, 0, 0}, entry), kPackBadHeader);

    HeaderFields longName;
    longName.nameLengthField = 255;
    // The name really has 255 characters, so the refusal comes from the stated length and not from
    // the file ending early.
    longName.name = std::string(255, 'n');
    // A stale value, so that the check below sees the reader clear the length when it refuses the
    // name.
    entry.nameLength = 99;
    EXPECT_EQ(Read(Header(longName), entry), kPackBadHeader);
    EXPECT_EQ(entry.nameLength, 0);

    HeaderFields newer;
    newer.versionNeeded = 0x11; // 1.1 against the engine's 1.0
    EXPECT_EQ(Read(Header(newer), entry), kPackNewerVersion);
    // Raises the upper half of the byte instead of the lower one, so that both halves of the
    // version are compared.
    newer.versionNeeded = 0x20;
    EXPECT_EQ(Read(Header(newer), entry), kPackNewerVersion);

    HeaderFields unnamed;
    unnamed.name.clear();
    EXPECT_EQ(Read(Header(unnamed), entry), kPackEmptyName);

    Bytes cut = Header(HeaderFields {});
    // Leaves 45 of the 55 bytes: the header breaks off right after the method byte.
    cut.resize(cut.size() - 10);
    EXPECT_EQ(Read(cut, entry), kPackBadHeader);

    HeaderFields extra;
    extra.extra = Bytes(50, 0);
    cut = Header(extra);
    // The header states 50 extra bytes but 30 remain, so the end is met while the extra field is
    // being skipped.
    cut.resize(cut.size() - 20);
    EXPECT_EQ(Read(cut, entry), kPackBadHeader);

    entry.sourceSlot = 20;
    EXPECT_EQ(PackReadEntryHeader(state, entry), kPackBadSlot);
}

TEST_F(PackHeaders, ScanFindsTheFirstOccurrenceAndRestoresThePosition)
{
    Bytes file = MakeRandom(20000, 8);
    // 0x67 is the signature's first byte. With it gone from the random data, the sole match is the
    // header put in at 15000.
    for (auto& b : file)
        b = b == 0x67 ? 0x66 : b; // no stray signature starts
    const Bytes header = Header(HeaderFields {});
    file.insert(file.begin() + 15000, header.begin(), header.end());
    const int slot = Open(file);
    // A position other than 0 shows two things: the result counts from the start of the file, and
    // the scan puts the position back.
    PackSeek(state, slot, 100, 0);
    EXPECT_EQ(PackFindSignature(state, nullptr, slot), 15000);
    EXPECT_EQ(PackTell(state, slot), 100);
    // Without a slot the scan opens the path itself.
    EXPECT_EQ(PackFindSignature(state, (scratch / "file").string().c_str(), -1), 15000);
}

TEST_F(PackHeaders, ScanFindsAnOverlappingStart)
{
    // 67 67 57 04 01: the second 0x67 starts the signature.
    const int slot = Open({0x10, 0x67, 0x67, 0x57, 0x04, 0x01, 0x20});
    EXPECT_EQ(PackFindSignature(state, nullptr, slot), 2);
    const std::uint8_t pattern[] = {'a', 'a', 'b'};
    const int other = Open({'x', 'a', 'a', 'a', 'b'});
    // The attempt at offset 1 matches "aa" and fails on the third 'a'. The match at 2 begins
    // inside that failed attempt, so a scan that resumed behind it would miss the pattern.
    EXPECT_EQ(PackScanForBytes(state, other, pattern, 3, 0), 2);
}

TEST_F(PackHeaders, ScanWithoutTheSignatureAndItsFailures)
{
    const int slot = Open(MakeText(30000));
    EXPECT_EQ(PackFindSignature(state, nullptr, slot), -5); // -1 - the pattern's length
    EXPECT_EQ(PackFindSignature(state, "", -1), kPackBadArgument);
    EXPECT_EQ(PackFindSignature(state, (scratch / "missing").string().c_str(), -1), kPackScanCannotOpen);
    EXPECT_EQ(PackFindSignature(state, nullptr, 19), kPackBadArgument);
    // For the scan an empty file is just one without a match, whereas the header reader has a code
    // of its own for it.
    const int empty = Open({});
    EXPECT_EQ(PackFindSignature(state, nullptr, empty), -5);
}

TEST_F(PackHeaders, ScanStopsAtItsLimitAndOnCancel)
{
    Bytes file = MakeText(300000);
    const Bytes header = Header(HeaderFields {});
    file.insert(file.begin() + 250000, header.begin(), header.end());
    const int slot = Open(file);
    EXPECT_EQ(PackFindSignature(state, nullptr, slot), -5); // beyond the first 200000 bytes
    // A limit of 0 means the whole file, so the signature at 250000 is found here.
    EXPECT_EQ(PackScanForBytes(state, slot, kPackSignature.data(), 4, 0), 250000);
    int blocks = 0;
    // The scan has no entry of its own to report on; the callback gets a scratch entry, and the
    // cancel code set in it is what stops the scan.
    PackSetOption(state, kPackOptionCallback, [&](PackEntry& scratchEntry, int event, std::int64_t) {
        if (event == kPackEventScan && ++blocks == 3)
            scratchEntry.cancelCode = kPackCancelCode;
    });
    EXPECT_EQ(PackScanForBytes(state, slot, kPackSignature.data(), 4, 0), kPackCancelled);
    // The count stays at 3, so no further block is reported after the cancel, and the position is
    // restored on this way out too.
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(PackTell(state, slot), 0);
}

TEST_F(PackHeaders, SkippingMovesPastTheData)
{
    PackEntry entry;
    entry.sourceSlot = Open(MakeText(5000));
    entry.compressedSize = 1200;
    PackSeek(state, entry.sourceSlot, 300, 0);
    EXPECT_EQ(PackSkipEntryData(state, entry), kPackOk);
    // The skip is relative to the current position: 300 + 1200 = 1500.
    EXPECT_EQ(PackTell(state, entry.sourceSlot), 1500);
}

} // namespace
