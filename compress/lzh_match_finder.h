// Finds the longest earlier match for every position of the encoder's window with a trie of
// the window's suffixes (path-compressed): one insertion and one deletion per input byte.
// Leaves are window positions 4096-8191; internal nodes 1-4095 come from a free list; each
// first byte has a root (4096 + byte). Children are found through hash chains.
#pragma once

#include <cstdint>
#include <vector>

#include "compress/lzh_format.h"

class LzhMatchFinder {
public:
    static constexpr int kTextSize = 2 * kLzhWindowSize + kLzhMaxMatch; // 8448

    // Allocates the work areas (std::bad_alloc when they cannot be had).
    LzhMatchFinder();

    // Empties the trie.
    void InitTree();
    // Inserts the current position and finds its longest match (MatchLength, MatchPosition).
    void InsertNode();
    // Removes the current position's leaf: the text that leaves the window.
    void DeleteNode();

    std::uint8_t* Text() { return text_.data(); }
    int Position() const { return position_; }
    void SetPosition(int position) { position_ = position; }
    int MatchLength() const { return matchLength_; }
    void SetMatchLength(int length) { matchLength_ = length; }
    int MatchPosition() const { return matchPosition_; }

private:
    static int Hash(int node, std::uint8_t c)
    {
        return node + (c << (kLzhWindowBits - 9)) + 2 * kLzhWindowSize;
    }
    int FindChild(int node, std::uint8_t c);
    void MakeChild(int node, std::uint8_t c, int child);
    void SplitNode(int old);
    void RecordPositionUpwards(int node);
    void CarryPositionUpwards(int node);

    std::vector<std::uint8_t> text_; // the window: 4096 back, 4096 ahead, 256 more
    std::vector<std::uint8_t> depth_; // internal nodes and roots: common prefix length
    std::vector<std::uint8_t> childCount_;
    std::vector<std::uint16_t> recent_; // a recent position of the node's subtree
    std::vector<std::uint16_t> parent_;
    std::vector<std::uint16_t> previous_; // previous in the hash chain (or the chain head)
    std::vector<std::uint16_t> next_; // hash chains and the free list of internal nodes
    int free_ = 1; // first free internal node
    int position_ = kLzhWindowSize;
    int matchLength_ = 0;
    int matchPosition_ = 0;
};
