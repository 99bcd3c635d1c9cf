/*
 * Answers point, segment and ellipse queries over polygon edges, skipping subtrees whose boxes
 * miss the query. Insert goes down child by child towards the least box growth. A full node splits
 * in two, and the new sibling is handed up until a node has room or the root itself splits. Nodes
 * live in one vector and refer to each other by index, while edges are read from the caller's
 * vertex vector, which must outlive the tree and keep the inserted edges unchanged.
 */
#include "graphics/edge_rtree.h"

#include "graphics/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A width or height of 0 counts as the smallest normal float, so that flat boxes still compare.
double Area(const FloatRect& r)
{
    const double tiny = std::ldexp(1.0, -126);
    double w = double(r.x1) - r.x0, h = double(r.y1) - r.y0;
    return (w == 0 ? tiny : w) * (h == 0 ? tiny : h);
}

// The ten ways of putting two of five entries into one group, in the order that breaks ties.
constexpr int kPairs[10][2]
    = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};

} // namespace

CEdgeRTree::CEdgeRTree(const std::vector<FloatPoint>& vertices)
    : vertices_(&vertices)
{
    root_ = NewNode(true);
}

int CEdgeRTree::NewNode(bool leaf)
{
    Node n;
    n.leaf = leaf;
    // This may move the vector's storage, so callers take their Node references only after the
    // call.
    nodes_.push_back(n);
    return int(nodes_.size() - 1);
}

FloatRect CEdgeRTree::EdgeBox(int edge) const
{
    const FloatPoint a = (*vertices_)[size_t(edge)], b = (*vertices_)[size_t(edge) + 1];
    return FloatRect {a.x, a.y, b.x, b.y}.Normalised();
}

FloatRect CEdgeRTree::EntryBox(const Node& node, int slot) const
{
    int v = node.entries[size_t(slot)];
    return node.leaf ? EdgeBox(v) : nodes_[size_t(v)].box;
}

bool CEdgeRTree::GetRootBox(FloatRect& out) const
{
    if (edgeCount_ == 0)
        return false;
    out = nodes_[size_t(root_)].box;
    return true;
}

void CEdgeRTree::Insert(int edge)
{
    // Edge i needs vertex i + 1: with 4 vertices the last valid edge is 2. Other indexes are
    // ignored and not counted.
    if (edge < 0 || size_t(edge) + 1 >= vertices_->size())
        return;
    const Entry e {edge, EdgeBox(edge)};
    const bool first = edgeCount_ == 0;
    ++edgeCount_;
    if (first) {
        nodes_[size_t(root_)].entries[0] = edge;
        // The box is set outright, since a union with the node's initial all-zero box would
        // stretch it to the origin.
        nodes_[size_t(root_)].box = e.box;
    } else {
        int sibling = InsertBelow(root_, e, height_);
        // A sibling coming back means the root split. Both halves go under a new root, so the
        // leaves all stay height_ steps below it.
        if (sibling >= 0) {
            int newRoot = NewNode(false);
            Node& r = nodes_[size_t(newRoot)];
            r.entries[0] = root_;
            r.entries[1] = sibling;
            r.box = UnionRect(nodes_[size_t(root_)].box, nodes_[size_t(sibling)].box);
            root_ = newRoot;
            ++height_;
        }
    }
    const FloatRect& box = nodes_[size_t(root_)].box;
    rootCentreX_ = (double(box.x0) + box.x1) / 2;
}

int CEdgeRTree::InsertBelow(int node, const Entry& edge, int level)
{
    if (level == 0)
        return Place(node, edge);
    nodes_[size_t(node)].box = UnionRect(nodes_[size_t(node)].box, edge.box);
    int child = ChooseChild(nodes_[size_t(node)], edge.box);
    int sibling = InsertBelow(child, edge, level - 1);
    if (sibling < 0)
        return -1;
    return Place(node, {sibling, nodes_[size_t(sibling)].box});
}

int CEdgeRTree::ChooseChild(const Node& node, const FloatRect& box) const
{
    int best = -1;
    double bestGrowth = 0, bestArea = 0;
    for (int slot = 0; slot < kFanout; ++slot) {
        int c = node.entries[size_t(slot)];
        if (c < 0)
            continue;
        const FloatRect& cb = nodes_[size_t(c)].box;
        double area = Area(cb), growth = Area(UnionRect(cb, box)) - area;
        // Equal growth goes to the smaller child: of areas 4 and 10 that would both grow by 2, the
        // 4 is chosen.
        if (best < 0 || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
            best = c;
            bestGrowth = growth;
            bestArea = area;
        }
    }
    return best;
}

int CEdgeRTree::Place(int node, const Entry& entry)
{
    {
        Node& n = nodes_[size_t(node)];
        for (int slot = 0; slot < kFanout; ++slot) {
            if (n.entries[size_t(slot)] < 0) {
                n.entries[size_t(slot)] = entry.value;
                n.box = UnionRect(n.box, entry.box);
                return -1;
            }
        }
    }
    // Full: of the ten two-and-three divisions of the five entries, the smallest sum of areas.
    Entry five[5];
    for (int slot = 0; slot < kFanout; ++slot)
        five[slot] = {nodes_[size_t(node)].entries[size_t(slot)], EntryBox(nodes_[size_t(node)], slot)};
    five[4] = entry;
    int bestPair = 0;
    double bestSum = std::numeric_limits<double>::infinity();
    for (int p = 0; p < 10; ++p) {
        FloatRect two = UnionRect(five[kPairs[p][0]].box, five[kPairs[p][1]].box);
        FloatRect three {};
        bool any = false;
        for (int k = 0; k < 5; ++k) {
            if (k == kPairs[p][0] || k == kPairs[p][1])
                continue;
            three = any ? UnionRect(three, five[k].box) : five[k].box;
            any = true;
        }
        double sum = Area(two) + Area(three);
        // Strictly less, so of equal sums the earlier pair stays, and pair 0 stands if no sum is
        // finite.
        if (sum < bestSum) {
            bestSum = sum;
            bestPair = p;
        }
    }
    const bool leaf = nodes_[size_t(node)].leaf;
    int sibling = NewNode(leaf);
    Node& kept = nodes_[size_t(node)];
    Node& split = nodes_[size_t(sibling)];
    // The chosen pair stays in this node and the other three go to the sibling, so both have a
    // free slot again.
    kept.entries = {-1, -1, -1, -1};
    int keptSlot = 0, splitSlot = 0;
    for (int k = 0; k < 5; ++k) {
        if (k == kPairs[bestPair][0] || k == kPairs[bestPair][1])
            kept.entries[size_t(keptSlot++)] = five[k].value;
        else
            split.entries[size_t(splitSlot++)] = five[k].value;
    }
    RecomputeBox(node);
    RecomputeBox(sibling);
    return sibling;
}

void CEdgeRTree::RecomputeBox(int node)
{
    Node& n = nodes_[size_t(node)];
    bool any = false;
    for (int slot = 0; slot < kFanout; ++slot) {
        if (n.entries[size_t(slot)] < 0)
            continue;
        FloatRect b = EntryBox(n, slot);
        // Starting from the first entry rather than the old box lets the box shrink after a split.
        n.box = any ? UnionRect(n.box, b) : b;
        any = true;
    }
}

template <typename Visit> bool CEdgeRTree::AnyEdge(int node, const FloatRect& query, Visit&& visit) const
{
    const Node& n = nodes_[size_t(node)];
    if (!n.box.Meets(query))
        return false;
    for (int slot = 0; slot < kFanout; ++slot) {
        int v = n.entries[size_t(slot)];
        if (v < 0)
            continue;
        // Edges of a leaf are visited without a check of their own boxes, so the visitor must
        // decide exactly. A true from it ends the whole search.
        if (n.leaf ? visit(v) : AnyEdge(v, query, visit))
            return true;
    }
    return false;
}

bool CEdgeRTree::ContainsPoint(FloatPoint p) const
{
    if (edgeCount_ == 0)
        return false;
    const FloatRect& root = nodes_[size_t(root_)].box;
    // A point to the right of the root box is let through: its ray then runs backwards from p.x to
    // a smaller x1, meets no box and leaves the winding at 0.
    if (p.y < root.y0 || p.y > root.y1 || p.x < root.x0)
        return false;
    const bool leftward = p.x <= rootCentreX_;
    // Every node the ray can cross: its box spans the ray's y and reaches the ray's side.
    const FloatRect ray = leftward ? FloatRect {root.x0, p.y, p.x, p.y} : FloatRect {p.x, p.y, root.x1, p.y};
    int winding = 0;
    AnyEdge(root_, ray, [&](int edge) {
        const FloatPoint a = (*vertices_)[size_t(edge)], b = (*vertices_)[size_t(edge) + 1];
        // The lower end is left out and the upper end counts, so a vertex shared by two rising
        // edges counts once: at y 5, an edge from 0 to 5 counts and one from 5 to 9 does not.
        // Level edges never count.
        if (!(std::min(a.y, b.y) < p.y && p.y <= std::max(a.y, b.y)))
            return false;
        const int side = PointSideOfSegment(a, b, p);
        const bool upward = a.y < b.y;
        // An upward edge on the left of p has p on its right (side 1); on the right, side -1.
        const int away = leftward == upward ? -1 : 1;
        // Drops edges on the side the ray does not go to, which turn up because whole leaves are
        // visited.
        if (side != away)
            winding += upward ? 1 : -1;
        // False keeps the search going, as the winding needs every crossing.
        return false;
    });
    return winding != 0;
}

bool CEdgeRTree::IntersectsSegment(FloatPoint a, FloatPoint b) const
{
    if (edgeCount_ == 0)
        return false;
    const FloatRect query = FloatRect {a.x, a.y, b.x, b.y}.Normalised();
    return AnyEdge(root_, query, [&](int edge) {
        return SegmentsIntersect((*vertices_)[size_t(edge)], (*vertices_)[size_t(edge) + 1], a, b);
    });
}

bool CEdgeRTree::IntersectsEllipse(const FloatRect& box) const
{
    if (edgeCount_ == 0)
        return false;
    const FloatRect query = box.Normalised();
    return AnyEdge(root_, query, [&](int edge) {
        return SegmentMeetsEllipse(query, (*vertices_)[size_t(edge)], (*vertices_)[size_t(edge) + 1]);
    });
}
