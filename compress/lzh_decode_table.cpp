/*
 * Builds the look-up structures that Decode follows. Build first checks that the lengths fill the
 * code space exactly, then assigns canonical codes in symbol order and enters each one: short
 * codes fill a range of the direct table, longer ones hang from a table entry as a path of tree
 * nodes. BuildSingle covers the code with one symbol, whose length of 0 Build would refuse.
 */
#include "compress/lzh_decode_table.h"

#include <algorithm>
#include <array>

#include "compress/lzh_format.h"

namespace {

// Marks table entries and node children that no code has claimed yet.
constexpr std::uint16_t kUnset = 0xFFFF;

} // namespace

LzhDecodeTable::LzhDecodeTable(int symbolCount, int tableBits)
    : symbolCount_(symbolCount)
    , tableBits_(tableBits)
    , table_(std::size_t {1} << tableBits, 0)
    , left_(symbolCount, 0)
    , right_(symbolCount, 0)
    , lengths_(symbolCount, 0)
{
}

bool LzhDecodeTable::BuildSingle(int symbol)
{
    if (symbol < 0 || symbol >= symbolCount_)
        return false;
    // Zero lengths make Decode skip no bits, and since each entry is a symbol it never enters the
    // tree.
    std::fill(lengths_.begin(), lengths_.end(), 0);
    std::fill(table_.begin(), table_.end(), static_cast<std::uint16_t>(symbol));
    return true;
}

bool LzhDecodeTable::Build(std::span<const std::uint8_t> lengths)
{
    if (lengths.size() != static_cast<std::size_t>(symbolCount_))
        return false;
    std::array<std::uint32_t, kLzhMaxCodeLength + 1> count {};
    for (std::uint8_t length : lengths) {
        if (length > kLzhMaxCodeLength)
            return false;
        ++count[length];
    }
    // Counted in units of 2^-16: lengths 1, 2, 2 give 32768 + 16384 + 16384 = 65536, a complete
    // code. A refusal up to here leaves the previous table intact.
    std::uint32_t kraft = 0;
    for (int length = 1; length <= kLzhMaxCodeLength; ++length)
        kraft += count[length] << (kLzhMaxCodeLength - length);
    if (kraft != (1u << kLzhMaxCodeLength))
        return false;

    std::array<std::uint32_t, kLzhMaxCodeLength + 2> start {};
    for (int length = 1; length <= kLzhMaxCodeLength; ++length)
        start[length + 1] = (start[length] + count[length]) << 1;

    std::copy(lengths.begin(), lengths.end(), lengths_.begin());
    std::fill(table_.begin(), table_.end(), kUnset);
    int nextNode = symbolCount_;
    for (int symbol = 0; symbol < symbolCount_; ++symbol) {
        const int length = lengths[symbol];
        if (length == 0)
            continue;
        const std::uint32_t code = start[length]++;
        if (length <= tableBits_) {
            // Every index that begins with the code must find the symbol: with 8 table bits, the
            // 3-bit code 101 fills 32 entries, 160 to 191.
            const std::uint32_t first = code << (tableBits_ - length);
            std::fill_n(table_.begin() + first, std::size_t {1} << (tableBits_ - length),
                static_cast<std::uint16_t>(symbol));
            continue;
        }
        // The top tableBits_ bits of the code pick the entry, and the bits after them choose left
        // or right, highest first. Nodes are created on the way as needed.
        std::uint16_t* entry = &table_[code >> (length - tableBits_)];
        for (int bit = length - tableBits_ - 1; bit >= 0; --bit) {
            if (*entry == kUnset) {
                // A complete code needs fewer tree nodes than symbols.
                if (nextNode - symbolCount_ >= symbolCount_)
                    return false;
                left_[nextNode - symbolCount_] = right_[nextNode - symbolCount_] = kUnset;
                *entry = static_cast<std::uint16_t>(nextNode++);
            } else if (*entry < symbolCount_) {
                return false; // a shorter code is a prefix of this one
            }
            const int node = *entry - symbolCount_;
            entry = ((code >> bit) & 1) ? &right_[node] : &left_[node];
        }
        if (*entry != kUnset)
            return false;
        *entry = static_cast<std::uint16_t>(symbol);
    }
    // With the Kraft sum exact and codes canonical every entry and child is reached; checked
    // all the same, since Decode follows them without bounds.
    const auto nodes = static_cast<std::size_t>(nextNode - symbolCount_);
    return std::find(table_.begin(), table_.end(), kUnset) == table_.end()
        && std::find(left_.begin(), left_.begin() + nodes, kUnset) == left_.begin() + nodes
        && std::find(right_.begin(), right_.begin() + nodes, kUnset) == right_.begin() + nodes;
}
