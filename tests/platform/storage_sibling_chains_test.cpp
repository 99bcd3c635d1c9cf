// Chaining the children of a compound file's storages again: a file whose structure does not
// hold together is left exactly as it is, and a second pass changes nothing.
#include "platform/storage/compound_file.h"
#include "platform/storage/sibling_chains.h"
#include "tests/platform/malformed_compound_file.h"
#include "tests/platform/storage_tree.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using storagetest::LittleEndian;

// A root holding the streams A and B and the storage C holding D: entries 0 to 4 in the first
// two directory sectors, as libgsf writes them.
std::vector<std::uint8_t> SmallFile()
{
    // The base file for the tests below. A failed close is reported here, so a bad base is not
    // mistaken for an effect of the damage done to it later.
    std::vector<std::uint8_t> bytes;
    auto root = CreateCompoundBytes(bytes);
    storagetest::WriteTree(*root,
        {{"A", ElementType::Stream, storagetest::Pattern(10, 1)},
            {"B", ElementType::Stream, storagetest::Pattern(20, 2)}, {"C", ElementType::Storage, {}},
            {"C/D", ElementType::Stream, storagetest::Pattern(30, 3)}});
    EXPECT_TRUE(root->Close());
    return bytes;
}

// Writes value in little-endian order, the byte order of compound files: 5000 (0x1388) becomes 88
// 13 00 00. Going through at() makes a wrong offset throw instead of writing past the end.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + std::size_t(i)) = std::uint8_t(value >> (8 * i));
}

// Where the header and the directory of a file put things.
struct Layout {
    // Reads the header as it stands at this moment, so a damage that overwrites header fields or
    // shortens the file has to build its Layout first.
    explicit Layout(const std::vector<std::uint8_t>& bytes)
        : shift(LittleEndian(bytes, 0x1E, 2))
        , firstDirectorySector(LittleEndian(bytes, 0x30, 4))
        , firstFatSector(LittleEndian(bytes, 0x4C, 4))
    {
    }
    // The header takes up the space of one sector before sector 0, hence the + 1: with a shift of
    // 9, sector 0 starts at 512 and sector 2 at 1536. Widening before the shift keeps large sector
    // numbers from overflowing 32 bits.
    std::size_t SectorAt(std::uint32_t sector) const { return (std::size_t(sector) + 1) << shift; }
    // Entries of the first directory sector only.
    std::size_t EntryAt(std::uint32_t entry) const { return SectorAt(firstDirectorySector) + 128 * entry; }
    // Holds only for sectors listed in the first allocation sector, which are the first 128 when
    // sectors have 512 bytes.
    std::size_t FatEntryAt(std::uint32_t sector) const { return SectorAt(firstFatSector) + 4 * sector; }

    std::uint32_t shift;
    std::uint32_t firstDirectorySector;
    std::uint32_t firstFatSector;
};

// Offsets within a 128-byte directory entry of the links to the left sibling, the right sibling
// and the first child. Each link is a 32-bit entry number.
constexpr std::size_t kLeft = 0x44;
constexpr std::size_t kRight = 0x48;
constexpr std::size_t kChild = 0x4C;

// The entry of the first directory sector with this one-letter name.
std::uint32_t EntryNamed(const std::vector<std::uint8_t>& bytes, char name)
{
    const Layout layout(bytes);
    // Entry 0 is the root, and a 512-byte sector ends after entry 3. The value at 0x40 is the
    // name's length in bytes with its terminator: one UTF-16 letter and the terminating zero make
    // 4, so a longer name starting with the same letter is passed over.
    for (std::uint32_t entry = 1; entry < 4; ++entry)
        if (bytes.at(layout.EntryAt(entry)) == std::uint8_t(name)
            && bytes.at(layout.EntryAt(entry) + 0x40) == 4)
            return entry;
    // The failure is not fatal: the caller goes on with 0, the root's number, and the test is
    // already marked as failed.
    ADD_FAILURE() << "no entry " << name << " in the first directory sector";
    return 0;
}

// One way to break a file: apply changes the bytes in place and may shorten them, and what names
// the case in failure messages.
struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
};

TEST(SiblingChains, AFileThatDoesNotHoldTogetherIsLeftAsItIs)
{
    // Each case breaks one thing in an otherwise good file. Put32 writes four bytes even where the
    // field has two, so the sector size case also clears the two bytes after the shift.
    const std::vector<Damage> damages = {
        {"no signature", [](auto& b) { b[0] = 0; }},
        {"shorter than its header", [](auto& b) { b.resize(300); }},
        {"cut after the header", [](auto& b) { b.resize(Layout(b).SectorAt(0)); }},
        {"an unreasonable sector size", [](auto& b) { Put32(b, 0x1E, 30); }},
        {"more allocation sectors than the file holds", [](auto& b) { Put32(b, 0x2C, 100000); }},
        {"the directory starts past the end", [](auto& b) { Put32(b, 0x30, 1000); }},
        {"the directory's chain loops",
            [](auto& b) {
                // A sector's allocation entry holds the number of the next sector in its chain.
                // Naming itself, the directory's first sector is followed by itself without end.
                const Layout layout(b);
                Put32(b, layout.FatEntryAt(layout.firstDirectorySector), layout.firstDirectorySector);
            }},
        {"the first entry is no root", [](auto& b) { b.at(Layout(b).EntryAt(0) + 0x42) = 1; }},
        {"a child link past the directory", [](auto& b) { Put32(b, Layout(b).EntryAt(0) + kChild, 5000); }},
        {"a sibling links to itself",
            [](auto& b) {
                const std::uint32_t a = EntryNamed(b, 'A');
                Put32(b, Layout(b).EntryAt(a) + kLeft, a);
            }},
        {"a sibling links to the root",
            [](auto& b) { Put32(b, Layout(b).EntryAt(EntryNamed(b, 'B')) + kRight, 0); }},
        {"a storage claims its parent's child",
            [](auto& b) {
                // A is already among the root's children, so this gives it a second parent and
                // cuts D off from C.
                const Layout layout(b);
                Put32(b, layout.EntryAt(EntryNamed(b, 'C')) + kChild, EntryNamed(b, 'A'));
            }},
        {"a link to an unused entry",
            [](auto& b) {
                // A type byte of 0 marks an entry as unused, while the links that lead to A stay
                // in place.
                const Layout layout(b);
                const std::uint32_t a = EntryNamed(b, 'A');
                b.at(layout.EntryAt(a) + 0x42) = 0;
            }},
    };
    const std::vector<std::uint8_t> intact = SmallFile();
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::vector<std::uint8_t> bytes = intact;
        damage.apply(bytes);
        // Copied after the damage and before the call, so the comparison shows that the call
        // itself wrote nothing.
        const std::vector<std::uint8_t> damaged = bytes;
        EXPECT_EQ(ChainSiblingsFromTheGreatest(std::span(bytes)), SiblingChains::LeftAsWritten);
        EXPECT_EQ(bytes, damaged);
    }
}

TEST(SiblingChains, AWrittenFileIsAlreadyChainedAndReadsBack)
{
    std::vector<std::uint8_t> bytes = SmallFile();
    const std::vector<std::uint8_t> written = bytes;
    // The result is the same as for a broken file, so it does not prove this one sound; opening
    // and reading it below does.
    EXPECT_EQ(ChainSiblingsFromTheGreatest(std::span(bytes)), SiblingChains::LeftAsWritten);
    EXPECT_EQ(bytes, written);

    auto root = OpenCompoundBytes(bytes);
    ASSERT_TRUE(root.ok());
    // A, B, C and C/D; the root itself is not listed.
    EXPECT_EQ(storagetest::ReadTree(*root.value).size(), 4u);
}

} // namespace
