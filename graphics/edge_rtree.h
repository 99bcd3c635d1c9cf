// CEdgeRTree: an R-tree over the edges of a polygon pick region (edge i joins vertices i and
// i + 1), with four entries per node and the exhaustive two-and-three split of five entries. It
// keeps point, segment and ellipse tests fast for regions of many vertices.
#pragma once

#include "graphics/float_point.h"

#include <array>
#include <vector>

class CEdgeRTree {
public:
    // The vertices are not owned and may grow between insertions.
    explicit CEdgeRTree(const std::vector<FloatPoint>& vertices);

    void Insert(int edge);
    // Non-zero winding over all edges along a horizontal ray towards the nearer root border.
    bool ContainsPoint(FloatPoint p) const;
    bool IntersectsSegment(FloatPoint a, FloatPoint b) const;
    // Does any edge meet the ellipse inscribed in the box.
    bool IntersectsEllipse(const FloatRect& box) const;

    int GetEdgeCount() const { return edgeCount_; }
    int GetHeight() const { return height_; }
    // False before the first edge.
    bool GetRootBox(FloatRect& out) const;

private:
    static constexpr int kFanout = 4;
    struct Node {
        FloatRect box {};
        bool leaf = true;
        // Child node indexes in internal nodes, edge indexes in leaves; -1 is empty.
        std::array<int, kFanout> entries {-1, -1, -1, -1};
    };
    struct Entry {
        int value;
        FloatRect box;
    };

    FloatRect EdgeBox(int edge) const;
    FloatRect EntryBox(const Node& node, int slot) const;
    int NewNode(bool leaf);
    // Inserts below node; returns the index of a node split off from it, or -1.
    int InsertBelow(int node, const Entry& edge, int level);
    int ChooseChild(const Node& node, const FloatRect& box) const;
    // Places entry into node or splits node; returns the new sibling or -1.
    int Place(int node, const Entry& entry);
    void RecomputeBox(int node);

    template <typename Visit> bool AnyEdge(int node, const FloatRect& query, Visit&& visit) const;

    const std::vector<FloatPoint>* vertices_;
    std::vector<Node> nodes_;
    int root_ = 0;
    int height_ = 0;
    int edgeCount_ = 0;
    double rootCentreX_ = 0;
};
