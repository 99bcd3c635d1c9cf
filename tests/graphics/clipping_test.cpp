// Clipping of segments, polylines and polygons: the worked cases, hostile input, and areas and
// lengths against Shapely as an independent geometry implementation.
#include "graphics/clipping.h"
#include "graphics/plane_geometry.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>

namespace {

// Small whole numbers keep most expected crossings exact in float, so tests can compare points
// with EXPECT_EQ.
const FloatRect kTen {0, 0, 10, 10};

// The result tells what happened to the second end only. (-5, 5) to (5, 5) has its start moved to
// (0, 5) and is still EndKept. A line that just touches a corner counts as a hit and shrinks to a
// single point, while one wholly beyond a side is Outside.
TEST(Clipping, LineOutcodeClipCases)
{
    struct Case {
        FloatPoint p0, p1;
        SegmentClip result;
        FloatPoint q0, q1;
    } cases[] = {
        {{5, 5}, {6, 6}, SegmentClip::EndKept, {5, 5}, {6, 6}},
        {{5, 5}, {15, 5}, SegmentClip::EndMoved, {5, 5}, {10, 5}},
        {{-5, 5}, {5, 5}, SegmentClip::EndKept, {0, 5}, {5, 5}},
        {{-5, -5}, {-1, 20}, SegmentClip::Outside, {}, {}},
        {{-5, 5}, {5, -5}, SegmentClip::EndMoved, {0, 0}, {0, 0}}, // through a corner
        {{0, 10}, {10, 10}, SegmentClip::EndKept, {0, 10}, {10, 10}}, // along the boundary
    };
    for (const Case& c : cases) {
        // The clip moves the points it is given, so it works on copies. After Outside they are not
        // checked, as there is no segment left to describe.
        FloatPoint a = c.p0, b = c.p1;
        EXPECT_EQ(LineOutcodeClip(kTen, a, b), c.result) << c.p0.x << "," << c.p0.y;
        if (c.result != SegmentClip::Outside) {
            EXPECT_EQ(a, c.q0);
            EXPECT_EQ(b, c.q1);
        }
    }
}

// The line enters at (0, 5) and leaves at (10, 5), which makes three points, then comes back at
// (10, 6) for two more. All pieces lie end to end in out, and counts tells where each one stops.
TEST(Clipping, PolylineSplitsIntoPieces)
{
    const std::vector<FloatPoint> line = {{-5, 5}, {5, 5}, {15, 5}, {15, 6}, {5, 6}};
    std::vector<FloatPoint> out;
    std::vector<int> counts;
    ClipPolyline(kTen, line, out, counts);
    ASSERT_EQ(counts, (std::vector<int> {3, 2}));
    const std::vector<FloatPoint> expected = {{0, 5}, {5, 5}, {10, 5}, {10, 6}, {5, 6}};
    EXPECT_EQ(out, expected);

    // out and counts still hold the previous result here, so this also checks that a call clears
    // them. The single point below makes no piece although it is inside: a piece needs a segment.
    ClipPolyline(kTen, {}, out, counts);
    EXPECT_TRUE(out.empty() && counts.empty());
    const std::vector<FloatPoint> one = {{5, 5}};
    ClipPolyline(kTen, one, out, counts);
    EXPECT_TRUE(counts.empty());

    // Each polyline of a set starts its own piece.
    const std::vector<FloatPoint> two = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    ClipPolylines(kTen, two, std::vector<int> {2, 2}, out, counts);
    EXPECT_EQ(counts, (std::vector<int> {2, 2}));
}

TEST(Clipping, PolygonsKeepClosedRingsAndDropOutsideOnes)
{
    const std::vector<FloatPoint> rings = {{2, 2}, {4, 2}, {4, 4}, {2, 2}, // inside
        {20, 20}, {30, 20}, {30, 30}, {20, 20}, // outside
        {-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, -5}};
    std::vector<FloatPoint> out;
    std::vector<int> counts;
    // Input counts include the closing point. The outside ring leaves no entry at all, not a count
    // of 0, so positions in counts do not match the input rings. The last ring is cut to the
    // square from (0, 0) to (5, 5), area 25.
    ClipPolygons(kTen, rings, std::vector<int> {4, 4, 5}, out, counts);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], 4);
    size_t second = size_t(counts[0]);
    EXPECT_EQ(out[second], out[second + size_t(counts[1]) - 1]);
    EXPECT_NEAR(RingArea(std::span(out).subspan(second, size_t(counts[1]))), 25, 1e-4);

    // A polygon wrapped around the whole rectangle becomes the rectangle.
    const std::vector<FloatPoint> big = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}, {-100, -100}};
    ClipPolygon(kTen, big, out);
    // ClipPolygon leaves out the closing point, unlike ClipPolygons above, so the ring is closed
    // here before its area is taken.
    out.push_back(out.front());
    EXPECT_NEAR(RingArea(out), 100, 1e-4);
}

TEST(Clipping, HostileInputIsDefinedAndFinite)
{
    const float inf = INFINITY, nan = NAN;
    std::vector<FloatPoint> out;
    std::vector<int> counts;
    const std::vector<FloatPoint> line = {{5, 5}, {nan, 5}, {6, 6}, {7, 7}, {inf, 7}, {8, 8}, {-inf, -inf}};
    ClipPolyline(kTen, line, out, counts);
    // The NaN point breaks the line, and the lone (5, 5) before it makes no piece. Infinite points
    // act as very distant ones: (6, 6), (7, 7) and an exit make three points, and a new entry, (8,
    // 8) and an exit make the other three.
    EXPECT_EQ(counts, (std::vector<int> {3, 3}));
    for (FloatPoint p : out)
        EXPECT_TRUE(kTen.Holds(p)) << p.x << "," << p.y;

    const std::vector<FloatPoint> ring = {{-inf, -inf}, {inf, -inf}, {inf, inf}, {-inf, inf}, {-inf, -inf}};
    ClipPolygon(kTen, ring, out);
    out.push_back(out.front());
    EXPECT_NEAR(RingArea(out), 100, 1e-3);
    // The distance between -FLT_MAX and FLT_MAX overflows float, so a crossing computed without
    // care would become infinite or NaN. Only containment is checked here, not the shape.
    const std::vector<FloatPoint> huge = {{-FLT_MAX, 0}, {FLT_MAX, 5}, {0, FLT_MAX}, {-FLT_MAX, 0}};
    ClipPolygon(kTen, huge, out);
    for (FloatPoint p : out)
        EXPECT_TRUE(kTen.Holds(p)) << p.x << "," << p.y;
    // Only (1, 1) is usable, and one point can't bound an area, so the result must be empty.
    const std::vector<FloatPoint> nanRing = {{nan, nan}, {1, 1}, {nan, 2}, {nan, nan}};
    ClipPolygon(kTen, nanRing, out);
    EXPECT_TRUE(out.empty());

    // Far more points than any fixed buffer would hold.
    std::vector<FloatPoint> zigzag;
    // x alternates between 11 and -1 while y climbs from 0 to just under 10. Both ends of each
    // segment are outside but its middle crosses the rectangle, so 40000 points give 39999
    // separate pieces.
    for (int i = 0; i < 40000; ++i)
        zigzag.push_back({float(i % 2 ? -1 : 11), float(i) * 10.0f / 40000});
    ClipPolyline(kTen, zigzag, out, counts);
    EXPECT_EQ(counts.size(), 39999u);
    zigzag.push_back(zigzag.front());
    ClipPolygon(kTen, zigzag, out);
    EXPECT_GT(out.size(), 16384u);
}

// Random simple (star-shaped) polygons and random polylines against rectangles.
struct OracleCase {
    bool polygon;
    FloatRect rect;
    std::vector<FloatPoint> points;
};

// Builds 300 cases, polygons at even and polylines at odd positions. The fixed seed repeats the
// same cases on each run, so a case number in a failure message can be looked up again.
std::vector<OracleCase> MakeCases()
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<OracleCase> cases;
    for (int i = 0; i < 300; ++i) {
        // One case in ten is 10000 times larger, to show rounding at big coordinates. Those
        // positions are even, so the large cases are all polygons.
        const float scale = i % 10 == 0 ? 1e6f : 100.0f;
        OracleCase c;
        c.polygon = i % 2 == 0;
        float x0 = (unit(random) - 0.5f) * scale, y0 = (unit(random) - 0.5f) * scale;
        // The added 1 keeps the rectangle from collapsing when the random factor is near 0.
        c.rect = {x0, y0, x0 + unit(random) * scale * 0.6f + 1, y0 + unit(random) * scale * 0.6f + 1};
        const float cx = (unit(random) - 0.5f) * scale, cy = (unit(random) - 0.5f) * scale;
        const int n = 3 + int(unit(random) * 40);
        if (c.polygon) {
            for (int k = 0; k < n; ++k) {
                // Point k stays within the first 80 percent of its own slice of the circle, so the
                // angles strictly increase and stop short of a full turn. The ring therefore does
                // not cross itself, and its area has one clear meaning.
                double a = 2 * std::numbers::pi * (k + 0.8 * unit(random)) / n;
                float r = scale * (0.1f + 0.6f * unit(random));
                c.points.push_back({cx + float(r * std::cos(a)), cy + float(r * std::sin(a))});
            }
            c.points.push_back(c.points.front());
        } else {
            for (int k = 0; k < n; ++k)
                c.points.push_back({(unit(random) - 0.5f) * scale, (unit(random) - 0.5f) * scale});
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

// Reduces a clipped case to one number: the area for a polygon, 0 if it was dropped, or the summed
// length for a polyline. Each piece is measured by itself, since running over the whole of out
// would add the gaps between pieces.
double OurMeasure(const OracleCase& c)
{
    std::vector<FloatPoint> out;
    std::vector<int> counts;
    if (c.polygon) {
        ClipPolygons(c.rect, c.points, std::vector<int> {int(c.points.size())}, out, counts);
        return counts.empty() ? 0 : RingArea(out);
    }
    ClipPolyline(c.rect, c.points, out, counts);
    double length = 0;
    size_t start = 0;
    for (int n : counts) {
        length += RingPerimeter(std::span(out).subspan(start, size_t(n)));
        start += size_t(n);
    }
    return length;
}

// Gives the shortest text that reads back as the same float, whatever the locale, so writing the
// file costs no float precision. to_chars adds no NUL; the returned pointer marks the end.
std::string Format(float v)
{
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

TEST(Clipping, AreasAndLengthsMatchShapely)
{
    const char* python = "/usr/bin/python3";
    REQUIRE_ORACLE(testsupport::HavePythonModule("shapely"), "python3-shapely");
    const std::vector<OracleCase> cases = MakeCases();
    testsupport::ScratchDir dir;
    {
        // The inner block closes the stream, and so flushes the file, before the script is started
        // on it.
        std::ofstream f(dir / "cases.txt");
        for (const OracleCase& c : cases) {
            f << (c.polygon ? "polygon " : "polyline ") << Format(c.rect.x0) << ' ' << Format(c.rect.y0)
              << ' ' << Format(c.rect.x1) << ' ' << Format(c.rect.y1) << " ;";
            for (FloatPoint p : c.points)
                f << ' ' << Format(p.x) << ' ' << Format(p.y);
            f << '\n';
        }
    }
    std::string out;
    ASSERT_EQ(testsupport::RunCommand(std::string(python) + " " + MAPDESK_FIXTURES "/graphics/clip_oracle.py "
                      + (dir / "cases.txt").string(),
                  &out),
        0);
    std::istringstream lines(out);
    int nonZero = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        double expected = 0;
        // Results are matched to cases by position alone, so the script has to print one number
        // per case in file order; a missing number stops the test here.
        ASSERT_TRUE(lines >> expected) << "case " << i;
        const double ours = OurMeasure(cases[i]);
        // The tolerance grows with the rectangle: its area for polygons, its width for polylines.
        // A 50 by 20 polygon case has scale 1000 and may differ by 0.1, plus a millionth of the
        // expected value.
        const double scale = cases[i].polygon
            ? double(cases[i].rect.x1 - cases[i].rect.x0) * (cases[i].rect.y1 - cases[i].rect.y0)
            : double(cases[i].rect.x1 - cases[i].rect.x0);
        EXPECT_NEAR(ours, expected, 1e-4 * scale + 1e-6 * expected) << "case " << i;
        nonZero += expected > 0;
    }
    EXPECT_GT(nonZero, 100); // the cases exercise real intersections
}

} // namespace
