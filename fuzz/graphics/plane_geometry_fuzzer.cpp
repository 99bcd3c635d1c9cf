// Rings, label points, arcs and pick regions on arbitrary floats: nothing may crash, hang or read
// outside its arrays, whatever the values (NaN, infinities, huge) and ring counts.
#include "graphics/plane_geometry.h"
#include "graphics/polygon_pick_region.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Feeds one float array to the ring, arc and pick-region code, mostly ignoring the answers, since
// returning at all is the test. The first four floats make the box, the rest pair up as points,
// and the first bytes serve again as signed ring counts. The input's length picks the arc's
// segment count and closure and one polygon-test flag.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<float> v(size / 4);
    if (!v.empty())
        std::memcpy(v.data(), data, v.size() * 4);
    // Wraps around so short inputs still fill every argument: with three floats, at(3) is v[0].
    auto at = [&](size_t i) { return v.empty() ? 0.0f : v[i % v.size()]; };
    std::vector<FloatPoint> points;
    for (size_t i = 4; i + 1 < v.size(); i += 2)
        points.push_back({v[i], v[i + 1]});
    std::vector<int> counts;
    for (size_t i = 0; i < std::min<size_t>(size, 5); ++i)
        counts.push_back(int(int8_t(data[i])));
    const FloatRect box {at(0), at(1), at(2), at(3)};
    const FloatPoint p {at(1), at(2)};

    FloatPoint out;
    RingLabelPoint(points, out);
    LargestRingLabelPoint(points, counts, out);
    RingsAreaWithHoles(points, counts);
    PointInRings(points, counts, p, true);
    std::vector<FloatPoint> arc;
    // Segments run from 1 to 200, so 202 leaves room for the end point and one closing point.
    ArcToPolyline(box, at(4), at(5), 1 + int(size % 200), ArcClosure(size % 3), arc);
    if (arc.size() > 202)
        abort();
    if (!points.empty())
        SegmentMeetsEllipse(box, points.front(), points.back());

    CPolygonPickRegion region;
    for (size_t i = 0; i < points.size(); ++i) {
        // Starts a ring at points 0, 17, 34 and so on, giving several rings with a shorter last
        // one.
        if (i % 17 == 0)
            region.BeginRing();
        region.AddVertex(points[i]);
    }
    region.CloseRing();
    region.TestPoint(p);
    region.TestPolygonSet(points, counts, size % 2 != 0);
    region.TestEllipse(box);
    // Both indexes need to exist, so one point is not enough.
    if (points.size() >= 2)
        region.TestSegment(points[0], points[1]);
    CEllipsePickRegion ellipse(box, &box);
    ellipse.TestPolyline(points);
    return 0;
}
