/*
 * Keeps a trie of the window's suffixes and reports, for each inserted position, an earlier text
 * that shares the longest prefix. The caller sets the position, then calls DeleteNode to free that
 * leaf number and InsertNode to use it again. InsertNode starts from the match length and position
 * of the previous call, so these are state as well as results. Children hang in doubly linked hash
 * chains whose heads lie in next_ above the node numbers. Each internal node remembers a recent
 * position of its subtree, and flags delay the updates of its ancestors.
 */
#include "compress/lzh_match_finder.h"

namespace {

// Number 0 is no node, so parent_[0], next_[0] and previous_[0] can take scratch writes when a
// chain ends.
constexpr int kNil = 0;
// Root numbers overlap leaf numbers (both start at 4096). They do not clash: roots occur only as
// parents, with depth_, childCount_ and recent_, while leaves use parent_, previous_ and next_.
constexpr int kRoots = 256;
constexpr int kNodeCount = kLzhWindowSize + kRoots; // 4352: internal nodes and roots
// A recent position still to be replaced by the subtree's newest when a leaf leaves.
constexpr std::uint16_t kPercolate = 0x8000;
// The highest hash is node 4351 with byte 255: 4351 + 2040 + 8192 = 14583, the last index.
constexpr int kHashSize = 3 * kLzhWindowSize + (kLzhWindowSize / 512 + 1) * 255 + 1; // 14584

} // namespace

LzhMatchFinder::LzhMatchFinder()
    : text_(kTextSize, 0)
    , depth_(kNodeCount, 0)
    , childCount_(kNodeCount, 0)
    , recent_(kNodeCount, 0)
    , parent_(2 * kLzhWindowSize, 0)
    , previous_(2 * kLzhWindowSize, 0)
    , next_(kHashSize, 0)
{
}

void LzhMatchFinder::InitTree()
{
    for (int root = kLzhWindowSize; root < kNodeCount; ++root) {
        depth_[root] = 1;
        recent_[root] = kNil;
    }
    for (int leaf = kLzhWindowSize; leaf < 2 * kLzhWindowSize; ++leaf)
        parent_[leaf] = kNil;
    // Internal nodes have at least two children, so 4096 leaves never need more than the 4095
    // nodes on this list.
    free_ = 1;
    for (int node = 1; node < kLzhWindowSize - 1; ++node)
        next_[node] = static_cast<std::uint16_t>(node + 1);
    next_[kLzhWindowSize - 1] = kNil;
    for (int head = 2 * kLzhWindowSize; head < kHashSize; ++head)
        next_[head] = kNil;
}

// Different parents can share a chain, but within one chain the same parent implies the same byte,
// so comparing parents is enough. Returns kNil when there is no such child.
int LzhMatchFinder::FindChild(int node, std::uint8_t c)
{
    int r = next_[Hash(node, c)];
    parent_[kNil] = static_cast<std::uint16_t>(node); // ends the walk at kNil
    while (parent_[r] != node)
        r = next_[r];
    return r;
}

void LzhMatchFinder::MakeChild(int node, std::uint8_t c, int child)
{
    const int head = Hash(node, c);
    const int first = next_[head];
    next_[head] = static_cast<std::uint16_t>(child);
    next_[child] = static_cast<std::uint16_t>(first);
    previous_[first] = static_cast<std::uint16_t>(child);
    previous_[child] = static_cast<std::uint16_t>(head);
    parent_[child] = static_cast<std::uint16_t>(node);
    ++childCount_[node];
}

// Puts a new internal node into old's place in its chain, at the depth where the texts part, and
// hangs old and the current position below it. The links and parent of old must be copied first,
// because MakeChild overwrites them.
void LzhMatchFinder::SplitNode(int old)
{
    const int node = free_;
    free_ = next_[node];
    childCount_[node] = 0;
    int t = previous_[old];
    previous_[node] = static_cast<std::uint16_t>(t);
    next_[t] = static_cast<std::uint16_t>(node);
    t = next_[old];
    next_[node] = static_cast<std::uint16_t>(t);
    previous_[t] = static_cast<std::uint16_t>(node);
    parent_[node] = parent_[old];
    depth_[node] = static_cast<std::uint8_t>(matchLength_);
    recent_[node] = static_cast<std::uint16_t>(position_);
    MakeChild(node, text_[matchPosition_ + matchLength_], old);
    MakeChild(node, text_[position_ + matchLength_], position_);
}

// Clears flags on the way up and leaves one on the first unflagged internal node, so most
// insertions need not walk to the root. Roots are never flagged, which ends the walk.
void LzhMatchFinder::RecordPositionUpwards(int node)
{
    while (recent_[node] & kPercolate) {
        recent_[node] = static_cast<std::uint16_t>(position_);
        node = parent_[node];
    }
    if (node < kLzhWindowSize)
        recent_[node] = static_cast<std::uint16_t>(position_ | kPercolate);
}

void LzhMatchFinder::InsertNode()
{
    int q;
    int r;
    if (matchLength_ >= 4) {
        // Continue from the deepest node above the previous match moved on by one.
        --matchLength_;
        // Leaf numbers are positions folded into 4096 to 8191: a match at 1000 continues at leaf
        // 1001 | 4096 = 5097.
        r = (matchPosition_ + 1) | kLzhWindowSize;
        while ((q = parent_[r]) == kNil)
            r = next_[r]; // a leaf replaced by a newer one points to it
        // A root's depth of 1 is below the 3 or more bytes still matched here, so the climb stops
        // there at the latest.
        while (depth_[q] >= matchLength_) {
            r = q;
            q = parent_[q];
        }
        RecordPositionUpwards(q);
    } else {
        q = text_[position_] + kLzhWindowSize;
        const std::uint8_t c = text_[position_ + 1];
        if ((r = FindChild(q, c)) == kNil) {
            MakeChild(q, c, position_);
            matchLength_ = 1;
            return;
        }
        matchLength_ = 2;
    }
    for (;;) {
        int edgeEnd;
        if (r >= kLzhWindowSize) {
            edgeEnd = kLzhMaxMatch;
            matchPosition_ = r;
        } else {
            edgeEnd = depth_[r];
            matchPosition_ = recent_[r] & ~kPercolate;
        }
        // A leaf number at or past the current position means text one window back: at position
        // 5000, leaf 6000 stands for offset 1904.
        if (matchPosition_ >= position_)
            matchPosition_ -= kLzhWindowSize;
        const std::uint8_t* ahead = &text_[position_ + matchLength_];
        const std::uint8_t* back = &text_[matchPosition_ + matchLength_];
        while (matchLength_ < edgeEnd) {
            if (*ahead != *back) {
                SplitNode(r);
                return;
            }
            ++matchLength_;
            ++ahead;
            ++back;
        }
        if (matchLength_ >= kLzhMaxMatch)
            break;
        recent_[r] = static_cast<std::uint16_t>(position_);
        q = r;
        if ((r = FindChild(q, *ahead)) == kNil) {
            MakeChild(q, *ahead, position_);
            return;
        }
        // The child was found by its first byte, so that byte already matches.
        ++matchLength_;
    }
    // A full-length match: the current position takes the old leaf's place.
    int t = previous_[r];
    previous_[position_] = static_cast<std::uint16_t>(t);
    next_[t] = static_cast<std::uint16_t>(position_);
    t = next_[r];
    next_[position_] = static_cast<std::uint16_t>(t);
    previous_[t] = static_cast<std::uint16_t>(position_);
    parent_[position_] = static_cast<std::uint16_t>(q);
    parent_[r] = kNil;
    // With its parent gone, the old leaf serves as a forward link for the search above, and
    // DeleteNode later passes over it.
    next_[r] = static_cast<std::uint16_t>(position_);
}

void LzhMatchFinder::CarryPositionUpwards(int node)
{
    // node lost a leaf and is merged away: its newest position goes to the flagged ancestors.
    int newest = recent_[node] & ~kPercolate;
    if (newest >= position_)
        newest -= kLzhWindowSize;
    int q = parent_[node];
    int u;
    while ((u = recent_[q]) & kPercolate) {
        u &= ~kPercolate;
        if (u >= position_)
            u -= kLzhWindowSize;
        if (u > newest)
            newest = u;
        // Candidates are compared as offsets before position_ and stored as leaf numbers again:
        // 1904 | 4096 = 6000.
        recent_[q] = static_cast<std::uint16_t>(newest | kLzhWindowSize);
        q = parent_[q];
    }
    if (q < kLzhWindowSize) {
        if (u >= position_)
            u -= kLzhWindowSize;
        if (u > newest)
            newest = u;
        recent_[q] = static_cast<std::uint16_t>(newest | kLzhWindowSize | kPercolate);
    }
}

void LzhMatchFinder::DeleteNode()
{
    // This slot was never filled, or its leaf was replaced after a full-length match.
    if (parent_[position_] == kNil)
        return;
    int r = previous_[position_];
    int s = next_[position_];
    next_[r] = static_cast<std::uint16_t>(s);
    previous_[s] = static_cast<std::uint16_t>(r);
    r = parent_[position_];
    parent_[position_] = kNil;
    // Roots stay even when empty. An internal node stays while two or more children are left.
    if (r >= kLzhWindowSize || --childCount_[r] > 1)
        return;
    CarryPositionUpwards(r);
    // r has one child left: it takes r's place.
    int t = recent_[r] & ~kPercolate;
    if (t >= position_)
        t -= kLzhWindowSize;
    // The byte just past the shared prefix, taken at r's recent position, is the key of the
    // remaining child.
    s = FindChild(r, text_[t + depth_[r]]);
    t = previous_[s];
    int u = next_[s];
    next_[t] = static_cast<std::uint16_t>(u);
    previous_[u] = static_cast<std::uint16_t>(t);
    // Read only after s is unlinked, since r and s can be neighbours in the same chain.
    t = previous_[r];
    next_[t] = static_cast<std::uint16_t>(s);
    previous_[s] = static_cast<std::uint16_t>(t);
    t = next_[r];
    previous_[t] = static_cast<std::uint16_t>(s);
    next_[s] = static_cast<std::uint16_t>(t);
    parent_[s] = parent_[r];
    parent_[r] = kNil;
    next_[r] = static_cast<std::uint16_t>(free_);
    free_ = r;
}
