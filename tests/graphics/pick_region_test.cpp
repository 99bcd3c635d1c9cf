// Pick regions: rectangle, point, polygon and ellipse regions and the edge R-tree, the tree checked
// against plain loops over the same edges.
#include "graphics/graphics_device.h"
#include "graphics/plane_geometry.h"
#include "graphics/polygon_pick_region.h"
#include "graphics/recording_device.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>

namespace {

// The ring repeats its first point at the end, so it holds five points for four corners, and a
// count that goes with it must be 5.
const std::vector<FloatPoint> kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};

// The region is the closed box from 0 to 10 on both axes. A shape with an area also hits by
// containing the region or overlapping it, while a polyline is judged by its edges alone.
TEST(RectPickRegion, BordersCountAndTestsOfEachKind)
{
    CRectPickRegion r({0, 0, 10, 10});
    EXPECT_TRUE(r.TestPoint({10, 5}));
    EXPECT_FALSE(r.TestPoint({10.01f, 5}));
    EXPECT_TRUE(r.TestRectangle({10, 10, 20, 20})); // a corner
    EXPECT_TRUE(r.TestSegment({-5, 5}, {15, 6}));
    EXPECT_TRUE(r.TestSegment({5, -5}, {5, 15})); // vertical through it
    EXPECT_FALSE(r.TestSegment({-5, 12}, {12, 25})); // passes the corner outside
    // Neither end lies in the region. The segment runs along x + y = 10 through the corners (0,
    // 10) and (10, 0), so a test of the end points alone would miss it.
    EXPECT_TRUE(r.TestSegment({-1, 11}, {11, -1}));
    const std::vector<FloatPoint> one = {{5, 5}};
    EXPECT_FALSE(r.TestPolyline(one)); // one point never hits
    // This ring stays 5 units away from the region on every side, so the polygon hit rests on
    // containment, and the polyline of the same points must miss.
    const std::vector<FloatPoint> around = {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}, {-5, -5}};
    EXPECT_TRUE(r.TestPolygon(around, false)); // the region lies inside the polygon
    EXPECT_FALSE(r.TestPolyline(around));
    // The ellipse has its centre at (-1.5, -1.5) and radii of 2.5. The region's corner (0, 0)
    // gives 0.6 * 0.6 * 2 = 0.72, below 1, so it lies within the curve and not merely within the
    // box.
    EXPECT_TRUE(r.TestEllipse({-4, -4, 1, 1}));
    EXPECT_FALSE(r.TestEllipse({-4, -4, -0.2f, -0.2f}));
    EXPECT_TRUE(r.TestEllipse({-10, 5, 5, 5})); // a flat box: its diagonal
    FloatRect box;
    r.GetBoundingBox(box);
    EXPECT_EQ(box, (FloatRect {0, 0, 10, 10}));
}

TEST(RectPickRegion, CentreOnlyTestsOnePoint)
{
    // The region holds (5, 0), the point half way along the first line, so that line hits in both
    // modes. The longer line still runs through the region, but its half-length point is (15, 0).
    CRectPickRegion r({4, -1, 6, 1});
    const std::vector<FloatPoint> line = {{0, 0}, {10, 0}};
    EXPECT_TRUE(r.TestPolyline(line));
    // The setter returns the earlier setting, here the default 0.
    EXPECT_EQ(r.SetCentreOnly(1), 0);
    EXPECT_TRUE(r.TestPolyline(line));
    const std::vector<FloatPoint> longer = {{0, 0}, {30, 0}};
    EXPECT_FALSE(r.TestPolyline(longer)); // its half-length point lies outside
    // The rectangle is tested by its centre, (5, 0).
    EXPECT_TRUE(r.TestRectangle({0, -10, 10, 10}));
}

TEST(RectPickRegion, PolygonSetsFollowThePickInsideRule)
{
    // Two nested rings of the same direction: the inner area is inside by winding, a hole by
    // even-odd.
    std::vector<FloatPoint> set = kSquare;
    for (FloatPoint p : std::vector<FloatPoint> {{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}})
        set.push_back(p);
    const std::vector<int> counts = {5, 5};
    // The region lies wholly within the inner ring and touches no edge, so the rule alone decides:
    // both rings turn round it the same way, which gives a winding of 2 (not zero, inside) but an
    // even number of crossings (outside).
    CRectPickRegion inner({1.5f, 1.5f, 2.5f, 2.5f});
    EXPECT_TRUE(inner.TestPolygonSet(set, counts, true));
    EXPECT_FALSE(inner.TestPolygonSet(set, counts, false));
}

TEST(PointPickRegion, SquareAroundThePixelInWorldUnits)
{
    // 100 world units span 1000 pixels, so one unit is 10 pixels and pixel 500 is world 50. The
    // expected half side h below is the aperture of 10 pixels times the factor, divided by those
    // 10 pixels per unit.
    CGraphicsDevice device;
    device.SetWorldRect({0, 0, 100, 100}, false);
    device.SetDeviceRect({0, 0, 1000, 1000});
    // The aperture is set through a free function and not on the device, so the old value is kept
    // and put back at the end. The EXPECT checks let the test go on to that line after a failure;
    // an ASSERT would return before it.
    const int before = SetPickAperture(10);
    CPointPickRegion region(device, nullptr);
    region.SetPoint({500, 500});
    FloatRect box;
    region.GetBoundingBox(box);
    const double h = 10 * kPickApertureFactor / 10;
    EXPECT_NEAR(box.x0, 50 - h, 1e-4);
    EXPECT_NEAR(box.x1, 50 + h, 1e-4);
    EXPECT_TRUE(region.TestPoint({50, 50}));
    SetPickAperture(before);
}

TEST(PolygonPickRegion, ASegmentInLineWithAnEdgeIsNotPicked)
{
    // A triangle's slanted edge runs from (0, 0) to (4, 4); a segment starting on that edge's
    // line beyond its end, at (6, 6), and passing above the triangle meets no edge.
    CPolygonPickRegion region;
    region.BeginRing();
    for (FloatPoint p : std::vector<FloatPoint> {{0, 0}, {4, 0}, {4, 4}})
        region.AddVertex(p);
    region.CloseRing();
    // The start gives a side value of zero against the slanted edge's line, which must not be
    // taken for a touch. At x = 4 the segment is at y = 4.8, above the corner (4, 4).
    EXPECT_FALSE(region.TestSegment({6, 6}, {1, 3}));
    EXPECT_FALSE(region.TestPolyline(std::vector<FloatPoint> {{6, 6}, {1, 3}, {0, 5}}));
    // At x = 4 this segment is at y = 3.5, on the right-hand edge.
    EXPECT_TRUE(region.TestSegment({6, 6}, {2, 1})); // this one crosses into the triangle
}

TEST(PolygonPickRegion, NestedRingsAndTheOpenRing)
{
    CPolygonPickRegion region;
    region.BeginRing();
    for (FloatPoint p : std::vector<FloatPoint> {{0, 0}, {10, 0}, {10, 10}, {0, 10}})
        region.AddVertex(p);
    EXPECT_TRUE(region.IsRingOpen());
    // Four vertices give three edges while the ring is open; CloseRing adds the fourth, from the
    // last vertex back to the first. A caller therefore does not repeat the first vertex itself.
    EXPECT_EQ(region.GetTree().GetEdgeCount(), 3); // no closing edge yet
    region.CloseRing();
    EXPECT_EQ(region.GetTree().GetEdgeCount(), 4);
    region.BeginRing();
    for (FloatPoint p : std::vector<FloatPoint> {{2, 2}, {8, 2}, {8, 8}, {2, 8}})
        region.AddVertex(p);
    region.CloseRing();
    EXPECT_TRUE(region.TestPoint({5, 5})); // same direction: inside by winding
    EXPECT_TRUE(region.TestPoint({1, 1}));
    EXPECT_FALSE(region.TestPoint({11, 5}));
    // This segment stops one unit short of the left edge; the next one goes on to x = 1 and
    // crosses it.
    EXPECT_FALSE(region.TestSegment({-5, 5}, {-1, 5}));
    EXPECT_TRUE(region.TestSegment({-5, 5}, {1, 5}));
    EXPECT_TRUE(region.TestRectangle({-1, -1, 11, 11})); // the region inside the rectangle
    // This ellipse lies inside both rings and meets no edge, so the hit comes from the region's
    // area.
    EXPECT_TRUE(region.TestEllipse({4, 4, 6, 6}));
    EXPECT_TRUE(region.TestEllipse({-20, -20, 30, 30})); // holds the region
    EXPECT_FALSE(region.TestEllipse({20, 20, 30, 30}));
    FloatRect box;
    region.GetBoundingBox(box);
    EXPECT_EQ(box, (FloatRect {0, 0, 10, 10}));
    CRecordingDevice device;
    region.DrawFeedback(device);
    // Both rings go out in a single operation, and each count is 5 for four added vertices because
    // the closing point is included.
    EXPECT_EQ(device.operations.at(0).counts, (std::vector<int> {5, 5}));
}

TEST(EllipsePickRegion, ClippedAndUnclipped)
{
    const FloatRect box {-2, -1, 2, 1};
    CEllipsePickRegion plain(box);
    // 120 steps round the ellipse and the repeated first point make 121 vertices.
    EXPECT_EQ(plain.GetVertices().size(), 121u);
    const FloatRect roomy {-5, -5, 5, 5};
    CEllipsePickRegion clipped(box, &roomy);
    EXPECT_EQ(clipped.GetVertices().size(), 121u); // all points kept, closed again
    // The clip keeps the half with x >= 0, so (-1, 0), which lies within the full ellipse, is lost
    // and (1, 0) stays.
    const FloatRect half {0, -5, 5, 5};
    CEllipsePickRegion cut(box, &half);
    EXPECT_FALSE(cut.TestPoint({-1, 0}));
    EXPECT_TRUE(cut.TestPoint({1, 0}));
    EXPECT_TRUE(plain.TestPoint({-1.9f, 0}));
    // The point is inside the box but outside the curve: 0.95 * 0.95 + 0.9 * 0.9 = 1.71, above 1.
    EXPECT_FALSE(plain.TestPoint({1.9f, 0.9f}));
    // A box of zero width gives no vertices, and such a region hits nothing, not even a point on
    // the flat box.
    CEllipsePickRegion none({0, 0, 0, 5});
    EXPECT_TRUE(none.GetVertices().empty());
    EXPECT_FALSE(none.TestPoint({0, 1}));
    CRecordingDevice device;
    plain.DrawFeedback(device);
    EXPECT_EQ(device.Names(), (std::vector<std::string> {"DrawEllipse"}));
}

TEST(EdgeRTree, AgreesWithPlainLoops)
{
    // The seed is fixed, so a failure comes back with the same shapes and the same index.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    CPolygonPickRegion region;
    std::vector<FloatPoint> rings;
    std::vector<int> counts;
    for (int ring = 0; ring < 6; ++ring) {
        region.BeginRing();
        // The rings have 20, 170, 320, 470, 620 and 770 vertices, 2370 together.
        const int n = 20 + ring * 150; // several thousand vertices in all, deep trees
        const FloatPoint c {coordinate(random) / 2, coordinate(random) / 2};
        for (int k = 0; k < n; ++k) {
            double a = 2 * std::numbers::pi * k / n;
            // The radius jumps between 10 and 60 from vertex to vertex, so the rings are jagged
            // and overlap themselves in many directions of travel of the query segments.
            float r = 10 + std::abs(coordinate(random)) / 2;
            FloatPoint p {c.x + float(r * std::cos(a)), c.y + float(r * std::sin(a))};
            region.AddVertex(p);
            rings.push_back(p);
        }
        region.CloseRing();
        // Before the push, size() - n is the index of this ring's first vertex. The copy closes
        // the ring as CloseRing does in the region, hence n + 1 in the counts and the equal vertex
        // lists below.
        rings.push_back(rings[rings.size() - size_t(n)]);
        counts.push_back(n + 1);
    }
    EXPECT_GT(region.GetTree().GetHeight(), 3);
    EXPECT_EQ(region.GetVertices(), rings);
    for (int i = 0; i < 3000; ++i) {
        const FloatPoint p {coordinate(random), coordinate(random)};
        // The signed crossings are summed over the rings, so overlapping rings add up; a sum other
        // than zero means inside.
        int winding = 0;
        ForEachRing(
            rings, counts, [&](std::span<const FloatPoint> r) { winding += CountRingCrossings(r, p); });
        ASSERT_EQ(region.TestPoint(p), winding != 0) << p.x << "," << p.y;

        // The second point is at most 10 units from the first on each axis, which keeps the query
        // segments short against the whole picture.
        const FloatPoint q {p.x + coordinate(random) / 10, p.y + coordinate(random) / 10};
        bool crosses = false;
        for (size_t k = 0; k + 1 < rings.size() && !crosses; ++k)
            crosses = SegmentsIntersect(rings[k], rings[k + 1], p, q);
        // The tree knows only the ring edges, not the joins between rings.
        bool join = false;
        // After each addition, end is the index of the next ring's first point, so end - 1 is the
        // last point of the ring just passed. The last ring has no successor, which the size check
        // covers.
        size_t end = 0;
        for (int c : counts) {
            end += size_t(c);
            if (end < rings.size())
                join = join || SegmentsIntersect(rings[end - 1], rings[end], p, q);
        }
        // The plain loop runs over the flat list and so also tests the joins; a segment that meets
        // one cannot be compared fairly and is skipped.
        if (!join)
            ASSERT_EQ(region.GetTree().IntersectsSegment(p, q), crosses) << i;
    }
}

// A simple polygon around c: vertices at increasing angles with random radii, closed.
std::vector<FloatPoint> RandomStar(std::mt19937& random, FloatPoint c, float rmin, float rmax)
{
    std::uniform_int_distribution<int> count(3, 12);
    // The distribution needs rmin <= rmax. The callers here pass 0.3 as rmin and a size of at
    // least 0.3 as rmax.
    std::uniform_real_distribution<float> radius(rmin, rmax), jitter(0.1f, 0.9f);
    const int n = count(random);
    std::vector<FloatPoint> ring;
    for (int k = 0; k < n; ++k) {
        // Each vertex stays within its own sector, so the angles keep their order. With n = 4,
        // vertex 1 falls between 99 and 171 degrees and vertex 2 starts at 189.
        const double a = 2 * std::numbers::pi * (k + jitter(random)) / n;
        const float r = radius(random);
        ring.push_back({c.x + float(r * std::cos(a)), c.y + float(r * std::sin(a))});
    }
    ring.push_back(ring.front());
    return ring;
}

// to_chars without a precision writes the shortest text that reads back as the same float, so the
// script works on the values tested here; default stream output would round to six digits.
std::string Coordinates(std::span<const FloatPoint> points)
{
    std::string s;
    char buffer[32];
    for (FloatPoint p : points)
        for (float v : {p.x, p.y})
            s.append(" ").append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    return s;
}

// The inputs are kept next to the answer so that the script can judge all cases in one run and a
// failure can print its shapes.
struct PickCase {
    bool polygonRegion; // else a rectangle region
    std::string objectKind; // polygon, polyline, rect or ellipse
    std::vector<FloatPoint> region, object; // a rectangle as its two corners
    bool ours = false;
};

TEST(PickRegions, AgreeWithShapely)
{
    REQUIRE_ORACLE(testsupport::HavePythonModule("shapely"), "python3-shapely");
    std::mt19937 random(11);
    // Small and large shapes near each other, so that crossings, misses and either shape lying
    // inside the other all occur.
    std::uniform_real_distribution<float> place(-12, 12), small(0.3f, 3), large(5, 25);
    std::vector<PickCase> cases;
    for (int i = 0; i < 800; ++i) {
        PickCase c;
        // The index picks the kinds and sizes in turn, repeating every 24 cases. For i = 13: odd,
        // so a polygon region; 13 / 2 % 4 = 2, so a rect; 13 / 8 % 3 = 1, so a large region and a
        // small object. A remainder of 2 makes both large.
        c.polygonRegion = i % 2 == 1;
        c.objectKind = std::vector<std::string> {"polygon", "polyline", "rect", "ellipse"}[size_t(i / 2 % 4)];
        const bool smallRegion = i / 8 % 3 == 0, smallObject = i / 8 % 3 == 1;
        auto size = [&](bool isSmall) { return isSmall ? small(random) : large(random); };
        const FloatPoint at {place(random), place(random)};
        if (c.polygonRegion)
            c.region = RandomStar(random, at, 0.3f, size(smallRegion));
        else
            c.region = {{at.x - size(smallRegion), at.y - size(smallRegion)},
                {at.x + size(smallRegion), at.y + size(smallRegion)}};
        // The object's centre is at most 6 units from the region's on each axis, so large shapes
        // often overlap and small ones often miss.
        const FloatPoint centre {at.x + place(random) / 2, at.y + place(random) / 2};
        if (c.objectKind == "rect" || c.objectKind == "ellipse")
            c.object = {{centre.x - size(smallObject), centre.y - size(smallObject)},
                {centre.x + size(smallObject), centre.y + size(smallObject)}};
        else
            c.object = RandomStar(random, centre, 0.3f, size(smallObject));
        if (c.objectKind == "polyline")
            c.object.pop_back(); // open

        std::unique_ptr<CPickRegion> region;
        if (c.polygonRegion) {
            auto polygon = std::make_unique<CPolygonPickRegion>();
            polygon->BeginRing();
            // The loop leaves out the repeated last point, since CloseRing supplies the closing
            // edge.
            for (size_t k = 0; k + 1 < c.region.size(); ++k)
                polygon->AddVertex(c.region[k]);
            polygon->CloseRing();
            region = std::move(polygon);
        } else {
            region = std::make_unique<CRectPickRegion>(
                FloatRect {c.region[0].x, c.region[0].y, c.region[1].x, c.region[1].y});
        }
        if (c.objectKind == "polygon")
            c.ours = region->TestPolygon(c.object, false);
        else if (c.objectKind == "polyline")
            c.ours = region->TestPolyline(c.object);
        else if (c.objectKind == "rect")
            c.ours = region->TestRectangle({c.object[0].x, c.object[0].y, c.object[1].x, c.object[1].y});
        else
            c.ours = region->TestEllipse({c.object[0].x, c.object[0].y, c.object[1].x, c.object[1].y});
        cases.push_back(std::move(c));
    }
    testsupport::ScratchDir dir;
    {
        // The stream lives in its own block so that the file is flushed and closed before the
        // script reads it. The directory object stays outside, as the file must last until the
        // command has run.
        std::ofstream f(dir / "cases.txt");
        for (const PickCase& c : cases)
            f << (c.polygonRegion ? "polygon " : "rect ") << c.objectKind << " ;" << Coordinates(c.region)
              << " ;" << Coordinates(c.object) << '\n';
    }
    std::string out;
    ASSERT_EQ(testsupport::RunCommand("/usr/bin/python3 " MAPDESK_FIXTURES "/graphics/pick_oracle.py "
                      + (dir / "cases.txt").string(),
                  &out),
        0);
    std::istringstream lines(out);
    int hits = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        // The script's answers are matched to the cases by position, one number each. If the
        // output runs short, the read fails and the test stops at that case.
        int expected = -1;
        ASSERT_TRUE(lines >> expected) << "case " << i;
        EXPECT_EQ(cases[i].ours, expected == 1)
            << "case " << i << ": " << (cases[i].polygonRegion ? "polygon " : "rect ") << cases[i].objectKind
            << " ;" << Coordinates(cases[i].region) << " ;" << Coordinates(cases[i].object);
        hits += expected;
    }
    // Both answers occur often.
    EXPECT_GT(hits, 100);
    // With 800 cases the hits must lie between 101 and 699, so a test that gave one constant
    // answer could not pass for agreement.
    EXPECT_LT(hits, int(cases.size()) - 100);
}

} // namespace
