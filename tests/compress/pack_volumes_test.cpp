// Volumes, temporary names, copying between slots and free space.
#include <gtest/gtest.h>

#include "compress/pack_entry.h"
#include "compress/pack_file_slots.h"
#include "compress/pack_state.h"
#include "compress/pack_volumes.h"
#include "tests/compress/compress_test_support.h"
#include "tests/main/test_support.h"

using namespace compresstest;

namespace {

// Gives each test a started state and a scratch folder. Slots are closed in TearDown, as several
// tests end with files still open.
class PackVolumes : public ::testing::Test {
protected:
    void SetUp() override
    {
        PackInit(state);
        ASSERT_EQ(PackBegin(state), kPackOk);
    }
    void TearDown() override
    {
        for (int i = 0; i < kPackSlotCount; ++i)
            PackCloseFile(state, i);
        PackEnd(state);
    }
    std::string Path(const std::string& name) const { return (scratch / name).string(); }
    PackState state;
    testsupport::ScratchDir scratch;
};

TEST_F(PackVolumes, TempNamesAreNewAndUseThePrefix)
{
    const std::string first = PackMakeTempName(scratch.Path().string(), "");
    ASSERT_FALSE(first.empty());
    // With no prefix given, the names begin with mdp. ContinuedEntryCannotBeGatheredHere relies on
    // this to recognise leftovers.
    EXPECT_EQ(first.rfind(Path("mdp"), 0), 0u);
    // The engine hands out a name only. Creating the file is up to the caller, as the check on
    // second shows below.
    testsupport::WriteBytes(first, {1});
    // The folder may end with a slash or not: the name must begin the same way as one joined by
    // Path. The comparison looks at the first three letters of the prefix.
    const std::string second = PackMakeTempName(scratch.Path().string() + "/", "abcdef");
    EXPECT_NE(second, first);
    EXPECT_EQ(second.rfind(Path("abc"), 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_TRUE(PackMakeTempName("", "x").empty());
    EXPECT_EQ(PackDeleteFile(first.c_str()), 0);
    EXPECT_EQ(PackDeleteFile(nullptr), -1);
}

TEST_F(PackVolumes, NextVolumeFailsOffRemovableMedia)
{
    testsupport::WriteBytes(scratch / "volume1", MakeText(100));
    PackEntry entry;
    entry.sourceSlot = PackOpenFile(state, Path("volume1").c_str(), kPackOpenSource);
    int prompts = 0;
    PackSetOption(state, kPackOptionCallback,
        [&](PackEntry&, int event, std::int64_t) { prompts += event == kPackEventAskVolume; });
    EXPECT_EQ(PackNextVolume(state, entry), kPackCannotOpen);
    // The failure comes before the user would be asked for a volume, since a fixed folder offers
    // nothing to change.
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(PackGetSlot(state, entry.sourceSlot), nullptr); // closed, reservation released
}

TEST_F(PackVolumes, ContinuedEntryCannotBeGatheredHere)
{
    // The entry continues on a next volume, which needs removable media.
    testsupport::WriteBytes(scratch / "volume1", MakeText(3000));
    PackEntry entry;
    entry.sourceSlot = PackOpenFile(state, Path("volume1").c_str(), kPackOpenSource);
    entry.targetSlot = PackOpenFile(state, Path("out").c_str(), kPackOpenTarget);
    entry.flags = kPackFlagContinued;
    entry.method = kPackMethodStored;
    // 5000 bytes are stated but this volume holds 3000, and the flag says that the rest lies on
    // the next one. The call fails with the code that PackNextVolume gives above.
    entry.compressedSize = entry.originalSize = 5000;
    EXPECT_EQ(PackExtractEntry(state, entry), kPackCannotOpen);
    // Gathering the parts may need a temporary file. The failed extraction has to remove it,
    // whatever point it had reached.
    for (const auto& file : std::filesystem::directory_iterator(scratch.Path()))
        EXPECT_NE(file.path().filename().string().rfind("mdp", 0), 0u) << "temporary file left behind";
}

TEST_F(PackVolumes, CopyBytesReportsShortCopiesAndCancel)
{
    const Bytes data = MakeText(20000);
    testsupport::WriteBytes(scratch / "from", data);
    const int from = PackOpenFile(state, Path("from").c_str(), kPackOpenSource);
    const int to = PackOpenFile(state, Path("to").c_str(), kPackOpenTarget);
    std::vector<std::int64_t> values;
    PackSetOption(state, kPackOptionCallback, [&](PackEntry&, int event, std::int64_t value) {
        if (event == kPackEventVolumeCopy)
            values.push_back(value);
    });
    EXPECT_EQ(PackCopyBytes(state, from, to, 15000), kPackOk);
    // The reports begin with 0, before any data, and end with the full count.
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 15000);
    // The short copy is reported as a failure, yet the 5000 bytes that were left are still
    // written. That is why the whole file matches below.
    EXPECT_EQ(PackCopyBytes(state, from, to, 15000), kPackCannotOpen); // only 5000 left
    EXPECT_EQ(PackCopyBytes(state, from, 19, 10), kPackBadSlot);
    // Closed before reading back, so that buffered data reaches the file.
    PackCloseFile(state, to);
    const Bytes copied = testsupport::ReadBytes(scratch / "to");
    EXPECT_TRUE(copied == data);

    // The copies above left the source at its end, so it has to be rewound.
    PackSeek(state, from, 0, 0);
    const int again = PackOpenFile(state, Path("to2").c_str(), kPackOpenTarget);
    PackSetOption(state, kPackOptionCallback, [&](PackEntry& scratchEntry, int event, std::int64_t value) {
        // Lets the opening report of 0 pass and cancels on the first one that shows progress.
        if (event == kPackEventVolumeCopy && value > 0)
            scratchEntry.cancelCode = kPackCancelCode;
    });
    EXPECT_EQ(PackCopyBytes(state, from, again, 15000), kPackCancelled);
}

TEST_F(PackVolumes, FreeSpaceAgreesWithTheSystem)
{
    std::string printed;
    ASSERT_EQ(testsupport::RunCommand(
                  "python3 -c \"import os,sys; s=os.statvfs(sys.argv[1]); print(s.f_bavail*s.f_frsize)\" '"
                      + scratch.Path().string() + "'",
                  &printed),
        0);
    const double expected = std::stod(printed);
    // The comparison uses f_bavail, the space an ordinary user may fill, not f_bfree, which
    // includes the blocks reserved for the system.
    const auto free = static_cast<double>(PackDiskFreeBytes(state, scratch.Path().string()));
    EXPECT_NEAR(free, expected, 64.0 * 1024 * 1024); // other programs write meanwhile
    const std::int64_t capped = PackDiskFreeBytesCapped(state, scratch.Path().string());
    EXPECT_LE(capped, 2147483647);
    // Below the limit the result is in whole kilobytes. The limit itself, 2^31 - 1, is not a
    // multiple of 1024 and so needs its own case.
    EXPECT_EQ(capped % 1024 == 0 || capped == 2147483647, true);
    EXPECT_EQ(PackDiskFreeBytes(state, Path("no/such/folder")), -1);
    EXPECT_EQ(PackCheckDrive(state, scratch.Path().string()), 1);
    EXPECT_EQ(PackCheckDrive(state, Path("no/such/folder")), 0);
}

} // namespace
