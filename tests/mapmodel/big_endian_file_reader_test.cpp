/*
 * Checks that CBigEndianFileReader reads numbers high byte first and texts by their stored length,
 * from a plain file or a compressed one, and gives zeros once the bytes run out. Each test writes
 * its bytes into a ScratchDir and sets up a FakeHost before it builds the reader. That order
 * matters, because the reader opens its file during construction and depends on the host's closing
 * flag, decompress function and temporary files.
 */
#include "compress/compressed_file.h"
#include "mapmodel/big_endian_file_reader.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testsupport::ScratchDir;
using Bytes = std::vector<unsigned char>;

// The main frame expands files with the compression engine.
int Expand(const std::string& source, const std::string& target)
{
    // All failure codes of DecompressFile become -1, so the caller has just two results to tell
    // apart.
    return DecompressFile(source, target) == 0 ? 0 : -1;
}

// ExpectReply reads these bytes in exactly this order and with these widths, so a change here
// needs the same change there.
const Bytes kReply = {
    0x41, // char
    0xFF, 0xFF, // 16 bits: 65535
    0xFF, 0xFF, 0xFF, 0xFE, // 32 bits: -2
    0x3F, 0xC0, 0x00, 0x00, // float 1.5
    0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18, // double pi
    3, 'a', 'b', 0xE9, // short string, stored code page
    200, 0x00, 0x02, 'x', 'y', // a length byte of 200 means a 16-bit length
    0x12, // one byte before the end
};

// A failed ASSERT leaves only this helper, not the test that called it.
void ExpectReply(CBigEndianFileReader& reader)
{
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.ReadChar(), 0x41);
    EXPECT_EQ(reader.ReadUInt16(), 65535);
    EXPECT_EQ(reader.ReadInt32(), -2);
    EXPECT_EQ(reader.ReadFloat(), 1.5);
    EXPECT_DOUBLE_EQ(reader.ReadDouble(), 3.141592653589793);
    std::string text;
    // The result counts stored bytes, here 3, while the text has four: 0xE9 becomes the two UTF-8
    // bytes C3 A9.
    EXPECT_EQ(reader.ReadString(text), 3);
    EXPECT_EQ(text, "ab\xC3\xA9");
    EXPECT_EQ(reader.ReadString(text), 2);
    EXPECT_EQ(text, "xy");
    // A number that does not fit into the rest gives 0, not a part of it, and uses the rest up.
    // That is why the ReadByte after it gives 0 and not 0x12.
    EXPECT_EQ(reader.ReadUInt16(), 0); // only one byte left
    EXPECT_EQ(reader.ReadByte(), 0);
    EXPECT_EQ(reader.ReadDouble(), 0.0);
    EXPECT_EQ(reader.ReadString(text), 0);
}

TEST(BigEndianFileReader, APlainReplyIsReadDirectly)
{
    // Locals go in reverse order, so the folder is removed after the reader and the host that use
    // paths in it.
    ScratchDir dir;
    fakes::FakeHost host(dir.Path());
    host.app.frame.decompress = Expand;
    testsupport::WriteBytes(dir / "reply.bin", kReply);
    CBigEndianFileReader reader((dir / "reply.bin").string());
    EXPECT_EQ(reader.GetReadFileName(), (dir / "reply.bin").string());
    ExpectReply(reader);
}

TEST(BigEndianFileReader, ACompressedReplyIsReadThroughItsExpandedCopy)
{
    ScratchDir dir;
    fakes::FakeHost host(dir.Path());
    host.app.frame.decompress = Expand;
    testsupport::WriteBytes(dir / "plain.bin", kReply);
    ASSERT_EQ(CompressFile((dir / "plain.bin").string(), (dir / "reply.bin").string()), 0);
    // Makes sure the file really differs from the plain bytes. Otherwise the reader could take the
    // direct path and the test would prove nothing about expanding.
    ASSERT_NE(testsupport::ReadBytes(dir / "reply.bin"), kReply);
    CBigEndianFileReader reader((dir / "reply.bin").string());
    // An ASSERT, because the next line indexes the first entry.
    ASSERT_EQ(host.tempFiles.created.size(), 1u);
    EXPECT_EQ(reader.GetReadFileName(), host.tempFiles.created[0]);
    ExpectReply(reader);
}

TEST(BigEndianFileReader, AStringCutByTheEndKeepsWhatThereIs)
{
    ScratchDir dir;
    fakes::FakeHost host(dir.Path());
    // The length byte promises 10 characters but only two follow.
    testsupport::WriteBytes(dir / "reply.bin", {10, 'a', 'b'});
    CBigEndianFileReader reader((dir / "reply.bin").string());
    std::string text;
    EXPECT_EQ(reader.ReadString(text), 2);
    EXPECT_EQ(text, "ab");
    EXPECT_TRUE(reader.HasReadPastEnd());
}

TEST(BigEndianFileReader, ReadsPastTheEndAreRemembered)
{
    ScratchDir dir;
    fakes::FakeHost host(dir.Path());
    // Seven bytes: 0, 1 is the 16-bit 1, then 0, 0, 0, 2 is the 32-bit 2, which leaves the 9 alone
    // for a read that needs two.
    testsupport::WriteBytes(dir / "reply.bin", {0, 1, 0, 0, 0, 2, 9});
    CBigEndianFileReader reader((dir / "reply.bin").string());
    EXPECT_EQ(reader.RemainingBytes(), 7u);
    EXPECT_EQ(reader.ReadUInt16(), 1);
    EXPECT_EQ(reader.ReadUInt32(), 2u);
    EXPECT_EQ(reader.RemainingBytes(), 1u);
    EXPECT_FALSE(reader.HasReadPastEnd());
    EXPECT_EQ(reader.ReadUInt16(), 0); // one byte left
    EXPECT_TRUE(reader.HasReadPastEnd());
    EXPECT_EQ(reader.RemainingBytes(), 0u);
}

TEST(BigEndianFileReader, NothingIsOpenedWhileTheProgramCloses)
{
    ScratchDir dir;
    fakes::FakeHost host(dir.Path());
    // Has to be set before the reader is built, since the constructor decides whether to open.
    host.app.closing = true;
    testsupport::WriteBytes(dir / "reply.bin", kReply);
    CBigEndianFileReader reader((dir / "reply.bin").string());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.ReadChar(), 0);
    EXPECT_EQ(reader.ReadUInt32(), 0u);
    std::string text = "kept";
    EXPECT_EQ(reader.ReadString(text), 0);
    EXPECT_TRUE(host.tempFiles.created.empty());
}

TEST(BigEndianFileReader, AMissingFileReadsAsEmpty)
{
    ScratchDir dir;
    fakes::FakeHost host(dir.Path());
    CBigEndianFileReader reader((dir / "absent.bin").string());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.ReadFloat(), 0.0);
}

} // namespace
