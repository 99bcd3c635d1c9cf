// Adding and extracting entries through the engine's slots: methods, CRC, events, failures.
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "compress/pack_entry.h"
#include "compress/pack_file_slots.h"
#include "compress/pack_state.h"
#include "tests/compress/compress_test_support.h"
#include "tests/main/test_support.h"

using namespace compresstest;

namespace {

// One call of the callback. What value means depends on the event: a count for progress, the
// computed CRC for kPackCrcMismatch.
struct Event {
    int event;
    std::int64_t value;
};

// Runs entries through real files: "source" is packed into "packed", which is expanded into
// "expanded". The callback set in SetUp records the events and can cancel. A test that sets its
// own callback replaces it, and from then on events and cancelAtEvent have no effect.
class PackEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        PackInit(state);
        ASSERT_EQ(PackBegin(state), kPackOk);
        PackSetOption(state, kPackOptionCallback, [this](PackEntry& entry, int event, std::int64_t value) {
            events.push_back({event, value});
            if (cancelAtEvent == event)
                entry.cancelCode = kPackCancelCode;
        });
    }
    void TearDown() override
    {
        // The files are closed first, while the state that PackEnd finishes is still in use.
        for (int i = 0; i < kPackSlotCount; ++i)
            PackCloseFile(state, i);
        PackEnd(state);
    }

    std::string Path(const std::string& name) const { return (scratch / name).string(); }

    // Adds data as an entry at offset 0 of a new file; returns the status.
    int Add(const Bytes& data, PackEntry& entry, const std::string& name = "")
    {
        testsupport::WriteBytes(scratch / "source", data);
        entry.sourceSlot = PackOpenFile(state, Path("source").c_str(), kPackOpenSource);
        entry.targetSlot = PackOpenFile(state, Path("packed").c_str(), kPackOpenTarget);
        // Copies the characters without a terminator, so the name must fit and the entry should be
        // a fresh one. The default name copies nothing.
        std::copy(name.begin(), name.end(), entry.name.begin());
        const int result = PackAddEntry(state, entry);
        PackCloseFile(state, entry.sourceSlot);
        // Closing the target completes the packed file, so the tests can read it, change it or
        // open it again.
        PackCloseFile(state, entry.targetSlot);
        return result;
    }

    // Extracts the entry described by entry from the packed file into "expanded".
    int Extract(PackEntry& entry)
    {
        entry.sourceSlot = PackOpenFile(state, Path("packed").c_str(), kPackOpenSource);
        // Opening the target already creates the file or empties it. A refused extraction
        // therefore leaves "expanded" with 0 bytes, which is what the failure tests look for.
        entry.targetSlot = PackOpenFile(state, Path("expanded").c_str(), kPackOpenTarget);
        const int result = PackExtractEntry(state, entry);
        PackCloseFile(state, entry.sourceSlot);
        PackCloseFile(state, entry.targetSlot);
        return result;
    }

    bool Saw(int event) const
    {
        return std::any_of(events.begin(), events.end(), [&](const Event& e) { return e.event == event; });
    }

    PackState state;
    testsupport::ScratchDir scratch;
    std::vector<Event> events;
    // 0 matches none of the events the tests meet and so cancels nothing. Tests that set it do so
    // before the call that is to be stopped.
    int cancelAtEvent = 0;
};

TEST_F(PackEntries, CompressibleFileIsCodedAndExpandsExactly)
{
    const Bytes data = MakeText(200000);
    PackEntry entry;
    ASSERT_EQ(Add(data, entry), kPackOk);
    EXPECT_EQ(entry.method, kPackMethodLzh);
    EXPECT_EQ(entry.originalSize, data.size());
    const Bytes packed = testsupport::ReadBytes(scratch / "packed");
    EXPECT_EQ(packed.size(), entry.compressedSize);
    EXPECT_EQ(entry.crc, Crc32(packed)); // over the data as stored
    EXPECT_TRUE(Saw(kPackEventAdded));
    // Progress is reported before anything else, so a callback has a chance to cancel from the
    // start.
    EXPECT_EQ(events.front().event, kPackEventAddProgress);

    // A new entry gets just the four values that extraction needs, so the test does not lean on
    // anything else PackAddEntry left in the old one.
    PackEntry read;
    read.compressedSize = entry.compressedSize;
    read.originalSize = entry.originalSize;
    read.crc = entry.crc;
    read.method = entry.method;
    events.clear();
    ASSERT_EQ(Extract(read), kPackOk);
    EXPECT_TRUE(testsupport::ReadBytes(scratch / "expanded") == data);
    EXPECT_TRUE(Saw(kPackEventExpandProgress));
    EXPECT_TRUE(Saw(kPackEventExtracted));
}

TEST_F(PackEntries, EmptyFileIsStoredWithCrcZero)
{
    PackEntry entry;
    ASSERT_EQ(Add({}, entry), kPackOk);
    EXPECT_EQ(entry.method, kPackMethodStored);
    EXPECT_EQ(entry.compressedSize, 0u);
    EXPECT_EQ(entry.originalSize, 0u);
    // No bytes give a CRC of 0, not the start value of the calculation.
    EXPECT_EQ(entry.crc, 0u);
}

TEST_F(PackEntries, DataThatDoesNotShrinkIsStoredWithTheCrcOfTheStoredBytes)
{
    // Random bytes do not shrink, so the packed file must equal the source byte for byte.
    const Bytes data = MakeRandom(30000, 1);
    PackEntry entry;
    ASSERT_EQ(Add(data, entry), kPackOk);
    EXPECT_EQ(entry.method, kPackMethodStored);
    EXPECT_EQ(entry.compressedSize, data.size());
    EXPECT_EQ(entry.crc, Crc32(data));
    EXPECT_TRUE(testsupport::ReadBytes(scratch / "packed") == data);
}

TEST_F(PackEntries, ArchiveNamesAreStoredWithoutCoding)
{
    const Bytes data = MakeText(20000);
    PackEntry entry;
    // Text of this kind would be coded under another name; here the ending .zip alone decides for
    // storing.
    ASSERT_EQ(Add(data, entry, "maps.zip"), kPackOk);
    EXPECT_EQ(entry.method, kPackMethodStored);
}

TEST_F(PackEntries, ChangedStoredByteIsFoundBeforeAnythingIsWritten)
{
    // Random data is stored as it is, so one flipped bit changes the CRC but neither the sizes nor
    // the ability to read the entry.
    const Bytes data = MakeRandom(10000, 2);
    PackEntry entry;
    ASSERT_EQ(Add(data, entry), kPackOk);
    Bytes packed = testsupport::ReadBytes(scratch / "packed");
    packed[5000] ^= 0x10;
    testsupport::WriteBytes(scratch / "packed", packed);
    events.clear();
    EXPECT_EQ(Extract(entry), kPackCrcMismatch);
    // The whole data is checked before the first write, so damaged data leaves no partial output.
    EXPECT_EQ(std::filesystem::file_size(scratch / "expanded"), 0u);
    ASSERT_TRUE(Saw(kPackCrcMismatch));
    const auto reported
        = std::find_if(events.begin(), events.end(), [](auto& e) { return e.event == kPackCrcMismatch; });
    // The event carries the CRC calculated from the damaged data, not the one stated in the entry.
    // The cast brings the 64-bit event value back to the CRC's 32 bits.
    EXPECT_EQ(static_cast<std::uint32_t>(reported->value), Crc32(packed));
}

TEST_F(PackEntries, UnknownMethodIsSkippedAndReported)
{
    PackEntry entry;
    ASSERT_EQ(Add(MakeText(5000), entry), kPackOk);
    for (std::uint32_t crc : {entry.crc, 0xFFFFFFFFu}) { // the start value must not pass either
        // A copy for each round, because the first round must not affect the second. With the true
        // CRC the data is intact, so the refusal rests on the method alone.
        PackEntry unknown = entry;
        unknown.method = 3;
        unknown.crc = crc;
        events.clear();
        EXPECT_EQ(Extract(unknown), kPackUnknownMethod);
        EXPECT_TRUE(Saw(kPackEventUnknownMethod));
        EXPECT_EQ(std::filesystem::file_size(scratch / "expanded"), 0u);
    }
}

TEST_F(PackEntries, EncipheredEntryIsRefused)
{
    PackEntry entry;
    ASSERT_EQ(Add(MakeText(5000), entry), kPackOk);
    // Only the flag is set and the data stays plain, so the refusal rests on the flag and not on
    // what decoding would give.
    entry.flags = kPackFlagEnciphered;
    EXPECT_EQ(Extract(entry), kPackEnciphered);
    EXPECT_TRUE(Saw(kPackEnciphered));
}

TEST_F(PackEntries, StoredEntryWithDifferentSizesIsCorrupt)
{
    PackEntry entry;
    ASSERT_EQ(Add(MakeRandom(3000, 3), entry), kPackOk);
    // 3000 bytes are stored but 3100 are claimed. The CRC covers the stored bytes and still
    // matches, so the comparison of the two sizes has to find this.
    entry.originalSize += 100;
    EXPECT_EQ(Extract(entry), kPackCorruptData);
}

TEST_F(PackEntries, CancelStopsAddingAndExpanding)
{
    PackEntry entry;
    cancelAtEvent = kPackEventAddProgress;
    EXPECT_EQ(Add(MakeText(300000), entry), kPackCancelled);
    EXPECT_EQ(Add(MakeRandom(300000, 4), entry), kPackCancelled); // a cancelled store too

    cancelAtEvent = 0;
    PackEntry added;
    ASSERT_EQ(Add(MakeText(300000), added), kPackOk);
    cancelAtEvent = kPackEventExpandProgress;
    PackEntry read = added;
    // Cleared so that the cancel can come only from the callback during this extraction.
    read.cancelCode = 0;
    EXPECT_EQ(Extract(read), kPackCancelled);
}

TEST_F(PackEntries, CancelledOrShrinkingStoreFails)
{
    // A stored name goes straight to the store: cancelled on its first progress report.
    PackEntry entry;
    // The opening report has the value 0 and is let through, so the cancel comes once some data
    // has been handled.
    PackSetOption(state, kPackOptionCallback, [](PackEntry& e, int event, std::int64_t value) {
        if (event == kPackEventAddProgress && value > 0)
            e.cancelCode = kPackCancelCode;
    });
    EXPECT_EQ(Add(MakeText(300000), entry, "maps.zip"), kPackCancelled);

    // The source loses its second half once its size has been taken.
    PackEntry shrunk;
    // The report with value 0 comes after the size, 300000, has been taken. Cutting the file to
    // 150000 at that moment makes the store run out of data halfway, which must fail instead of
    // giving a short entry.
    PackSetOption(state, kPackOptionCallback, [this](PackEntry&, int event, std::int64_t value) {
        if (event == kPackEventAddProgress && value == 0)
            std::filesystem::resize_file(scratch / "source", 150000);
    });
    EXPECT_EQ(Add(MakeText(300000), shrunk, "maps.zip"), kPackReadFailed);
}

TEST_F(PackEntries, EntryDataMayLieBetweenTheCallersOwnBytes)
{
    const Bytes data = MakeRuns(50000);
    testsupport::WriteBytes(scratch / "source", data);
    PackEntry entry;
    entry.sourceSlot = PackOpenFile(state, Path("source").c_str(), kPackOpenSource);
    entry.targetSlot = PackOpenFile(state, Path("packed").c_str(), kPackOpenTarget);
    // Moves the target to offset 4 before the entry is added. The engine has to write from the
    // current position, not from the start of the file.
    PackWriteFile(state, entry.targetSlot, "HEAD", 4);
    ASSERT_EQ(PackAddEntry(state, entry), kPackOk);
    PackWriteFile(state, entry.targetSlot, "TAIL", 4);
    PackCloseFile(state, entry.sourceSlot);
    PackCloseFile(state, entry.targetSlot);

    entry.sourceSlot = PackOpenFile(state, Path("packed").c_str(), kPackOpenSource);
    entry.targetSlot = PackOpenFile(state, Path("expanded").c_str(), kPackOpenTarget);
    // Extraction reads from where the source stands, so the caller must first pass over its own
    // four bytes. The sizes, method and CRC are still in entry from the adding.
    PackSeek(state, entry.sourceSlot, 4, 0);
    ASSERT_EQ(PackExtractEntry(state, entry), kPackOk);
    char tail[4];
    EXPECT_EQ(PackReadFile(state, entry.sourceSlot, tail, 4), 4u); // the source stands after the data
    EXPECT_EQ(std::string(tail, 4), "TAIL");
    // The target is closed before it is read back. The source slot stays open and is left to
    // TearDown.
    PackCloseFile(state, entry.targetSlot);
    EXPECT_TRUE(testsupport::ReadBytes(scratch / "expanded") == data);
}

TEST_F(PackEntries, BadSlotsAreRefused)
{
    PackEntry entry;
    // One slot is out of range and the other was not opened; both functions have to refuse before
    // using either.
    entry.sourceSlot = -1;
    entry.targetSlot = 3;
    EXPECT_EQ(PackAddEntry(state, entry), kPackBadSlot);
    EXPECT_EQ(PackExtractEntry(state, entry), kPackBadSlot);
}

TEST_F(PackEntries, NotEnoughFreeSpaceFailsBeforeWriting)
{
    PackEntry entry;
    ASSERT_EQ(Add(MakeText(5000), entry), kPackOk);
    // The largest size the field can hold, 4294967295 bytes. The packed data itself is unchanged,
    // so the stated size alone causes the refusal.
    entry.originalSize = 0xFFFFFFFFu; // more than the scratch file system holds?
    struct statvfs info { };
    ASSERT_EQ(statvfs(scratch.Path().c_str(), &info), 0);
    // Not an oracle but the disk: with 4 GiB free (the largest size an entry can state) there is
    // no shortage to meet, and a small file system cannot be mounted from a test. The refusal
    // itself is covered everywhere by TargetWithoutFreeSpaceIsRefusedBeforeWriting.
    if (static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize >= entry.originalSize)
        GTEST_SKIP() << "the scratch file system has 4 GiB free";
    EXPECT_EQ(Extract(entry), kPackNoSpace);
    EXPECT_EQ(std::filesystem::file_size(scratch / "expanded"), 0u);
}

// A target reached through /proc/self/fd lies, for the free-space query, on the process file
// system, which has no free bytes: the check must refuse before anything is written.
TEST_F(PackEntries, TargetWithoutFreeSpaceIsRefusedBeforeWriting)
{
    PackEntry entry;
    ASSERT_EQ(Add(MakeText(5000), entry), kPackOk);
    // Creates the file that the path below leads to. The descriptor must stay open until the
    // target slot is closed, because /proc/self/fd lists only open descriptors.
    const int fd = ::open(Path("expanded").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string target = "/proc/self/fd/" + std::to_string(fd);
    events.clear();
    // Extract cannot be used here, as it opens its own target by its ordinary path.
    entry.sourceSlot = PackOpenFile(state, Path("packed").c_str(), kPackOpenSource);
    entry.targetSlot = PackOpenFile(state, target.c_str(), kPackOpenTarget);
    ASSERT_GE(entry.targetSlot, 0);
    EXPECT_EQ(PackExtractEntry(state, entry), kPackNoSpace);
    EXPECT_TRUE(Saw(kPackNoSpace));
    // The packed file holds this one entry from offset 0, so passing over its data ends at
    // compressedSize. A caller can then go on to the next entry despite the refusal.
    EXPECT_EQ(PackTell(state, entry.sourceSlot), static_cast<std::int64_t>(entry.compressedSize))
        << "the source moves past the entry's data";
    PackCloseFile(state, entry.sourceSlot);
    PackCloseFile(state, entry.targetSlot);
    ::close(fd);
    // Checked after the closes, so that bytes still held in a buffer would show up as well.
    EXPECT_EQ(std::filesystem::file_size(scratch / "expanded"), 0u);
}

} // namespace
