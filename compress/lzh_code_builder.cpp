/*
 * Turns symbol frequencies into code lengths and codes in one pass through MakeTree. Used symbols
 * enter a heap ordered by frequency, and joining the two lightest nodes until one is left gives
 * the tree. The tree's depths serve only to count how many leaves each length gets; the lengths
 * are then dealt out in the order the symbols left the heap, and the codes follow from lengths and
 * counts alone.
 */
#include "compress/lzh_code_builder.h"

#include <algorithm>

void LzhCodeBuilder::DownHeap(int i)
{
    // Ties keep the node above its child, and the left child before the right one.
    const int k = heap_[i];
    int j;
    while ((j = 2 * i) <= heapSize_) {
        if (j < heapSize_ && frequency_[heap_[j]] > frequency_[heap_[j + 1]])
            ++j;
        if (frequency_[k] <= frequency_[heap_[j]])
            break;
        heap_[i] = heap_[j];
        i = j;
    }
    heap_[i] = k;
}

void LzhCodeBuilder::CountLengths(int node, int depth)
{
    if (node < n_) {
        ++lengthCount_[std::min(depth, kLzhMaxCodeLength)];
        return;
    }
    CountLengths(left_[node], depth + 1);
    CountLengths(right_[node], depth + 1);
}

void LzhCodeBuilder::MakeLengths(int root, std::uint8_t* lengths)
{
    lengthCount_.fill(0);
    CountLengths(root, 0);
    std::uint32_t kraft = 0;
    for (int length = 1; length <= kLzhMaxCodeLength; ++length)
        kraft += lengthCount_[length] << (kLzhMaxCodeLength - length);
    // Leaves deeper than 16 were counted at 16: move leaves up until the code is complete.
    while (kraft > (1u << kLzhMaxCodeLength)) {
        // Each round lowers the sum by one and keeps the leaf count: one leaf leaves length 16,
        // and a shorter leaf becomes two leaves one bit longer, which weigh the same as it did.
        --lengthCount_[kLzhMaxCodeLength];
        for (int length = kLzhMaxCodeLength - 1; length > 0; --length) {
            if (lengthCount_[length] != 0) {
                --lengthCount_[length];
                lengthCount_[length + 1] += 2;
                break;
            }
        }
        --kraft;
    }
    // order_ starts with the least frequent symbols, so these take the longest lengths.
    auto next = order_.begin();
    for (int length = kLzhMaxCodeLength; length > 0; --length) {
        for (std::uint32_t k = 0; k < lengthCount_[length]; ++k)
            lengths[*next++] = static_cast<std::uint8_t>(length);
    }
}

void LzhCodeBuilder::MakeCodes(std::uint8_t* lengths, std::uint16_t* codes) const
{
    // Lengths 1, 2, 2 give start[1] = 0 and start[2] = (0 + 1) << 1 = 2, hence the codes 0, 10 and
    // 11.
    std::array<std::uint32_t, kLzhMaxCodeLength + 2> start {};
    for (int length = 1; length <= kLzhMaxCodeLength; ++length)
        start[length + 1] = (start[length] + lengthCount_[length]) << 1;
    for (int i = 0; i < n_; ++i)
        codes[i] = lengths[i] == 0 ? 0 : static_cast<std::uint16_t>(start[lengths[i]]++);
}

int LzhCodeBuilder::MakeTree(int n, std::uint32_t* frequency, std::uint8_t* lengths, std::uint16_t* codes)
{
    n_ = n;
    frequency_ = frequency;
    heapSize_ = 0;
    heap_[1] = 0;
    for (int i = 0; i < n; ++i) {
        lengths[i] = 0;
        if (frequency[i] != 0)
            heap_[++heapSize_] = i;
    }
    // heap_[1] was preset to 0, so an empty block returns symbol 0.
    if (heapSize_ < 2) {
        codes[heap_[1]] = 0;
        return heap_[1];
    }
    for (int i = heapSize_ / 2; i >= 1; --i)
        DownHeap(i);
    order_.clear();
    int next = n;
    int k = n;
    do {
        const int i = heap_[1]; // least frequent
        if (i < n)
            order_.push_back(i);
        heap_[1] = heap_[heapSize_--];
        DownHeap(1);
        const int j = heap_[1]; // next least frequent
        if (j < n)
            order_.push_back(j);
        k = next++;
        frequency[k] = frequency[i] + frequency[j];
        heap_[1] = k;
        DownHeap(1);
        left_[k] = static_cast<std::uint16_t>(i);
        right_[k] = static_cast<std::uint16_t>(j);
    } while (heapSize_ > 1);
    MakeLengths(k, lengths);
    MakeCodes(lengths, codes);
    return k;
}
