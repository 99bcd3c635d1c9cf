// The sibling links of a compound file's directory, laid out again for fast reading.
//
// The children of each storage form a binary search tree through their left and right links.
// libgsf writes them as a chain from the least child through right links, and its reader puts
// every entry it meets into the sorted list of its parent's children: met from the least, each
// entry walks the whole list, so a storage of n children costs n * n / 2 comparisons to read.
// Chained from the greatest child through left links, the tree keeps the same order and each
// entry goes to the head of the list.
#pragma once

#include <cstdint>
#include <span>

// Random access to the bytes of a compound file.
class CompoundFileBytes {
public:
    virtual ~CompoundFileBytes() = default;
    virtual std::uint64_t Size() const = 0;
    virtual bool Read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    virtual bool Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
};

enum class SiblingChains {
    Rewritten,
    // Already chained so, or a structure this does not follow (the file is not touched).
    LeftAsWritten,
    // A write failed part way: the file must not be kept.
    WriteFailed,
};

// Chains the children of every storage from the greatest through left links. Everything is
// read and checked before the first write: a file whose header, allocation table or directory
// does not hold together is left as it is.
SiblingChains ChainSiblingsFromTheGreatest(CompoundFileBytes& file);

// The same over a file in memory, and over an open file descriptor (read and written in place).
SiblingChains ChainSiblingsFromTheGreatest(std::span<std::uint8_t> file);
SiblingChains ChainSiblingsFromTheGreatestInFile(int fd);
