// Builds the Huffman code of one block from symbol frequencies with the coder's exact tree
// and tie rules: a min-heap of used symbols, the two least frequent joined until one node is
// left, lengths limited to 16 bits, canonical codes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "compress/lzh_format.h"

class LzhCodeBuilder {
public:
    // n symbols; frequency has room for 2n - 1 nodes (the joined nodes are written after the
    // symbols). Fills lengths and codes of the n symbols and returns the root: a node >= n,
    // or the only used symbol (symbol 0 when none is) whose length and code are 0.
    int MakeTree(int n, std::uint32_t* frequency, std::uint8_t* lengths, std::uint16_t* codes);

private:
    void DownHeap(int i);
    void CountLengths(int node, int depth);
    void MakeLengths(int root, std::uint8_t* lengths);
    void MakeCodes(std::uint8_t* lengths, std::uint16_t* codes) const;

    int n_ = 0;
    int heapSize_ = 0;
    std::uint32_t* frequency_ = nullptr;
    std::array<int, kLzhNC + 1> heap_ {};
    std::array<std::uint16_t, 2 * kLzhNC - 1> left_ {};
    std::array<std::uint16_t, 2 * kLzhNC - 1> right_ {};
    std::array<std::uint32_t, kLzhMaxCodeLength + 1> lengthCount_ {};
    std::vector<int> order_; // symbols in the order they left the heap, least frequent first
};
