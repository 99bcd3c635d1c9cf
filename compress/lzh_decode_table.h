// Decoding table of one canonical Huffman code: a direct table indexed by the next few bits
// of the stream; codes longer than the index continue through a small tree, one bit per step.
// Building refuses lengths that do not form a complete prefix code.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "compress/lzh_bit_reader.h"

class LzhDecodeTable {
public:
    LzhDecodeTable(int symbolCount, int tableBits);

    // Builds from one length per symbol (0 = unused, at most 16); false unless the Kraft sum
    // of the lengths is exactly 2^16.
    bool Build(std::span<const std::uint8_t> lengths);
    // A code whose every look-up yields symbol without consuming bits; false when the symbol
    // is out of range.
    bool BuildSingle(int symbol);

    // Decodes one symbol; false when that consumes bits past the end of the stream.
    bool Decode(LzhBitReader& reader, int& symbol) const
    {
        const std::uint32_t next = reader.Peek(16);
        int s = table_[next >> (16 - tableBits_)];
        if (s >= symbolCount_) {
            std::uint32_t mask = 1u << (15 - tableBits_);
            do {
                s = (next & mask) ? right_[s - symbolCount_] : left_[s - symbolCount_];
                mask >>= 1;
            } while (s >= symbolCount_);
        }
        symbol = s;
        return reader.Skip(lengths_[s]);
    }

    int SymbolCount() const { return symbolCount_; }

private:
    int symbolCount_;
    int tableBits_;
    std::vector<std::uint16_t> table_; // symbol, or tree node (numbered from symbolCount_)
    std::vector<std::uint16_t> left_; // children of tree nodes, bit 0
    std::vector<std::uint16_t> right_; // bit 1
    std::vector<std::uint8_t> lengths_;
};
