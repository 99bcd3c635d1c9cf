/*
 * Relinks the directory trees of a compound file in two phases, working through the
 * CompoundFileBytes interface. First SectorReader checks the header and follows the allocation
 * table to the directory's sectors; their joined contents go into a Directory, which walks each
 * storage's tree in order and is then relinked in memory. Only after all of that has succeeded are
 * the sectors whose bytes differ written back to the places they came from. SpanBytes and
 * DescriptorBytes let the same routine work on a memory span or an open descriptor.
 */
#include "platform/storage/sibling_chains.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kEntryBytes = 128;
// The list fills the header from offset 0x4C to its end: (512 - 76) / 4 = 109 numbers.
constexpr std::size_t kHeaderFatSlots = 109;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
// Caps the sector count, so that kEndOfChain and kNoEntry, which lie above it, fail the same range
// check as a sector beyond the end of the file.
constexpr std::uint32_t kLastRegularSector = 0xFFFFFFF9;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

// Header fields.
constexpr std::size_t kSectorShiftAt = 0x1E;
constexpr std::size_t kFatSectorCountAt = 0x2C;
constexpr std::size_t kFirstDirectorySectorAt = 0x30;
constexpr std::size_t kFirstFatListSectorAt = 0x44;
constexpr std::size_t kFatListSectorCountAt = 0x48;
constexpr std::size_t kHeaderFatListAt = 0x4C;

// Directory entry fields.
constexpr std::size_t kTypeAt = 0x42;
constexpr std::size_t kLeftAt = 0x44;
constexpr std::size_t kRightAt = 0x48;
constexpr std::size_t kChildAt = 0x4C;
constexpr std::size_t kStreamSizeAt = 0x78;
constexpr std::uint8_t kStorageEntry = 1;
constexpr std::uint8_t kStreamEntry = 2;
constexpr std::uint8_t kRootEntry = 5;

// Little-endian on every machine: the bytes 01 02 00 00 give 0x201 = 513. The caller makes sure
// that at + 3 is still inside the span.
std::uint32_t GetU32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16
        | std::uint32_t(bytes[at + 3]) << 24;
}

void PutU32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// The sectors of a file, reached through its allocation table.
class SectorReader {
public:
    explicit SectorReader(CompoundFileBytes& file)
        : file_(file)
    {
    }

    // Must succeed before the other members are used, because the sector size, the sector count
    // and the list of table sectors are all set here.
    bool ReadHeader()
    {
        header_.resize(kHeaderBytes);
        if (file_.Size() < kHeaderBytes || !file_.Read(0, header_)
            || !std::equal(kSignature.begin(), kSignature.end(), header_.begin()))
            return false;
        shift_ = unsigned(header_[kSectorShiftAt]) | unsigned(header_[kSectorShiftAt + 1]) << 8;
        // The format's two sector sizes, 512 and 4096 bytes.
        if (shift_ != 9 && shift_ != 12)
            return false;
        // The header takes the room of one sector, hence one less, and a partial sector at the end
        // does not count. With 512-byte sectors, 5200 bytes give 10 - 1 = 9 sectors, numbered 0 to
        // 8.
        const std::uint64_t sectors = file_.Size() >> shift_;
        sectorCount_
            = sectors > 0 ? std::uint32_t(std::min<std::uint64_t>(sectors - 1, kLastRegularSector)) : 0;
        return ReadFatList();
    }

    std::size_t SectorBytes() const { return std::size_t(1) << shift_; }
    // Sector 0 comes after the header's, so sector 3 of 512 bytes starts at (3 + 1) * 512 = 2048.
    std::uint64_t OffsetOf(std::uint32_t sector) const { return (std::uint64_t(sector) + 1) << shift_; }
    std::uint32_t FirstDirectorySector() const { return GetU32(header_, kFirstDirectorySectorAt); }

    // The sectors of the chain that starts at first, in order; none when it leaves the file,
    // loops or does not end.
    std::optional<std::vector<std::uint32_t>> Chain(std::uint32_t first)
    {
        std::vector<std::uint32_t> chain;
        for (std::uint32_t sector = first; sector != kEndOfChain;) {
            // A chain without repeats cannot hold more sectors than the file, so the length test
            // stops a loop without a record of the sectors visited.
            if (sector >= sectorCount_ || chain.size() >= sectorCount_)
                return std::nullopt;
            chain.push_back(sector);
            std::optional<std::uint32_t> next = NextOf(sector);
            if (!next)
                return std::nullopt;
            sector = *next;
        }
        return chain;
    }

    bool ReadSector(std::uint32_t sector, std::span<std::uint8_t> out)
    {
        return out.size() == SectorBytes() && file_.Read(OffsetOf(sector), out);
    }

private:
    // The sectors that hold the allocation table: the first ones are listed in the header, the
    // rest in a chain of list sectors, each ending with the next one's number.
    bool ReadFatList()
    {
        const std::uint32_t count = GetU32(header_, kFatSectorCountAt);
        // Every table sector needs a place in the file, so this also limits how far a wrong count
        // can make the list grow.
        if (count > sectorCount_)
            return false;
        for (std::size_t i = 0; i < kHeaderFatSlots && fatList_.size() < count; ++i)
            fatList_.push_back(GetU32(header_, kHeaderFatListAt + 4 * i));
        std::uint32_t listSector = GetU32(header_, kFirstFatListSectorAt);
        std::uint32_t listSectors = GetU32(header_, kFatListSectorCountAt);
        std::vector<std::uint8_t> bytes(SectorBytes());
        // The last number of a list sector is the link, which leaves 512 / 4 - 1 = 127 table
        // sectors in one of 512 bytes.
        const std::size_t perSector = SectorBytes() / 4 - 1;
        while (fatList_.size() < count) {
            // The header's count of list sectors limits the steps, so a list that loops ends here.
            // For a count of 110 the header gives 109 numbers and the first list sector the last
            // one.
            if (listSectors-- == 0 || listSector >= sectorCount_ || !ReadSector(listSector, bytes))
                return false;
            for (std::size_t i = 0; i < perSector && fatList_.size() < count; ++i)
                fatList_.push_back(GetU32(bytes, 4 * i));
            listSector = GetU32(bytes, 4 * perSector);
        }
        return true;
    }

    // Looks up the table slot of a sector, which holds the number of the sector after it. With
    // 512-byte sectors, sector 300 is found in table sector 300 / 128 = 2, slot 300 % 128 = 44.
    // ReadFatList() stores the table sectors' numbers unchecked, so their range is tested here.
    std::optional<std::uint32_t> NextOf(std::uint32_t sector)
    {
        const std::size_t perSector = SectorBytes() / 4;
        const std::size_t index = sector / perSector;
        if (index >= fatList_.size() || fatList_[index] >= sectorCount_)
            return std::nullopt;
        // Sectors with nearby numbers share a table sector, so keeping the last one read spares
        // most steps of an unbroken chain a read.
        if (cachedFatSector_ != fatList_[index]) {
            cachedFat_.resize(SectorBytes());
            if (!ReadSector(fatList_[index], cachedFat_))
                return std::nullopt;
            cachedFatSector_ = fatList_[index];
        }
        return GetU32(cachedFat_, 4 * (sector % perSector));
    }

    // Not owned: the file must outlive the reader.
    CompoundFileBytes& file_;
    std::vector<std::uint8_t> header_;
    unsigned shift_ = 9;
    std::uint32_t sectorCount_ = 0;
    std::vector<std::uint32_t> fatList_;
    std::vector<std::uint8_t> cachedFat_;
    // No number that passes the range check in NextOf() equals this, so the first lookup reads
    // from the file.
    std::uint32_t cachedFatSector_ = kNoEntry;
};

// The directory's sectors joined in chain order and seen as entries of 128 bytes. Entries are
// addressed by number, and the links between them are such numbers too, with kNoEntry for none.
// TypeOf(), Link() and SetLink() do not check the entry, which must be below Count().
class Directory {
public:
    Directory(std::vector<std::uint8_t> bytes, std::uint64_t fileSize)
        : bytes_(std::move(bytes))
        , count_(bytes_.size() / kEntryBytes)
        , fileSize_(fileSize)
    {
    }

    std::size_t Count() const { return count_; }
    std::span<std::uint8_t> Bytes() { return bytes_; }
    std::uint8_t TypeOf(std::size_t entry) const { return bytes_[entry * kEntryBytes + kTypeAt]; }
    std::uint32_t Link(std::size_t entry, std::size_t at) const
    {
        return GetU32(bytes_, entry * kEntryBytes + at);
    }
    void SetLink(std::size_t entry, std::size_t at, std::uint32_t value)
    {
        PutU32(bytes_, entry * kEntryBytes + at, value);
    }

    // The children of every storage in the order of their tree, each storage's from least to
    // greatest; none when a link leaves the directory or names an entry twice, or an entry in a
    // tree that readers would pass over together with its subtree: neither a storage nor a
    // stream, or a stream larger than the file.
    std::optional<std::vector<std::vector<std::uint32_t>>> ChildrenInOrder() const
    {
        if (count_ == 0 || TypeOf(0) != kRootEntry)
            return std::nullopt;
        std::vector<std::vector<std::uint32_t>> children(count_);
        std::vector<bool> claimed(count_, false);
        // The root can be nobody's child. One set of claims serves all storages, so an entry
        // shared by two trees is caught as well as a loop within one.
        claimed[0] = true;
        std::vector<std::uint32_t> pending;
        for (std::size_t storage = 0; storage < count_; ++storage) {
            if (TypeOf(storage) != kStorageEntry && TypeOf(storage) != kRootEntry)
                continue;
            // An in-order walk with its own stack, since a tree that is one long chain would make
            // recursion as deep as it has entries. It goes left as far as it can, takes the top
            // entry and starts again from that entry's right link: 5 with 3 on its left and 8 on
            // its right gives 3, 5, 8.
            for (std::uint32_t node = Link(storage, kChildAt); node != kNoEntry || !pending.empty();) {
                for (; node != kNoEntry; node = Link(node, kLeftAt)) {
                    if (node >= count_ || claimed[node] || !IsSoundChild(node))
                        return std::nullopt;
                    claimed[node] = true;
                    pending.push_back(node);
                }
                node = pending.back();
                pending.pop_back();
                children[storage].push_back(node);
                node = Link(node, kRightAt);
            }
        }
        return children;
    }

private:
    bool IsSoundChild(std::size_t entry) const
    {
        return TypeOf(entry) == kStorageEntry
            || (TypeOf(entry) == kStreamEntry && Link(entry, kStreamSizeAt) <= fileSize_);
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t count_;
    std::uint64_t fileSize_;
};

// Links the children, least first, as a chain from the greatest through left links.
void ChainFromTheGreatest(
    Directory& directory, std::size_t storage, const std::vector<std::uint32_t>& children)
{
    // Children 3, 5, 8 become child link 8, then 8 to 5 and 5 to 3 by left links, which an
    // in-order walk still reads as 3, 5, 8. The right links must be cleared, as an old one could
    // lead to an entry a second time.
    directory.SetLink(storage, kChildAt, children.empty() ? kNoEntry : children.back());
    for (std::size_t i = 0; i < children.size(); ++i) {
        directory.SetLink(children[i], kLeftAt, i == 0 ? kNoEntry : children[i - 1]);
        directory.SetLink(children[i], kRightAt, kNoEntry);
    }
}

class SpanBytes final : public CompoundFileBytes {
public:
    explicit SpanBytes(std::span<std::uint8_t> bytes)
        : bytes_(bytes)
    {
    }
    std::uint64_t Size() const override { return bytes_.size(); }
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override
    {
        // Compared by subtraction because offset plus size could wrap round for a very large
        // offset.
        if (offset > bytes_.size() || out.size() > bytes_.size() - offset)
            return false;
        std::memcpy(out.data(), bytes_.data() + offset, out.size());
        return true;
    }
    bool Write(std::uint64_t offset, std::span<const std::uint8_t> in) override
    {
        if (offset > bytes_.size() || in.size() > bytes_.size() - offset)
            return false;
        std::memcpy(bytes_.data() + offset, in.data(), in.size());
        return true;
    }

private:
    std::span<std::uint8_t> bytes_;
};

class DescriptorBytes final : public CompoundFileBytes {
public:
    explicit DescriptorBytes(int fd)
        : fd_(fd)
    {
        struct stat info;
        // Taken once, at construction. When fstat fails the size is 0, which ReadHeader() refuses
        // as too short.
        size_ = ::fstat(fd, &info) == 0 && info.st_size > 0 ? std::uint64_t(info.st_size) : 0;
    }
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override
    {
        // pread may deliver less than was asked for, so the loop goes on from where it stopped; 0
        // means that the file ended first. The descriptor's own position does not move.
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += std::size_t(got);
        }
        return true;
    }
    bool Write(std::uint64_t offset, std::span<const std::uint8_t> in) override
    {
        // Bytes put before a failure stay in the file, so false does not mean that nothing
        // changed.
        for (std::size_t done = 0; done < in.size();) {
            const ssize_t put = ::pwrite(fd_, in.data() + done, in.size() - done, off_t(offset + done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += std::size_t(put);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_ = 0;
};

} // namespace

SiblingChains ChainSiblingsFromTheGreatest(CompoundFileBytes& file)
{
    SectorReader sectors(file);
    if (!sectors.ReadHeader())
        return SiblingChains::LeftAsWritten;
    const std::optional<std::vector<std::uint32_t>> chain = sectors.Chain(sectors.FirstDirectorySector());
    // The chain is empty when the header gives the end mark as the first directory sector.
    if (!chain || chain->empty())
        return SiblingChains::LeftAsWritten;
    const std::size_t sectorBytes = sectors.SectorBytes();
    std::vector<std::uint8_t> bytes(chain->size() * sectorBytes);
    for (std::size_t i = 0; i < chain->size(); ++i)
        if (!sectors.ReadSector((*chain)[i], std::span(bytes).subspan(i * sectorBytes, sectorBytes)))
            return SiblingChains::LeftAsWritten;
    // Copied before bytes is moved into the directory, as the comparison below needs the contents
    // as they were read.
    const std::vector<std::uint8_t> before = bytes;
    Directory directory(std::move(bytes), file.Size());
    const auto children = directory.ChildrenInOrder();
    if (!children)
        return SiblingChains::LeftAsWritten;
    // Other entries have an empty list too, but their child link must stay as written.
    for (std::size_t storage = 0; storage < children->size(); ++storage)
        if (directory.TypeOf(storage) == kStorageEntry || directory.TypeOf(storage) == kRootEntry)
            ChainFromTheGreatest(directory, storage, (*children)[storage]);
    bool rewritten = false;
    // Relinking moves no entry, so part i of the directory still belongs to sector i of the chain.
    // Equal sectors are skipped, so a second run over the same file writes nothing and returns
    // LeftAsWritten.
    for (std::size_t i = 0; i < chain->size(); ++i) {
        const auto sector = directory.Bytes().subspan(i * sectorBytes, sectorBytes);
        if (std::equal(sector.begin(), sector.end(), before.begin() + std::ptrdiff_t(i * sectorBytes)))
            continue;
        if (!file.Write(sectors.OffsetOf((*chain)[i]), sector))
            return SiblingChains::WriteFailed;
        rewritten = true;
    }
    return rewritten ? SiblingChains::Rewritten : SiblingChains::LeftAsWritten;
}

SiblingChains ChainSiblingsFromTheGreatest(std::span<std::uint8_t> file)
{
    SpanBytes bytes(file);
    return ChainSiblingsFromTheGreatest(bytes);
}

SiblingChains ChainSiblingsFromTheGreatestInFile(int fd)
{
    DescriptorBytes bytes(fd);
    return ChainSiblingsFromTheGreatest(bytes);
}
