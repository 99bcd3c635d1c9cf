// The engine's state, options, file slots and names.
#include <gtest/gtest.h>

#include "compress/pack_crc.h"
#include "compress/pack_file_slots.h"
#include "compress/pack_paths.h"
#include "compress/pack_state.h"
#include "tests/compress/compress_test_support.h"
#include "tests/main/test_support.h"

using namespace compresstest;

namespace {

// Each test starts with a three-byte file, "abc", and a state that has been through PackInit and
// PackBegin. Slots a test leaves open are closed in TearDown before PackEnd.
class PackSlots : public ::testing::Test {
protected:
    void SetUp() override
    {
        PackInit(state);
        ASSERT_EQ(PackBegin(state), kPackOk);
        testsupport::WriteBytes(file, Bytes {'a', 'b', 'c'});
    }
    void TearDown() override
    {
        for (int i = 0; i < kPackSlotCount; ++i)
            PackCloseFile(state, i);
        PackEnd(state);
    }
    PackState state;
    testsupport::ScratchDir scratch;
    // Built from scratch and therefore declared after it, since members are initialised in the
    // order of their declaration.
    std::string file = (scratch / "file.bin").string();
};

TEST_F(PackSlots, TwentyFirstFileFindsNoSlotAndLeavesNothingOpen)
{
    // Slots are handed out from 0 upwards, and the same file may be open in several of them at
    // once.
    for (int i = 0; i < kPackSlotCount; ++i)
        ASSERT_EQ(PackOpenFile(state, file.c_str(), kPackOpenSource), i);
    EXPECT_EQ(PackOpenFile(state, file.c_str(), kPackOpenSource), kPackNoFreeSlot);
    EXPECT_EQ(PackCloseFile(state, 7), kPackOk);
    EXPECT_EQ(PackOpenFile(state, file.c_str(), kPackOpenSource), 7); // the first free slot
}

TEST_F(PackSlots, ModeFlagsSelectTheOpenMode)
{
    // Flags of 0 select no mode. The call must be refused before the file system is touched, so no
    // file may appear.
    EXPECT_EQ(PackOpenFile(state, (scratch / "never").string().c_str(), 0), kPackBadArgument);
    EXPECT_FALSE(std::filesystem::exists(scratch / "never"));
    EXPECT_EQ(PackOpenFile(state, nullptr, kPackOpenSource), kPackBadArgument);
    EXPECT_EQ(PackOpenFile(state, (scratch / "missing").string().c_str(), kPackOpenSource), kPackCannotOpen);

    const int target = PackOpenFile(state, file.c_str(), kPackOpenTarget); // 10 truncates
    ASSERT_GE(target, 0);
    // This call takes the byte first and the slot second, unlike the others. It returns the byte
    // it wrote.
    EXPECT_EQ(PackPutByte(state, 'z', target), 'z');
    EXPECT_EQ(PackCloseFile(state, target), kPackOk);
    EXPECT_EQ(testsupport::ReadBytes(file), Bytes {'z'});

    const int append = PackOpenFile(state, file.c_str(), kPackOpenAppend);
    ASSERT_GE(append, 0);
    EXPECT_EQ(PackWriteFile(state, append, "yx", 2), 2u);
    PackCloseFile(state, append);
    // Appending keeps the 'z' written above and adds "yx" behind it.
    EXPECT_EQ(testsupport::ReadBytes(file), (Bytes {'z', 'y', 'x'}));

    // Exclusive creation must fail because the file is already there.
    EXPECT_EQ(PackOpenFile(state, file.c_str(), kPackOpenCreate | kPackOpenExclusive), kPackCannotOpen);
}

TEST_F(PackSlots, ByteAndPositionOperations)
{
    const int slot = PackOpenFile(state, file.c_str(), kPackOpenSource);
    EXPECT_EQ(PackGetByte(state, slot), 'a');
    EXPECT_EQ(PackTell(state, slot), 1);
    // Origin 2 counts from the end: 3 - 1 = 2, the offset of 'c'. The read after that meets the
    // end of the file and gives -1.
    EXPECT_EQ(PackSeek(state, slot, -1, 2), 2);
    EXPECT_EQ(PackGetByte(state, slot), 'c');
    EXPECT_EQ(PackGetByte(state, slot), -1);
    struct stat status { };
    EXPECT_EQ(PackGetFileInfo(state, slot, status), kPackOk);
    EXPECT_EQ(status.st_size, 3);
    EXPECT_EQ(PackGetSlot(state, slot)->name, file); // names keep their case here
}

TEST_F(PackSlots, BadSlotsAreRefused)
{
    char buffer[4];
    // One number below the range, one inside it without a file, and two beyond it. Each function
    // reports in its own way: a code from closing, a count of 0 from block reads and writes, -1
    // for bytes and positions, and a null pointer from PackGetSlot.
    for (int slot : {-1, 5, 20, 21}) {
        EXPECT_EQ(PackCloseFile(state, slot), kPackBadSlot);
        EXPECT_EQ(PackReadFile(state, slot, buffer, 4), 0u);
        EXPECT_EQ(PackWriteFile(state, slot, buffer, 4), 0u);
        EXPECT_EQ(PackGetByte(state, slot), -1);
        EXPECT_EQ(PackPutByte(state, 1, slot), -1);
        EXPECT_EQ(PackTell(state, slot), -1);
        EXPECT_EQ(PackSeek(state, slot, 0, 0), -1);
        EXPECT_EQ(PackGetSlot(state, slot), nullptr);
    }
    const int slot = PackOpenFile(state, file.c_str(), kPackOpenSource);
    EXPECT_EQ(PackReadFile(state, slot, nullptr, 4), 0u);
    EXPECT_EQ(PackReadFile(state, slot, buffer, 0), 0u);
}

TEST_F(PackSlots, ReservedSlotsAreSkippedAndSwapsCarryTheNumbers)
{
    // A reservation holds a slot without a file. It cannot be made twice, and opening a file
    // passes over it, so the file lands in slot 1.
    EXPECT_EQ(PackReserveSlot(state, 0), kPackOk);
    EXPECT_EQ(PackReserveSlot(state, 0), kPackBadSlot);
    const int opened = PackOpenFile(state, file.c_str(), kPackOpenSource);
    EXPECT_EQ(opened, 1);
    int a = 0;
    int b = opened;
    // Both the contents of the slots and the caller's two numbers are exchanged. Here a goes from
    // 0 to 1 and b from 1 to 0, so a still names the reservation and b still names the file.
    EXPECT_EQ(PackSwapSlots(state, a, b), kPackOk);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(PackGetByte(state, 0), 'a'); // the file now lies in slot 0
    // The reservation moved along with the swap, so slot 1 is the one to release.
    EXPECT_EQ(PackReleaseSlot(state, 1), kPackOk);
    EXPECT_EQ(PackGetSlot(state, 1), nullptr);
    int same = 3;
    // Swapping a slot with itself gives -1, a different answer from the one for a slot out of
    // range.
    EXPECT_EQ(PackSwapSlots(state, same, same), -1);
    int out = 20;
    EXPECT_EQ(PackSwapSlots(state, same, out), kPackBadSlot);
}

TEST(PackState, OptionsSetAndRemoveTheCallback)
{
    // Options and notifications need PackInit only; PackBegin is not called here.
    PackState state;
    PackInit(state);
    int calls = 0;
    EXPECT_EQ(
        PackSetOption(state, kPackOptionCallback, [&](PackEntry&, int, std::int64_t) { ++calls; }), kPackOk);
    PackEntry entry;
    PackNotify(state, entry, kPackEventAdded);
    EXPECT_EQ(calls, 1);
    int marker = 0;
    EXPECT_EQ(PackSetOption(state, 102, &marker), kPackBadArgument);
    // A null value removes a callback only under the callback's own option. Under an option the
    // engine does not know it must change nothing.
    EXPECT_EQ(PackSetOption(state, 102, nullptr), kPackBadArgument);
    PackNotify(state, entry, kPackEventAdded);
    EXPECT_EQ(calls, 2); // unchanged by the refused options
    EXPECT_EQ(PackSetOption(state, kPackOptionSecondCallback, &marker), kPackOk);
    EXPECT_EQ(state.secondCallback, &marker);
    // Once the callback is gone, PackNotify has to do nothing, so the count stays at 2.
    EXPECT_EQ(PackSetOption(state, kPackOptionCallback, nullptr), kPackOk);
    PackNotify(state, entry, kPackEventAdded);
    EXPECT_EQ(calls, 2);
}

TEST(PackCrc, MatchesTheStandardCheckValueAndZlib)
{
    const std::string check = "123456789";
    EXPECT_EQ(Crc32(Bytes(check.begin(), check.end())), 0xCBF43926u);
    EXPECT_EQ(Crc32(Bytes {}), 0u);
    const Bytes data = MakeRandom(50000, 9);
    testsupport::ScratchDir scratch;
    testsupport::WriteBytes(scratch / "data", data);
    std::string printed;
    // An independent calculation: Python prints zlib's CRC as an unsigned decimal, which
    // std::stoul reads back.
    ASSERT_EQ(testsupport::RunCommand(
                  "python3 -c \"import zlib,sys; print(zlib.crc32(open(sys.argv[1],'rb').read()))\" '"
                      + (scratch / "data").string() + "'",
                  &printed),
        0);
    EXPECT_EQ(std::stoul(printed), Crc32(data));
}

TEST(PackPaths, DrivesAndNames)
{
    PackState state;
    PackInit(state);
    // The drive letter counts from a = 0, in either case. A path without a letter gives 0 as well.
    EXPECT_EQ(PackDriveOfPath(state, "b:\\MAPS\\A.MAP"), 1);
    EXPECT_EQ(PackDriveOfPath(state, "/home/user/a.map"), 0);
    EXPECT_EQ(PackFindFileNamePart(state, "/home/user/Roads.mdmap"), "Roads.mdmap");
    // A colon ends the folder part just as a slash does.
    EXPECT_EQ(PackFindFileNamePart(state, "c:NAME.TXT"), "NAME.TXT");
    std::string path = "/home/user/Roads.mdmap";
    // The separator stays, so a file name can be appended directly.
    PackStripFileName(state, path);
    EXPECT_EQ(path, "/home/user/");
    std::string name = "maps\\Roads.map";
    PackNormalisePath(state, name);
    EXPECT_EQ(name, "MAPS/ROADS.MAP");
    // The switch affects the case only; backslashes still become slashes.
    state.upperCaseNames = 0;
    name = "maps\\Roads.map";
    PackNormalisePath(state, name);
    EXPECT_EQ(name, "maps/Roads.map");
    EXPECT_EQ(PackIsRemovableFolder("/proc"), 0);
}

} // namespace
