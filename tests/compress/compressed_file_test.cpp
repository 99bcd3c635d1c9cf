// The compressed-file form: the 14-byte header, compressing and expanding whole files, and
// what damaged or cut-short files do. Also the mdpack tool over it.
#include <fstream>

#include <gtest/gtest.h>

#include "compress/compressed_file.h"
#include "compress/lzh_memory.h"
#include "compress/pack_status.h"
#include "tests/compress/compress_test_support.h"
#include "tests/main/test_support.h"

using namespace compresstest;

namespace {

// Names are relative to a scratch directory that belongs to the fixture object; googletest makes a
// new object for each test, so files never carry over between tests.
class CompressedFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (scratch / name).string(); }
    Bytes Read(const std::string& name) const { return testsupport::ReadBytes(scratch / name); }
    void Write(const std::string& name, const Bytes& bytes) const
    {
        testsupport::WriteBytes(scratch / name, bytes);
    }
    testsupport::ScratchDir scratch;
};

TEST(CompressedFileHeaderForm, IsBigEndianInFieldOrder)
{
    // Each of the 14 bytes has a different value, so a swapped field or a reversed byte order
    // shows up in the comparison.
    const auto bytes = EncodeCompressedFileHeader({0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E});
    const Bytes expected {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    EXPECT_TRUE(Bytes(bytes.begin(), bytes.end()) == expected);
    const CompressedFileHeader back = DecodeCompressedFileHeader(bytes);
    EXPECT_EQ(back.originalSize, 0x01020304u);
    EXPECT_EQ(back.compressedSize, 0x05060708u);
    EXPECT_EQ(back.crc, 0x090A0B0Cu);
    EXPECT_EQ(back.method, 0x0D0E);
}

TEST_F(CompressedFiles, RoundTripsAndWritesTheHeader)
{
    for (const Bytes& data : {MakeText(300000), CompoundFile(), MakeRandom(70000, 6), Bytes {}}) {
        Write("in", data);
        ASSERT_EQ(CompressFile(Path("in"), Path("packed")), kPackOk);
        const Bytes packed = Read("packed");
        // Must stop the test here on a short file, since the span and the iterator arithmetic
        // below assume a whole header.
        ASSERT_GE(packed.size(), kCompressedFileHeaderSize);
        const auto header = DecodeCompressedFileHeader(std::span<const std::uint8_t, 14>(packed.data(), 14));
        EXPECT_EQ(header.originalSize, data.size());
        EXPECT_EQ(header.compressedSize, packed.size() - kCompressedFileHeaderSize);
        const Bytes stream(packed.begin() + kCompressedFileHeaderSize, packed.end());
        EXPECT_EQ(header.crc, Crc32(stream));
        // The size 70000 singles out the random corpus. Random and empty data do not shrink and
        // are stored as method 1; the text and the compound file are coded as method 2.
        EXPECT_EQ(header.method, data.size() == 70000 || data.empty() ? 1 : 2);
        ASSERT_EQ(DecompressFile(Path("packed"), Path("out")), kPackOk);
        EXPECT_TRUE(Read("out") == data);
    }
}

TEST_F(CompressedFiles, LhasaExpandsTheStreamOfACompressedFile)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("lha"), "lhasa's lha (lhasa)");
    const Bytes data = CompoundFile();
    Write("in", data);
    ASSERT_EQ(CompressFile(Path("in"), Path("packed")), kPackOk);
    const Bytes packed = Read("packed");
    // What follows the header is a bare LZH stream, so it can go into an LHA archive as it is. The
    // original data is passed along because the archive header records its size and CRC-16.
    const Bytes stream(packed.begin() + kCompressedFileHeaderSize, packed.end());
    Bytes extracted;
    ASSERT_TRUE(LhasaExtract(WrapLevel0(data, stream, "-lh4-"), scratch.Path(), extracted));
    EXPECT_TRUE(extracted == data);
}

TEST_F(CompressedFiles, ProgressRunsUpToTheSizeAndCanCancel)
{
    const Bytes data = MakeText(500000);
    Write("in", data);
    std::uint64_t last = 0;
    int calls = 0;
    // In both directions total is the size of the expanded data, and done may repeat but not go
    // back. Returning true lets the work continue.
    const auto watch = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, data.size());
        EXPECT_GE(done, last);
        last = done;
        ++calls;
        return true;
    };
    ASSERT_EQ(CompressFile(Path("in"), Path("packed"), watch), kPackOk);
    EXPECT_GT(calls, 2);
    EXPECT_EQ(last, data.size());
    // Without this reset the second run would start below the old maximum and fail the ordering
    // check.
    last = 0;
    calls = 0;
    ASSERT_EQ(DecompressFile(Path("packed"), Path("out"), watch), kPackOk);
    EXPECT_GT(calls, 2);
    EXPECT_EQ(last, data.size());

    // Agrees only while nothing is done, so the first report of real progress cancels. Compressing
    // then removes its target, while expanding leaves an empty one, although "out" held the full
    // 500000 bytes before.
    const auto cancel = [](std::uint64_t done, std::uint64_t) { return done == 0; };
    EXPECT_EQ(CompressFile(Path("in"), Path("cancelled"), cancel), kPackCancelled);
    EXPECT_FALSE(std::filesystem::exists(Path("cancelled")));
    EXPECT_EQ(DecompressFile(Path("packed"), Path("out"), cancel), kPackCancelled);
    EXPECT_EQ(std::filesystem::file_size(Path("out")), 0u);
}

TEST_F(CompressedFiles, CompressingReplacesTheTargetAndAFailureLeavesNone)
{
    Write("in", MakeText(10000));
    // The old target is larger than the whole input, so the new file has to replace it rather than
    // overwrite its beginning.
    Write("packed", MakeRandom(99999, 1));
    ASSERT_EQ(CompressFile(Path("in"), Path("packed")), kPackOk);
    ASSERT_EQ(DecompressFile(Path("packed"), Path("out")), kPackOk);
    EXPECT_TRUE(Read("out") == MakeText(10000));
    EXPECT_EQ(CompressFile(Path("in"), Path("no/such/folder/packed")), kPackCannotOpen);
    // Any failure code will do here; the point is that no target file appears.
    EXPECT_NE(CompressFile(Path("missing"), Path("fresh")), kPackOk);
    EXPECT_FALSE(std::filesystem::exists(Path("fresh")));
}

TEST_F(CompressedFiles, AMissingSourceLeavesAnExistingTargetAlone)
{
    const Bytes before = MakeText(5000);
    Write("packed", before);
    // The source has to be opened before the target is touched, or the earlier file would be lost
    // for nothing.
    EXPECT_EQ(CompressFile(Path("missing"), Path("packed")), kPackCannotOpen);
    ASSERT_TRUE(std::filesystem::exists(Path("packed")));
    EXPECT_TRUE(Read("packed") == before);
}

TEST_F(CompressedFiles, AFileIsNeverItsOwnTarget)
{
    const Bytes data = MakeText(10000);
    Write("in", data);
    EXPECT_EQ(CompressFile(Path("in"), Path("in")), kPackBadArgument);
    // This path has an extra "./" in it but names the same file, so comparing the two strings
    // would not be enough to notice it.
    EXPECT_EQ(CompressFile(Path("in"), Path("./in").insert(0, "")), kPackBadArgument);
    EXPECT_TRUE(Read("in") == data);
    ASSERT_EQ(CompressFile(Path("in"), Path("packed")), kPackOk);
    const Bytes packed = Read("packed");
    EXPECT_EQ(DecompressFile(Path("packed"), Path("packed")), kPackBadArgument);
    EXPECT_TRUE(Read("packed") == packed);
}

// Damaged compressed files: each fails, and the target is left empty (or untouched when the
// header alone shows the damage).
struct Damage {
    // Becomes part of the googletest name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    // Takes the bytes of a valid compressed file and returns the damaged ones.
    std::function<Bytes(const Bytes& packed)> apply;
    int expected;
};

// Recomputes the CRC over everything after the header and stores it big-endian at offsets 8 to 11,
// so 0x090A0B0C becomes 09 0A 0B 0C. The file must hold at least the 14 header bytes. With a
// fitting CRC, a failure has to come from a later check than the CRC comparison.
Bytes WithCrcFixed(Bytes file)
{
    const Bytes stream(file.begin() + kCompressedFileHeaderSize, file.end());
    const std::uint32_t crc = Crc32(stream);
    for (int i = 0; i < 4; ++i)
        file[8 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return file;
}

using Change = std::function<Bytes(Bytes)>;

Change Flip(std::size_t at, std::uint8_t mask)
{
    // Captures by value, because the returned function outlives the parameters. The offset must
    // lie inside the file.
    return [=](Bytes f) {
        f[at] ^= mask;
        return f;
    };
}

Change Resize(std::size_t size)
{
    return [=](Bytes f) {
        f.resize(size);
        return f;
    };
}

// Sets a byte, then makes the header's CRC fit the stream again.
Change SetWithFittingCrc(std::size_t at, std::uint8_t value)
{
    return [=](Bytes f) {
        f[at] = value;
        return WithCrcFixed(f);
    };
}

Change RewriteStreamWithFittingCrc()
{
    return [](Bytes f) {
        // Starting at 20 spares the header and the first six stream bytes; from there every 37th
        // byte is replaced, the first with 20 * 13 = 260, cut to 4.
        for (std::size_t i = 20; i < f.size(); i += 37)
            f[i] = static_cast<std::uint8_t>(i * 13);
        return WithCrcFixed(f);
    };
}

// Header offsets: 0 to 3 original size, 4 to 7 compressed size, 8 to 11 CRC, 12 and 13 method. The
// size cases rely on the 60000-byte input, 0xEA60: flipping 0x01 in byte 2 gives 0xEB60 = 60256,
// flipping 0x20 gives 0xCA60 = 51808. Flipping 1 in byte 13 turns method 2 into 3. The CRC does
// not cover the header, so header changes alone leave it fitting.
const Damage kDamages[] = {
    {"cut_by_one_byte", [](Bytes f) { return Resize(f.size() - 1)(f); }, kPackCorruptData},
    {"shorter_than_the_header", Resize(9), kPackCorruptData},
    {"empty", Resize(0), kPackCorruptData},
    {"stream_byte_changed", Flip(500, 0x40), kPackCrcMismatch},
    {"crc_changed", Flip(9, 1), kPackCrcMismatch},
    {"method_3", Flip(13, 1), kPackUnknownMethod},
    {"stored_sizes_differ", SetWithFittingCrc(13, 1), kPackCorruptData},
    {"original_size_larger", Flip(2, 0x01), kPackCorruptData},
    {"original_size_smaller", Flip(2, 0x20), kPackCorruptData},
    {"original_size_huge", Flip(0, 0x7F), kPackCorruptData}, // stops at the stream's end
    {"stream_rewritten_with_valid_crc", RewriteStreamWithFittingCrc(), kPackCorruptData},
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from CompressedFiles.
class CompressedFileDamage : public CompressedFiles, public ::testing::WithParamInterface<Damage> { };

TEST_P(CompressedFileDamage, FailsAndLeavesNoExpandedBytes)
{
    Write("in", MakeText(60000));
    ASSERT_EQ(CompressFile(Path("in"), Path("packed")), kPackOk);
    Write("damaged", GetParam().apply(Read("packed")));
    // Known old contents let the check below tell an untouched target from an emptied one; partial
    // output matches neither.
    Write("out", {'o', 'l', 'd'});
    EXPECT_EQ(DecompressFile(Path("damaged"), Path("out")), GetParam().expected);
    const Bytes out = Read("out");
    EXPECT_TRUE(out.empty() || out == Bytes({'o', 'l', 'd'})) << out.size() << " bytes left in the target";
}

INSTANTIATE_TEST_SUITE_P(Cases, CompressedFileDamage, ::testing::ValuesIn(kDamages),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompressedFiles, FilesOf4GiBDoNotFitTheSizes)
{
    {
        // The inner scope closes the new empty file before it is resized by path.
        std::ofstream sparse(Path("huge"), std::ios::binary);
    }
    // 1 << 32 is the first size that a 32-bit header field cannot hold. The shift needs the wide
    // type, as an int is too narrow for it.
    std::filesystem::resize_file(Path("huge"), std::uintmax_t {1} << 32); // sparse: no disk used
    EXPECT_EQ(CompressFile(Path("huge"), Path("packed")), kPackTooLarge);
    EXPECT_FALSE(std::filesystem::exists(Path("packed")));
}

TEST_F(CompressedFiles, MissingSourceOrTargetFolderFails)
{
    EXPECT_EQ(DecompressFile(Path("missing"), Path("out")), kPackCannotOpen);
    Write("in", MakeText(1000));
    ASSERT_EQ(CompressFile(Path("in"), Path("packed")), kPackOk);
    EXPECT_EQ(DecompressFile(Path("packed"), Path("no/such/out")), kPackCannotOpen);
}

// mdpack, the command-line tool over the form.
std::string Mdpack()
{
    return std::string(MAPDESK_BIN_DIR) + "/mdpack";
}

TEST_F(CompressedFiles, MdpackRoundTripsAndReportsFailures)
{
    ASSERT_TRUE(std::filesystem::exists(Mdpack()));
    const Bytes data = CompoundFile();
    Write("in", data);
    EXPECT_EQ(testsupport::RunCommand(Mdpack() + " c '" + Path("in") + "' '" + Path("packed") + "'"), 0);
    EXPECT_EQ(testsupport::RunCommand(Mdpack() + " x '" + Path("packed") + "' '" + Path("out") + "'"), 0);
    EXPECT_TRUE(Read("out") == data);

    Bytes damaged = Read("packed");
    // Offset 100 lies past the 14-byte header, so the stream no longer fits its CRC.
    damaged[100] ^= 1;
    Write("damaged", damaged);
    std::string message;
    // The error text goes to standard error, so 2>&1 is needed to capture it. Exit status 1 means
    // the operation failed, 2 that the command line was wrong.
    EXPECT_EQ(testsupport::RunCommand(
                  Mdpack() + " x '" + Path("damaged") + "' '" + Path("out2") + "' 2>&1", &message),
        1);
    EXPECT_NE(message.find("damaged"), std::string::npos) << message;
    EXPECT_EQ(testsupport::RunCommand(Mdpack() + " q a b 2>/dev/null"), 2);
    EXPECT_EQ(testsupport::RunCommand(Mdpack() + " c only-one 2>/dev/null"), 2);
}

} // namespace
