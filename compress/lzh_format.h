// Parameters of the method-2 (LZH) stream: LZ77 matches in a 4096-byte window, coded with
// canonical Huffman codes that are rebuilt for every block.
#pragma once

constexpr int kLzhWindowBits = 12;
constexpr int kLzhWindowSize = 1 << kLzhWindowBits; // 4096
constexpr int kLzhMaxMatch = 256;
constexpr int kLzhMinMatch = 3;

constexpr int kLzhNC = 256 + kLzhMaxMatch - kLzhMinMatch + 1; // 510 literal/length symbols
constexpr int kLzhNT = 19; // code-length code symbols
constexpr int kLzhNP = kLzhWindowBits + 1; // 13 position symbols
constexpr int kLzhNPT = kLzhNT; // the larger of NT and NP
constexpr int kLzhCBit = 9;
constexpr int kLzhTBit = 5;
constexpr int kLzhPBit = 4;
constexpr int kLzhMaxCodeLength = 16;

// Literal/length symbol of a match length, and back.
constexpr int kLzhLengthBias = 256 - kLzhMinMatch; // 253

// The code-length code's list has a 2-bit zero run after this many lengths.
constexpr int kLzhSpecialIndex = 3;

constexpr int kLzhCharTableBits = 12;
constexpr int kLzhSmallTableBits = 8;
