// The compound file kept open: the same root while the file stays, the new content as soon as
// the file at the path is another or was written again, and nothing kept after Forget.
#include "platform/storage/compound_file.h"
#include "platform/storage/compound_file_cache.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

namespace {

using testsupport::ScratchDir;

// Checks a cache of opened compound files by the identity of the root it hands out and by the text
// behind that root. One helper commits a file with a single stream, another turns that stream into
// a string, and the tests open, replace, rewrite or remove files between calls to the cache. A
// failed assertion in the writing helper ends only the helper, so the test goes on and fails at a
// later step.
void WriteFileWithText(const std::filesystem::path& path, const std::string& text)
{
    auto root = CreateCompoundFile(path);
    ASSERT_TRUE(root.ok());
    auto stream = root.value->CreateStream("Text");
    ASSERT_TRUE(stream.ok());
    ASSERT_TRUE(stream.value->Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
    ASSERT_TRUE(stream.value->Close());
    ASSERT_TRUE(root.value->Close());
}

// A failure comes back as a bracketed text, so a comparison in a test shows which step failed.
std::string TextIn(CompoundStorage& root)
{
    auto stream = root.OpenStream("Text");
    if (!stream)
        return "(no stream)";
    auto bytes = ReadWholeStream(*stream.value);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(unreadable)";
}

TEST(CompoundFileCache, AnUnchangedFileIsOpenedOnce)
{
    ScratchDir dir;
    WriteFileWithText(dir / "map.cfb", "first");
    CompoundFileCache cache;
    auto a = cache.Open(dir / "map.cfb");
    auto b = cache.Open(dir / "map.cfb");
    ASSERT_TRUE(a.ok() && b.ok());
    // Equal pointers mean the second call got the very same root, not a second one with equal
    // content.
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(TextIn(*b.value), "first");
}

TEST(CompoundFileCache, AFileWrittenAgainIsReadAgain)
{
    ScratchDir dir;
    const auto path = dir / "map.cfb";
    WriteFileWithText(path, "first");
    CompoundFileCache cache;
    auto before = cache.Open(path);
    ASSERT_TRUE(before.ok());
    // A save writes a new file and renames it over the old one: another inode at the same path.
    WriteFileWithText(path, "second, longer");
    auto after = cache.Open(path);
    ASSERT_TRUE(after.ok());
    // The old root is still held here, so its address cannot have been reused and a different
    // pointer means a new root.
    EXPECT_NE(after.value, before.value);
    EXPECT_EQ(TextIn(*after.value), "second, longer");
    // Of the same size, written in place over the same inode: the times differ.
    std::filesystem::copy_file(path, dir / "copy.cfb");
    // Both texts have 14 characters, so the size of the stream cannot give the later change away.
    WriteFileWithText(dir / "other.cfb", "second, LONGER");
    auto reopened = cache.Open(path);
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(reopened.value, after.value);
    std::ifstream other(dir / "other.cfb", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(other)), std::istreambuf_iterator<char>());
    ::usleep(20000);
    // Opening for both reading and writing neither truncates the file nor replaces it, and the
    // temporary stream is flushed at the end of the statement, before the cache looks again.
    std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out)
        .write(bytes.data(), std::streamsize(bytes.size()));
    auto rewritten = cache.Open(path);
    ASSERT_TRUE(rewritten.ok());
    EXPECT_EQ(TextIn(*rewritten.value), "second, LONGER");
}

TEST(CompoundFileCache, AnotherPathOrAForgottenFileOpensAfresh)
{
    ScratchDir dir;
    WriteFileWithText(dir / "a.cfb", "a");
    WriteFileWithText(dir / "b.cfb", "b");
    CompoundFileCache cache;
    auto a = cache.Open(dir / "a.cfb");
    auto b = cache.Open(dir / "b.cfb");
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(TextIn(*b.value), "b");
    // Opening the second file displaced the first: the cache holds one file at a time.
    EXPECT_NE(cache.Open(dir / "a.cfb").value, a.value);
    // The weak pointer does not keep the root alive, so it expires only if Forget drops the
    // cache's own reference.
    std::weak_ptr<CompoundStorage> kept = cache.Open(dir / "a.cfb").value;
    a = {};
    cache.Forget();
    EXPECT_TRUE(kept.expired());
}

TEST(CompoundFileCache, MissingFilesAndOtherFilesFailAsOpenCompoundFileDoes)
{
    ScratchDir dir;
    CompoundFileCache cache;
    EXPECT_EQ(cache.Open(dir / "none.cfb").status, OpenCompoundFile(dir / "none.cfb").status);
    std::ofstream(dir / "text.cfb") << "not a compound file";
    EXPECT_EQ(cache.Open(dir / "text.cfb").status, StorageStatus::NotCompound);
    WriteFileWithText(dir / "map.cfb", "x");
    ASSERT_TRUE(cache.Open(dir / "map.cfb").ok());
    // The root was cached a moment ago, but a path that no longer exists must not be answered from
    // the cache.
    std::filesystem::remove(dir / "map.cfb");
    EXPECT_FALSE(cache.Open(dir / "map.cfb").ok());
}

} // namespace
