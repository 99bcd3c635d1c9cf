// CPolygonPickRegion: a region of closed rings drawn vertex by vertex (BeginRing, AddVertex,
// CloseRing), its inside decided by the non-zero winding rule over all rings through an edge
// R-tree. CEllipsePickRegion holds an ellipse as one such ring. Neither has a vertex or ring limit.
#pragma once

#include "graphics/edge_rtree.h"
#include "graphics/pick_region.h"

#include <vector>

class CPolygonPickRegion : public CPickRegion {
public:
    CPolygonPickRegion();

    void BeginRing();
    // From a ring's second point on, the edge from the previous point goes into the tree.
    void AddVertex(FloatPoint p);
    // Appends the ring's first point again, with its closing edge.
    void CloseRing();

    bool TestPoint(FloatPoint p) const override;
    bool TestSegment(FloatPoint a, FloatPoint b) const override;
    bool TestPolyline(std::span<const FloatPoint> points) const override;
    bool TestPolygon(std::span<const FloatPoint> ring, bool pickInside) const override;
    bool TestPolygonSet(
        std::span<const FloatPoint> points, std::span<const int> counts, bool pickInside) const override;
    bool TestRectangle(const FloatRect& r) const override;
    bool TestEllipse(const FloatRect& box) const override;
    // The box of the edges; zeros before the first edge.
    void GetBoundingBox(FloatRect& out) const override;
    void DrawFeedback(CGraphicsDevice& device) const override;

    const std::vector<FloatPoint>& GetVertices() const { return vertices_; }
    const std::vector<int>& GetRingCounts() const { return ringCounts_; }
    bool IsRingOpen() const { return ringOpen_; }
    const CEdgeRTree& GetTree() const { return tree_; }

private:
    bool SegmentMeets(FloatPoint a, FloatPoint b) const;
    bool PolylineMeets(std::span<const FloatPoint> points) const;
    // The region's first vertex, the probe for "the region lies inside the geometry".
    bool FirstVertex(FloatPoint& out) const;

    std::vector<FloatPoint> vertices_;
    std::vector<int> ringCounts_;
    bool ringOpen_ = false;
    size_t ringStart_ = 0;
    CEdgeRTree tree_;
};

class CEllipsePickRegion : public CPolygonPickRegion {
public:
    static constexpr int kSegments = 120;

    // The ellipse inscribed in the box as a ring of 120 segments, clipped to clip when given.
    explicit CEllipsePickRegion(const FloatRect& box, const FloatRect* clip = nullptr);

    void DrawFeedback(CGraphicsDevice& device) const override;
    const FloatRect& GetEllipseBox() const { return box_; }

private:
    FloatRect box_;
};
