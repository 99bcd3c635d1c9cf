// The LZH encoder: codes a source into method-2 data. Matches come from the trie match
// finder (one step behind, so that a longer match at the next position wins); symbols are
// gathered in a buffer and sent block by block, each block with its own Huffman codes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compress/lzh_bit_reader.h"
#include "compress/lzh_bit_writer.h"
#include "compress/lzh_code_builder.h"
#include "compress/lzh_format.h"
#include "compress/lzh_match_finder.h"

struct PackState;
struct PackEntry;

class LzhEncoder {
public:
    // Allocates the work areas; std::bad_alloc when they cannot be had.
    LzhEncoder(PackState& state, PackEntry& entry, LzhByteSource& source, LzhByteSink& sink);

    // Codes the source until it ends or the store flag is set: 0, kPackCancelled,
    // kPackShortWrite (the sink failed) or kPackTooLarge (4 GiB or more read).
    int Run();

private:
    void StartSymbolBuffer();
    int ReadInput(std::uint8_t* at, int length);
    void Advance();
    void CutMatchToRemainder();
    void OutputSymbol(int c, std::uint32_t position);
    void SendBlock();
    void CountLengthFrequencies();
    void WritePtLengths(int n, int countBits, int specialIndex);
    void WriteCharLengths();
    void WriteZeroRun(int run);
    void EncodeChar(int c) { writer_.Put(charLength_[c], charCode_[c]); }
    void EncodePosition(std::uint32_t position);

    PackState& state_;
    PackEntry& entry_;
    LzhByteSource& source_;
    LzhMatchFinder finder_;
    LzhCodeBuilder builder_;
    LzhBitWriter writer_;
    int remainder_ = 0; // bytes of the window not yet coded
    bool tooLarge_ = false;

    std::vector<std::uint8_t> symbols_; // flag byte, then up to eight literals or matches
    std::size_t fill_ = 0;
    std::size_t flagIndex_ = 0;
    unsigned flagMask_ = 0;

    std::array<std::uint32_t, 2 * kLzhNC - 1> charFrequency_ {};
    std::array<std::uint32_t, 2 * kLzhNP - 1> positionFrequency_ {};
    std::array<std::uint32_t, 2 * kLzhNT - 1> lengthFrequency_ {};
    std::array<std::uint8_t, kLzhNC> charLength_ {};
    std::array<std::uint16_t, kLzhNC> charCode_ {};
    // The code-length code and the position code share these.
    std::array<std::uint8_t, kLzhNPT> ptLength_ {};
    std::array<std::uint16_t, kLzhNPT> ptCode_ {};
};

// Codes the source slot's data from its position into the target slot (the entry's slots):
// sets the entry's compressed size and CRC and, unless the store flag was set, its original
// size. 0, kPackNoMemory, kPackCancelled, kPackShortWrite or kPackTooLarge.
int LzhEncodeFile(PackState& state, PackEntry& entry);
// The same between any source and sink.
int LzhEncode(PackState& state, PackEntry& entry, LzhByteSource& source, LzhByteSink& sink);
