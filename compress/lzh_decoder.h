// Decodes method-2 (LZH) data chunk by chunk into a 4096-byte buffer that is also the window;
// the pending copy and the current block's remaining symbol count carry over between chunks.
// Every count, length, run and position is checked against the stream's rules: data that no
// encoder writes is refused rather than expanded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compress/lzh_bit_reader.h"
#include "compress/lzh_decode_table.h"
#include "compress/lzh_format.h"

class LzhDecoder {
public:
    LzhDecoder();

    // Prepares one entry of streamBytes coded bytes.
    void Start(LzhByteSource& source, std::uint64_t streamBytes);
    // Produces the next count bytes (1 to 4096) into window[0, count): 0 or kPackCorruptData.
    // Every chunk but the last must be 4096 bytes, so that the buffer stays the window.
    int DecodeChunk(std::uint8_t* window, std::size_t count);
    // After the last chunk: 0, or kPackCorruptData when the last block codes more symbols
    // than the stated size holds.
    int Finish() const;

    const LzhBitReader& Reader() const { return reader_; }
    std::uint64_t Produced() const { return produced_; }

private:
    bool ReadBlockHeader();
    bool ReadPtLengths(int symbolCount, int countBits, int specialIndex, LzhDecodeTable& table);
    bool ReadCharLengths();
    bool DecodeChar(int& symbol);
    bool DecodePosition(std::uint32_t& position);
    // Continues the pending match copy up to the end of the chunk.
    void CopyMatch(std::uint8_t* window, std::size_t& out, std::size_t count);

    LzhBitReader reader_;
    LzhDecodeTable charTable_ {kLzhNC, kLzhCharTableBits};
    LzhDecodeTable lengthTable_ {kLzhNT, kLzhSmallTableBits};
    LzhDecodeTable positionTable_ {kLzhNP, kLzhSmallTableBits};
    std::uint32_t blockLeft_ = 0; // symbols of the current block still to decode
    std::uint32_t copyLeft_ = 0; // bytes of a pending match copy
    std::uint32_t copyFrom_ = 0; // window index the pending copy reads next
    std::uint64_t produced_ = 0; // bytes produced by earlier chunks
    bool failed_ = false;
};

struct PackState;
struct PackEntry;

// The engine's steps of an LZH extraction. LzhDecodeStart makes the state's decoder once
// (0 or kPackNoMemory); LzhDecodeStartState prepares it for one entry's stream;
// LzhDecodeBlock passes event 3 with the bytes produced so far, then produces the next count
// bytes into the 4096-byte buffer (0 or kPackCorruptData).
int LzhDecodeStart(PackState& state);
void LzhDecodeStartState(PackState& state, LzhByteSource& source, std::uint64_t streamBytes);
int LzhDecodeBlock(PackState& state, PackEntry& entry, std::size_t count, std::uint8_t* buffer);
