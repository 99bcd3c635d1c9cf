/*
 * Builds a region edge by edge and answers hit tests against it. The vertices of all rings share
 * one array, and each edge enters the tree as the index of its first vertex, so vertices are only
 * appended. In centre-only mode a test asks whether the geometry's centre lies inside; otherwise
 * it looks for contact with the region, and for areas also probes with the region's first vertex.
 * A ring must be closed before its last edge takes part in the tests.
 */
#include "graphics/polygon_pick_region.h"

#include "graphics/clipping.h"
#include "graphics/graphics_device.h"
#include "graphics/plane_geometry.h"

CPolygonPickRegion::CPolygonPickRegion()
    : tree_(vertices_)
{
}

void CPolygonPickRegion::BeginRing()
{
    // Closing the earlier ring first puts its closing edge into the tree.
    if (ringOpen_)
        CloseRing();
    ringOpen_ = true;
    ringStart_ = vertices_.size();
    ringCounts_.push_back(0);
}

void CPolygonPickRegion::AddVertex(FloatPoint p)
{
    if (!ringOpen_)
        BeginRing();
    vertices_.push_back(p);
    ++ringCounts_.back();
    // Counting from ringStart_ keeps an edge from linking two rings. With ringStart_ 4, the vertex
    // at index 5 makes the size 6 and inserts edge 4.
    if (vertices_.size() - ringStart_ >= 2)
        tree_.Insert(int(vertices_.size() - 2));
}

void CPolygonPickRegion::CloseRing()
{
    if (!ringOpen_)
        return;
    // ringOpen_ must still be set here, or AddVertex would begin a new ring. Three vertices become
    // a count of 4 with three edges; an empty ring keeps count 0.
    if (vertices_.size() > ringStart_)
        AddVertex(vertices_[ringStart_]);
    ringOpen_ = false;
}

bool CPolygonPickRegion::FirstVertex(FloatPoint& out) const
{
    if (vertices_.empty())
        return false;
    out = vertices_[0];
    return true;
}

bool CPolygonPickRegion::TestPoint(FloatPoint p) const
{
    return tree_.ContainsPoint(p);
}

bool CPolygonPickRegion::SegmentMeets(FloatPoint a, FloatPoint b) const
{
    // Testing one end is enough: if only b is inside, the segment crosses an edge.
    return tree_.ContainsPoint(a) || tree_.IntersectsSegment(a, b);
}

bool CPolygonPickRegion::PolylineMeets(std::span<const FloatPoint> points) const
{
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (SegmentMeets(points[i], points[i + 1]))
            return true;
    return false;
}

bool CPolygonPickRegion::TestSegment(FloatPoint a, FloatPoint b) const
{
    if (IsCentreOnly())
        return tree_.ContainsPoint(SegmentCentre(a, b));
    return SegmentMeets(a, b);
}

bool CPolygonPickRegion::TestPolyline(std::span<const FloatPoint> points) const
{
    if (points.size() < 2)
        return false;
    if (IsCentreOnly())
        return tree_.ContainsPoint(PolylineCentre(points));
    return PolylineMeets(points);
}

bool CPolygonPickRegion::TestPolygon(std::span<const FloatPoint> ring, bool pickInside) const
{
    if (ring.empty())
        return false;
    if (IsCentreOnly())
        return tree_.ContainsPoint(PolygonCentre(ring));
    FloatPoint first;
    // The last test catches a region wholly inside the polygon, where no edges meet. pickInside
    // selects the fill rule there: non-zero when set, even-odd when clear.
    return PolylineMeets(ring) || (FirstVertex(first) && PointInRing(ring, first, pickInside));
}

bool CPolygonPickRegion::TestPolygonSet(
    std::span<const FloatPoint> points, std::span<const int> counts, bool pickInside) const
{
    if (counts.empty() || points.empty())
        return false;
    if (IsCentreOnly())
        return tree_.ContainsPoint(PolygonSetCentre(points, counts));
    if (tree_.ContainsPoint(points[0]))
        return true;
    bool meets = false;
    // ForEachRing cannot stop early, so once meets is set the later rings skip their test.
    ForEachRing(
        points, counts, [&](std::span<const FloatPoint> ring) { meets = meets || PolylineMeets(ring); });
    FloatPoint first;
    return meets || (FirstVertex(first) && PointInRings(points, counts, first, pickInside));
}

bool CPolygonPickRegion::TestRectangle(const FloatRect& r) const
{
    if (IsCentreOnly())
        return tree_.ContainsPoint(r.Centre());
    const FloatPoint ring[5] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}, {r.x0, r.y0}};
    return TestPolygon(ring, false);
}

bool CPolygonPickRegion::TestEllipse(const FloatRect& box) const
{
    const bool centreInside = tree_.ContainsPoint(box.Centre());
    if (IsCentreOnly() || centreInside)
        return centreInside;
    FloatPoint first;
    return tree_.IntersectsEllipse(box) || (FirstVertex(first) && PointInEllipse(box, first));
}

void CPolygonPickRegion::GetBoundingBox(FloatRect& out) const
{
    if (!tree_.GetRootBox(out))
        out = {};
}

void CPolygonPickRegion::DrawFeedback(CGraphicsDevice& device) const
{
    device.DrawPolygonSet(vertices_, ringCounts_, true);
}

CEllipsePickRegion::CEllipsePickRegion(const FloatRect& box, const FloatRect* clip)
    : box_(box)
{
    std::vector<FloatPoint> ring;
    if (!EllipseToPolyline(box, kSegments, ring))
        return;
    if (clip) {
        std::vector<FloatPoint> clipped;
        ClipPolygon(clip->Normalised(), ring, clipped);
        ring = std::move(clipped);
    } else {
        // CloseRing appends the first point again, so the repeated one goes: 121 points become 120
        // here and 121 once closed.
        ring.pop_back();
    }
    BeginRing();
    for (FloatPoint p : ring)
        AddVertex(p);
    CloseRing();
}

void CEllipsePickRegion::DrawFeedback(CGraphicsDevice& device) const
{
    device.DrawEllipse(box_, true);
}
