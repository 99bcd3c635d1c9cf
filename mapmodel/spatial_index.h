// CSpatialIndex: an R-tree over closed quadrilaterals (placed labels and the space symbols
// reserve) that tells whether a new shape overlaps any shape of another owner placed so far,
// and over the boxes of a layer's objects for its hit tests (layer_object_index.h). Nodes hold
// at most four children; nodes and entries come from blocks of 256 and are released only all
// at once.
#pragma once

#include "graphics/float_point.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

class CGraphicObject;

// One indexed shape: its owner (not owned; none allowed), its box, and its four corners with the
// first repeated (a closed ring).
struct CSpatialIndexEntry {
    const CGraphicObject* owner = nullptr;
    FloatRect box;
    std::array<FloatPoint, 5> corners;
    // The inserter's own number for the shape (a layer index: the object's place in the layer).
    std::int32_t place = 0;
};

using LabelQuad = std::span<const FloatPoint, 4>;

// Corners (x0, y0), (x1, y0), (x1, y1), (x0, y1); the box is the rectangle normalised.
void LabelQuadFromRect(CSpatialIndexEntry& entry, const FloatRect& rect, const CGraphicObject* owner);
// The four points in their order, the first repeated; the box from their extremes.
void LabelQuadFromPoints(CSpatialIndexEntry& entry, LabelQuad points, const CGraphicObject* owner);
// Whether two shapes overlap: never for shapes of the same owner; shapes that touch overlap.
bool LabelQuadsOverlap(const CSpatialIndexEntry& a, const CSpatialIndexEntry& b);

class CSpatialIndex {
public:
    static constexpr int kFanout = 4;
    static constexpr int kBlockSize = 256;

    CSpatialIndex();
    ~CSpatialIndex();
    CSpatialIndex(const CSpatialIndex&) = delete;
    CSpatialIndex& operator=(const CSpatialIndex&) = delete;

    // Empties the index and keeps its blocks for reuse.
    void Reset();
    // Releases every block.
    void FreeAll();
    // FreeAll, then Reset.
    void Clear();

    // A shape whose coordinates are not all finite cannot be compared with anything: it is not
    // inserted, and as a query it counts as overlapping (so no label is placed with it).
    // Returns whether the shape was inserted.
    bool InsertShape(const FloatRect& rect, const CGraphicObject* owner, std::int32_t place = 0);
    // Fills an empty index with many rectangles at once: sorted into tiles (by the centres' x,
    // then in each vertical slice by y) and packed four to a node, level by level, in a fraction
    // of the time of inserting them one by one. Later shapes are inserted as usual. The same
    // rectangles that InsertShape refuses are left out; returns how many entered.
    struct Shape {
        FloatRect rect;
        const CGraphicObject* owner = nullptr;
        std::int32_t place = 0;
    };
    std::int32_t LoadShapes(std::span<const Shape> shapes);
    void InsertObject(LabelQuad points, const CGraphicObject* owner);
    bool Overlaps(LabelQuad points, const CGraphicObject* owner) const;
    // Calls visit(entry) for every entry whose box meets the rectangle (touching counts), in the
    // tree's order. The rectangle must be finite and normalised.
    template <class Visit> void ForEachMeeting(const FloatRect& rect, Visit&& visit) const
    {
        if (entryCount_ > 0 && rect.Meets(root_->box))
            VisitMeeting(*root_, 0, rect, visit);
    }

    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetEntryCount() const { return entryCount_; }
    std::size_t GetNodeBlockCount() const { return nodeBlocks_.blocksInUse; }
    std::size_t GetEntryBlockCount() const { return entryBlocks_.blocksInUse; }

    // The tree's shape, for checks: every node with its depth (0 for the root), its box and the
    // boxes of its children in slot order; empty slots after a filled one are reported as a gap.
    struct NodeView {
        int depth = 0;
        FloatRect box;
        std::vector<FloatRect> children;
        bool hasGap = false;
    };
    std::vector<NodeView> DescribeNodes() const;

private:
    struct Node {
        FloatRect box;
        // Above the leaf level the children are nodes, at it entries.
        std::array<Node*, kFanout> nodes {};
        std::array<CSpatialIndexEntry*, kFanout> entries {};
    };
    template <class T> static std::array<T*, kFanout>& SlotsOf(Node& node)
    {
        if constexpr (std::is_same_v<T, Node>)
            return node.nodes;
        else
            return node.entries;
    }
    template <class T> struct Pool {
        std::vector<std::unique_ptr<std::array<T, kBlockSize>>> blocks;
        std::size_t blocksInUse = 0;
        int usedInLast = kBlockSize;
        T* Allocate();
    };

    void Insert(CSpatialIndexEntry* entry);
    Node* InsertBelow(Node* node, CSpatialIndexEntry* entry, int depth);
    Node* ChooseSubtree(const Node& node, const FloatRect& box) const;
    Node* SplitLeafNode(Node* node, CSpatialIndexEntry* entry);
    Node* SplitInnerNode(Node* node, Node* child);
    template <class T> Node* SplitChildren(Node* node, std::array<T*, kFanout>& slots, T* extra);
    bool OverlapsInNode(const Node& node, int depth, const CSpatialIndexEntry& query) const;
    template <class Visit>
    void VisitMeeting(const Node& node, int depth, const FloatRect& rect, Visit& visit) const
    {
        if (depth == height_) {
            for (const CSpatialIndexEntry* entry : node.entries)
                if (entry && rect.Meets(entry->box))
                    visit(*entry);
            return;
        }
        for (const Node* child : node.nodes) {
            if (!child || !rect.Meets(child->box))
                continue;
            if (rect.Holds(child->box))
                VisitAll(*child, depth + 1, visit);
            else
                VisitMeeting(*child, depth + 1, rect, visit);
        }
    }
    template <class Visit> void VisitAll(const Node& node, int depth, Visit& visit) const
    {
        if (depth == height_) {
            for (const CSpatialIndexEntry* entry : node.entries)
                if (entry)
                    visit(*entry);
            return;
        }
        for (const Node* child : node.nodes)
            if (child)
                VisitAll(*child, depth + 1, visit);
    }
    Node* AllocateNode();
    CSpatialIndexEntry* AllocateEntry();
    template <class T> std::vector<Node*> PackLevel(std::vector<T*>& items);
    void Describe(const Node& node, int depth, std::vector<NodeView>& out) const;

    std::int32_t height_ = 0;
    Node* root_ = nullptr;
    Pool<Node> nodeBlocks_;
    Pool<CSpatialIndexEntry> entryBlocks_;
    std::int32_t entryCount_ = 0;
};

// The two-and-three split of five boxes: the first of the ten partitions, in a fixed order, with
// the least sum of the two unions' areas. Returns the indexes of the pair.
std::array<int, 2> ChooseSplitPair(const std::array<FloatRect, 5>& boxes);
// Width times height in double; a side of exactly 0 counts as 2^-126, so that flat boxes still
// have comparable areas.
double IndexBoxArea(const FloatRect& box);
