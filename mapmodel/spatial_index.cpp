/*
 * Builds and searches a tree of bounding boxes whose leaves hold quadrilaterals. Shapes enter one
 * at a time, by a descent that splits full nodes on its way back up, or as a batch that is sorted
 * and packed from the leaves upwards. Both ways leave the leaves at depth height_, the filled
 * slots of a node in front, and each filled node's box as the union of its children's. Searches
 * rely on this to stop at the first empty slot and to pass over subtrees whose box misses the
 * query. Nodes and entries live in two pools, and after FreeAll a Reset must come before further
 * use.
 */
#include "mapmodel/spatial_index.h"

#include "graphics/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The smallest normal single-precision value, 2^-126.
constexpr double kFlatSide = std::numeric_limits<float>::min();

// The ten ways of taking a pair out of five items, in the order they are tried.
constexpr std::array<std::array<int, 2>, 10> kSplitPairs = {{
    {0, 1},
    {0, 2},
    {0, 3},
    {0, 4},
    {1, 2},
    {1, 3},
    {1, 4},
    {2, 3},
    {2, 4},
    {3, 4},
}};

double Side(float low, float high)
{
    // Widening before the subtraction keeps two large floats of opposite sign from overflowing to
    // infinity.
    double side = static_cast<double>(high) - static_cast<double>(low);
    return side == 0 ? kFlatSide : side;
}

// Closed intervals: boxes that touch meet.
bool BoxesMeet(const FloatRect& a, const FloatRect& b)
{
    // Looks for a gap on either axis and negates the answer. The x ranges 0..2 and 2..5 leave no
    // gap, as 2 > 2 is false.
    return !(a.x0 > b.x1 || b.x0 > a.x1 || a.y0 > b.y1 || b.y0 > a.y1);
}

bool IsFiniteQuad(const CSpatialIndexEntry& entry)
{
    // The corners are enough, since the box is made from the same coordinates.
    return std::all_of(entry.corners.begin(), entry.corners.end(), [](FloatPoint p) { return IsFinite(p); });
}

// How many slots are filled, from the first.
template <class T> int FilledSlots(const std::array<T*, CSpatialIndex::kFanout>& slots)
{
    int count = 0;
    // The bound is tested before the slot is read, so a full node stops at 4. The count is right
    // only while no empty slot comes before a filled one.
    while (count < CSpatialIndex::kFanout && slots[static_cast<std::size_t>(count)])
        ++count;
    return count;
}

} // namespace

double IndexBoxArea(const FloatRect& box)
{
    // Boxes of 0 by 5 and 0 by 2 get 5 and 2 times 2^-126 and so still rank by length. A point
    // gets 2^-252, which a double can hold but a float would turn into 0.
    return Side(box.x0, box.x1) * Side(box.y0, box.y1);
}

std::array<int, 2> ChooseSplitPair(const std::array<FloatRect, 5>& boxes)
{
    std::array<int, 2> best = kSplitPairs[0];
    double bestCost = std::numeric_limits<double>::infinity();
    bool first = true;
    for (const auto& pair : kSplitPairs) {
        FloatRect pairBox
            = UnionRect(boxes[static_cast<std::size_t>(pair[0])], boxes[static_cast<std::size_t>(pair[1])]);
        FloatRect tripleBox {};
        bool tripleStarted = false;
        for (int i = 0; i < 5; ++i) {
            if (i == pair[0] || i == pair[1])
                continue;
            const FloatRect& box = boxes[static_cast<std::size_t>(i)];
            // The first member replaces the initial tripleBox; joining it in would stretch the
            // union towards a box that is none of the five.
            tripleBox = tripleStarted ? UnionRect(tripleBox, box) : box;
            tripleStarted = true;
        }
        double cost = IndexBoxArea(pairBox) + IndexBoxArea(tripleBox);
        // The strict comparison keeps the earlier pair when costs are equal. For unit squares
        // starting at x = 0, 1, 10, 11 and 12 the pair {0, 1} costs 2 + 3 = 5, while {3, 4} costs
        // 2 + 11 = 13.
        if (first || cost < bestCost) {
            best = pair;
            bestCost = cost;
            first = false;
        }
    }
    return best;
}

void LabelQuadFromRect(CSpatialIndexEntry& entry, const FloatRect& rect, const CGraphicObject* owner)
{
    entry.owner = owner;
    // The box tests need x0 <= x1 and y0 <= y1: an x range left as 5..2 would seem to miss 3..4.
    // The corners keep the given order, as the ring may run either way round.
    entry.box = rect.Normalised();
    entry.corners = {FloatPoint {rect.x0, rect.y0}, FloatPoint {rect.x1, rect.y0},
        FloatPoint {rect.x1, rect.y1}, FloatPoint {rect.x0, rect.y1}, FloatPoint {rect.x0, rect.y0}};
}

void LabelQuadFromPoints(CSpatialIndexEntry& entry, LabelQuad points, const CGraphicObject* owner)
{
    entry.owner = owner;
    // Starts as a point at the first corner, so that the union holds nothing but the four points.
    FloatRect box {points[0].x, points[0].y, points[0].x, points[0].y};
    for (std::size_t i = 0; i < 4; ++i) {
        entry.corners[i] = points[i];
        box = UnionRect(box, FloatRect {points[i].x, points[i].y, points[i].x, points[i].y});
    }
    entry.corners[4] = points[0];
    entry.box = box;
}

bool LabelQuadsOverlap(const CSpatialIndexEntry& a, const CSpatialIndexEntry& b)
{
    // Shapes without an owner are not taken for one another's kin: two null owners go on to the
    // geometric tests.
    if (a.owner && a.owner == b.owner)
        return false;
    if (!BoxesMeet(a.box, b.box))
        return false;
    // One corner of each is enough. If no edges cross, one shape lies wholly inside or wholly
    // outside the other, and crossings are found by the edge loop below.
    if (PointInRing(a.corners, b.corners[0], false) || PointInRing(b.corners, a.corners[0], false))
        return true;
    // Compares the 16 pairs of edges. Index i + 1 reaches the repeated first corner, which closes
    // the ring without wrapping the index.
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            if (SegmentsIntersect(a.corners[i], a.corners[i + 1], b.corners[j], b.corners[j + 1]))
                return true;
    return false;
}

template <class T> T* CSpatialIndex::Pool<T>::Allocate()
{
    // usedInLast equals kBlockSize both when the current block is full and when none is in use
    // yet. Blocks kept by Reset are taken up again in order before a new one is made.
    if (usedInLast == kBlockSize) {
        if (blocksInUse == blocks.size())
            blocks.push_back(std::make_unique<std::array<T, kBlockSize>>());
        ++blocksInUse;
        usedInLast = 0;
    }
    // Growing the vector moves only the pointers to the blocks, so addresses handed out earlier
    // stay valid. A reused slot still has its old contents.
    return &(*blocks[blocksInUse - 1])[static_cast<std::size_t>(usedInLast++)];
}

CSpatialIndex::CSpatialIndex()
{
    Reset();
}

CSpatialIndex::~CSpatialIndex() = default;

void CSpatialIndex::Reset()
{
    nodeBlocks_.blocksInUse = 0;
    // Marking the block as full makes the next Allocate open block 0.
    nodeBlocks_.usedInLast = kBlockSize;
    entryBlocks_.blocksInUse = 0;
    entryBlocks_.usedInLast = kBlockSize;
    entryCount_ = 0;
    height_ = 0;
    // Comes after the pool counters are set back, so that the root takes slot 0 of the first
    // block. Insert and LoadShapes use root_ without a null check and depend on this node.
    root_ = AllocateNode();
}

void CSpatialIndex::FreeAll()
{
    nodeBlocks_.blocks.clear();
    entryBlocks_.blocks.clear();
    nodeBlocks_.blocksInUse = 0;
    entryBlocks_.blocksInUse = 0;
    root_ = nullptr;
}

void CSpatialIndex::Clear()
{
    FreeAll();
    Reset();
}

CSpatialIndex::Node* CSpatialIndex::AllocateNode()
{
    // Child pointers left from an earlier filling must be cleared, because any non-null slot
    // counts as filled.
    Node* node = nodeBlocks_.Allocate();
    *node = Node {};
    return node;
}

CSpatialIndexEntry* CSpatialIndex::AllocateEntry()
{
    // Not cleared here: the callers overwrite the whole entry at once.
    return entryBlocks_.Allocate();
}

bool CSpatialIndex::InsertShape(const FloatRect& rect, const CGraphicObject* owner, std::int32_t place)
{
    // Built on the stack first, so that a refused shape takes no slot from the pool.
    CSpatialIndexEntry shape;
    LabelQuadFromRect(shape, rect, owner);
    shape.place = place;
    if (!IsFiniteQuad(shape))
        return false;
    CSpatialIndexEntry* entry = AllocateEntry();
    *entry = shape;
    Insert(entry);
    return true;
}

std::int32_t CSpatialIndex::LoadShapes(std::span<const Shape> shapes)
{
    // Packing builds the tree anew beneath an empty root, so shapes for an index already in use go
    // in singly.
    if (entryCount_ > 0) {
        std::int32_t entered = 0;
        for (const Shape& shape : shapes)
            entered += InsertShape(shape.rect, shape.owner, shape.place);
        return entered;
    }
    std::vector<CSpatialIndexEntry*> entries;
    entries.reserve(shapes.size());
    for (const Shape& shape : shapes) {
        CSpatialIndexEntry entry;
        LabelQuadFromRect(entry, shape.rect, shape.owner);
        entry.place = shape.place;
        if (!IsFiniteQuad(entry))
            continue;
        entries.push_back(AllocateEntry());
        *entries.back() = entry;
    }
    // Set directly, because this path does not go through Insert, which counts otherwise.
    entryCount_ = std::int32_t(entries.size());
    // Up to four entries fit in the root itself, which stays a leaf at height 0. With no entries
    // the loop does nothing and the result is 0.
    if (entries.size() <= std::size_t(kFanout)) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            root_->entries[i] = entries[i];
            root_->box = i == 0 ? entries[i]->box : UnionRect(root_->box, entries[i]->box);
        }
        return entryCount_;
    }
    std::vector<Node*> level = PackLevel(entries);
    height_ = 1;
    // Each pass adds a level until the root can hold what is left. For example, 17 entries make 5
    // leaves, these make 2 nodes, and the height ends at 2.
    while (level.size() > std::size_t(kFanout)) {
        level = PackLevel(level);
        ++height_;
    }
    // The root, made at Reset, takes the last few nodes.
    for (std::size_t i = 0; i < level.size(); ++i) {
        root_->nodes[i] = level[i];
        root_->box = i == 0 ? level[i]->box : UnionRect(root_->box, level[i]->box);
    }
    return entryCount_;
}

namespace {

template <class T> const FloatRect& BoxOf(const T* item)
{
    return item->box;
}

template <class T> float CentreX(const T* item)
{
    // Halving before adding avoids overflow when both edges are near the largest float.
    return BoxOf(item).x0 / 2 + BoxOf(item).x1 / 2;
}

template <class T> float CentreY(const T* item)
{
    return BoxOf(item).y0 / 2 + BoxOf(item).y1 / 2;
}

} // namespace

// Sorts the items into vertical slices of whole nodes by their centres' x, each slice by y, and
// packs them in that order four to a node; where four would leave one over, the last two nodes
// take three and two, so that every node has at least its first two slots filled.
template <class T> std::vector<CSpatialIndex::Node*> CSpatialIndex::PackLevel(std::vector<T*>& items)
{
    const std::size_t count = items.size();
    const std::size_t nodes = (count + kFanout - 1) / kFanout;
    const auto slices = std::size_t(std::ceil(std::sqrt(double(nodes))));
    // A multiple of kFanout, so that runs of full nodes stay within their slice. With 100 items
    // there are 25 nodes, 5 slices and 20 items to a slice.
    const std::size_t perSlice = ((nodes + slices - 1) / slices) * kFanout;
    std::sort(items.begin(), items.end(), [](const T* a, const T* b) { return CentreX(a) < CentreX(b); });
    for (std::size_t start = 0; start < count; start += perSlice) {
        const auto end = items.begin() + std::ptrdiff_t(std::min(count, start + perSlice));
        std::sort(items.begin() + std::ptrdiff_t(start), end,
            [](const T* a, const T* b) { return CentreY(a) < CentreY(b); });
    }
    std::vector<Node*> packed;
    packed.reserve(nodes);
    for (std::size_t start = 0; start < count;) {
        std::size_t take = std::min<std::size_t>(kFanout, count - start);
        // Nine items are taken as 4, 3 and 2, not 4, 4 and 1. InsertBelow writes only to the third
        // or fourth slot, so a node with one child would get a gap that hides the new child from
        // searches. Callers pass more than kFanout items.
        if (count - start == kFanout + 1)
            take = 3;
        Node* node = AllocateNode();
        std::array<T*, kFanout>& slots = SlotsOf<T>(*node);
        for (std::size_t i = 0; i < take; ++i) {
            slots[i] = items[start + i];
            node->box = i == 0 ? BoxOf(items[start]) : UnionRect(node->box, BoxOf(items[start + i]));
        }
        packed.push_back(node);
        start += take;
    }
    return packed;
}

void CSpatialIndex::InsertObject(LabelQuad points, const CGraphicObject* owner)
{
    CSpatialIndexEntry shape;
    LabelQuadFromPoints(shape, points, owner);
    if (!IsFiniteQuad(shape))
        return;
    CSpatialIndexEntry* entry = AllocateEntry();
    *entry = shape;
    Insert(entry);
}

void CSpatialIndex::Insert(CSpatialIndexEntry* entry)
{
    ++entryCount_;
    if (height_ == 0) {
        int filled = FilledSlots(root_->entries);
        if (filled == kFanout) {
            Node* newRoot = AllocateNode();
            // Read before the split, which shrinks the old root's box to that of the pair it
            // keeps. A fifth entry thus gives a new root over leaves of two and three entries.
            newRoot->box = UnionRect(root_->box, entry->box);
            newRoot->nodes[0] = root_;
            newRoot->nodes[1] = SplitLeafNode(root_, entry);
            root_ = newRoot;
            height_ = 1;
        } else {
            root_->entries[static_cast<std::size_t>(filled)] = entry;
            // The first entry replaces the box, since that of an empty root bounds nothing.
            root_->box = filled == 0 ? entry->box : UnionRect(root_->box, entry->box);
        }
        return;
    }
    Node* child = ChooseSubtree(*root_, entry->box);
    // A returned sibling is a node split off from the child that still needs a parent; null means
    // the entry was absorbed below.
    if (Node* sibling = InsertBelow(child, entry, 1)) {
        int filled = FilledSlots(root_->nodes);
        if (filled == kFanout) {
            Node* newRoot = AllocateNode();
            // Also copied before the split changes it; the new entry's box is added at the end.
            newRoot->box = root_->box;
            newRoot->nodes[0] = root_;
            newRoot->nodes[1] = SplitInnerNode(root_, sibling);
            root_ = newRoot;
            ++height_;
        } else {
            root_->nodes[static_cast<std::size_t>(filled)] = sibling;
        }
    }
    root_->box = UnionRect(root_->box, entry->box);
}

// Nodes below the root always have their first two slots filled, since they arise from splits:
// a new child goes into the third slot or, when that is taken, the fourth.
CSpatialIndex::Node* CSpatialIndex::InsertBelow(Node* node, CSpatialIndexEntry* entry, int depth)
{
    if (depth == height_) {
        // The box needs no update on this path, because the split works it out again from the five
        // items, the new entry included.
        if (FilledSlots(node->entries) == kFanout)
            return SplitLeafNode(node, entry);
        node->box = UnionRect(node->box, entry->box);
        node->entries[node->entries[2] ? 3 : 2] = entry;
        return nullptr;
    }
    Node* child = ChooseSubtree(*node, entry->box);
    if (Node* sibling = InsertBelow(child, entry, depth + 1)) {
        if (FilledSlots(node->nodes) == kFanout)
            return SplitInnerNode(node, sibling);
        node->nodes[node->nodes[2] ? 3 : 2] = sibling;
    }
    // Adding the entry's box is enough even after a child has split, as a split only shares out
    // the same items.
    node->box = UnionRect(node->box, entry->box);
    return nullptr;
}

CSpatialIndex::Node* CSpatialIndex::ChooseSubtree(const Node& node, const FloatRect& box) const
{
    Node* best = node.nodes[0];
    double bestGrowth = 0;
    double bestArea = 0;
    for (Node* child : node.nodes) {
        if (!child)
            break;
        double area = IndexBoxArea(child->box);
        double growth = IndexBoxArea(UnionRect(child->box, box)) - area;
        // The first child is taken unconditionally, so the zero starting values are never
        // compared. If a 10 by 10 and a 4 by 4 child both hold the new box, both grow by 0 and the
        // smaller area wins.
        if (child == node.nodes[0] || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
            best = child;
            bestGrowth = growth;
            bestArea = area;
        }
    }
    return best;
}

CSpatialIndex::Node* CSpatialIndex::SplitLeafNode(Node* node, CSpatialIndexEntry* entry)
{
    return SplitChildren(node, node->entries, entry);
}

CSpatialIndex::Node* CSpatialIndex::SplitInnerNode(Node* node, Node* child)
{
    return SplitChildren(node, node->nodes, child);
}

// The full node keeps the pair, a new node takes the triple; each box becomes its children's union.
template <class T>
CSpatialIndex::Node* CSpatialIndex::SplitChildren(Node* node, std::array<T*, kFanout>& slots, T* extra)
{
    // Copied out first, because slots is the node's own array and is emptied below.
    std::array<T*, 5> items = {slots[0], slots[1], slots[2], slots[3], extra};
    std::array<FloatRect, 5> boxes;
    for (std::size_t i = 0; i < items.size(); ++i)
        boxes[i] = items[i]->box;
    std::array<int, 2> pair = ChooseSplitPair(boxes);

    Node* sibling = AllocateNode();
    std::array<T*, kFanout>& siblingSlots = SlotsOf<T>(*sibling);
    slots = {};
    int kept = 0;
    int moved = 0;
    for (int i = 0; i < 5; ++i) {
        const FloatRect& box = boxes[static_cast<std::size_t>(i)];
        if (i == pair[0] || i == pair[1]) {
            // The first kept box replaces the old one; a union with the old box could never shrink
            // it.
            node->box = kept == 0 ? box : UnionRect(node->box, box);
            slots[static_cast<std::size_t>(kept++)] = items[static_cast<std::size_t>(i)];
        } else {
            sibling->box = moved == 0 ? box : UnionRect(sibling->box, box);
            siblingSlots[static_cast<std::size_t>(moved++)] = items[static_cast<std::size_t>(i)];
        }
    }
    return sibling;
}

bool CSpatialIndex::Overlaps(LabelQuad points, const CGraphicObject* owner) const
{
    CSpatialIndexEntry query;
    LabelQuadFromPoints(query, points, owner);
    if (!IsFiniteQuad(query))
        return true;
    // The count is tested first, since the root's box has no meaning while the index is empty.
    if (entryCount_ == 0 || !BoxesMeet(query.box, root_->box))
        return false;
    return OverlapsInNode(*root_, 0, query);
}

bool CSpatialIndex::OverlapsInNode(const Node& node, int depth, const CSpatialIndexEntry& query) const
{
    if (depth == height_) {
        for (const CSpatialIndexEntry* entry : node.entries) {
            if (!entry)
                break;
            if (LabelQuadsOverlap(*entry, query))
                return true;
        }
        return false;
    }
    for (const Node* child : node.nodes) {
        if (!child)
            break;
        // Sibling boxes may overlap, so a miss in one child does not end the search in the others.
        if (BoxesMeet(child->box, query.box) && OverlapsInNode(*child, depth + 1, query))
            return true;
    }
    return false;
}

std::vector<CSpatialIndex::NodeView> CSpatialIndex::DescribeNodes() const
{
    std::vector<NodeView> out;
    if (entryCount_ > 0)
        Describe(*root_, 0, out);
    return out;
}

void CSpatialIndex::Describe(const Node& node, int depth, std::vector<NodeView>& out) const
{
    NodeView view;
    view.depth = depth;
    view.box = node.box;
    bool leaf = depth == height_;
    bool emptySeen = false;
    for (int i = 0; i < kFanout; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        bool filled = leaf ? node.entries[slot] != nullptr : node.nodes[slot] != nullptr;
        if (!filled) {
            emptySeen = true;
            continue;
        }
        // Slots filled, empty, filled report a gap; empty slots at the end do not. The loop
        // therefore runs through all the slots and does not stop at the first empty one.
        view.hasGap = view.hasGap || emptySeen;
        view.children.push_back(leaf ? node.entries[slot]->box : node.nodes[slot]->box);
    }
    out.push_back(view);
    if (!leaf)
        for (const Node* child : node.nodes)
            if (child)
                Describe(*child, depth + 1, out);
}
