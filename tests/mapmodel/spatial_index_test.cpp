/*
 * Tests a tree of bounding boxes that answers whether a quadrilateral overlaps shapes entered
 * earlier. Small cases with known numbers pin down the exact overlap test, the area measure and
 * the way a full node is split. Large random cases then compare the tree's answers with a plain
 * loop over the same shapes, and the overlap test itself with shapely. Shapes enter one by one or
 * as a whole load, and after either the tree must satisfy the same structural rules. The random
 * generators have fixed seeds, so a failure comes back on the next run.
 */
#include "graphics/graphic_object.h"
#include "mapmodel/spatial_index.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/spatial_index_test_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

namespace {

using spatialtest::Quad;
using spatialtest::RandomQuad;
using spatialtest::Rect;
using spatialtest::Rotated;

// Builds an entry outside any index, so that the overlap test can be called on it directly,
// without a tree search in between.
CSpatialIndexEntry Entry(const Quad& quad, const CGraphicObject* owner = nullptr)
{
    CSpatialIndexEntry e;
    LabelQuadFromPoints(e, quad, owner);
    return e;
}

TEST(SpatialIndex, AnEmptyIndexOverlapsNothing)
{
    CSpatialIndex index;
    EXPECT_FALSE(index.Overlaps(Rect(0, 0, 10, 10), nullptr));
    EXPECT_FALSE(index.Overlaps(Rect(-1e30f, -1e30f, 1e30f, 1e30f), nullptr));
    EXPECT_EQ(index.GetEntryCount(), 0);
}

TEST(SpatialIndex, QuadrilateralsFromRectanglesAndPoints)
{
    CSpatialIndexEntry e;
    // The corners are given swapped: x runs from 10 to 2 and y from 8 to 4. The box is put in
    // order, while the corner list keeps the given order, starting at (10, 8).
    LabelQuadFromRect(e, FloatRect {10, 8, 2, 4}, nullptr);
    EXPECT_EQ(e.box, (FloatRect {2, 4, 10, 8}));
    EXPECT_EQ(e.corners[0], (FloatPoint {10, 8}));
    EXPECT_EQ(e.corners[1], (FloatPoint {2, 8}));
    EXPECT_EQ(e.corners[3], (FloatPoint {10, 4}));
    // The fifth corner repeats the first, so that the four edges are the pairs of neighbours in
    // the array.
    EXPECT_EQ(e.corners[4], e.corners[0]);

    Quad diamond = {FloatPoint {0, -2}, FloatPoint {3, 0}, FloatPoint {0, 5}, FloatPoint {-1, 0}};
    LabelQuadFromPoints(e, diamond, nullptr);
    EXPECT_EQ(e.box, (FloatRect {-1, -2, 3, 5}));
    EXPECT_EQ(e.corners[2], (FloatPoint {0, 5}));
    EXPECT_EQ(e.corners[4], (FloatPoint {0, -2}));
}

TEST(SpatialIndex, TheExactOverlapTest)
{
    CGraphicObject feature, other;
    // For the two rotated cases, measure along the diagonal from the origin. The square's corner
    // (10, 10) lies at about 14.14. The near side of the turned bar lies at about 15.97 when
    // centred on (12, 12), which leaves a gap, and at about 13.85 when centred on (10.5, 10.5),
    // which reaches into the square.
    struct Case {
        const char* what;
        Quad a, b;
        bool overlap;
    } cases[] = {
        {"a shared edge", Rect(0, 0, 10, 4), Rect(10, 0, 20, 4), true},
        {"a shared corner", Rect(0, 0, 10, 4), Rect(10, 4, 20, 8), true},
        {"a gap", Rect(0, 0, 10, 4), Rect(10.5f, 0, 20, 4), false},
        {"inside without crossing", Rect(0, 0, 100, 100), Rect(40, 40, 50, 45), true},
        {"around without crossing", Rect(40, 40, 50, 45), Rect(0, 0, 100, 100), true},
        {"crossing", Rect(0, 0, 10, 10), Rect(5, -5, 8, 20), true},
        // A diamond beside a square's corner: the boxes meet, the outlines do not.
        {"rotated by 45 degrees", Rotated(12, 12, 8, 2, -45), Rect(0, 0, 10, 10), false},
        {"rotated into the corner", Rotated(10.5, 10.5, 8, 2, -45), Rect(0, 0, 10, 10), true},
        // A corner on the line of the other's edge, beyond that edge's end.
        {"lined up with an edge",
            Quad {FloatPoint {6, 11}, FloatPoint {-3, 23}, FloatPoint {-15, 14}, FloatPoint {-6, 2}},
            Rect(6, 20, 12, 23), false},
    };
    for (const Case& c : cases) {
        // Neither entry has an owner here, and overlaps are still expected: two null owners do not
        // count as one common owner.
        EXPECT_EQ(LabelQuadsOverlap(Entry(c.a), Entry(c.b)), c.overlap) << c.what;
        // The answer must not depend on the order, which matters most for containment, where no
        // edges cross and just one shape has its corners inside the other.
        EXPECT_EQ(LabelQuadsOverlap(Entry(c.b), Entry(c.a)), c.overlap) << c.what << " (swapped)";
        // Shapes of one owner never collide; of two owners exactly as without owners.
        EXPECT_FALSE(LabelQuadsOverlap(Entry(c.a, &feature), Entry(c.b, &feature))) << c.what;
        EXPECT_EQ(LabelQuadsOverlap(Entry(c.a, &feature), Entry(c.b, &other)), c.overlap) << c.what;
        EXPECT_EQ(LabelQuadsOverlap(Entry(c.a, &feature), Entry(c.b)), c.overlap) << c.what;
    }
}

// shapely decides the same pairs of convex quadrilaterals (integer corners, so that both sides
// compute exactly); touching counts as overlapping for both.
TEST(SpatialIndex, TheOverlapTestAgreesWithShapely)
{
    REQUIRE_ORACLE(testsupport::HavePythonModule("shapely"), "python3-shapely");
    std::mt19937 random(7);
    std::vector<std::pair<Quad, Quad>> pairs;
    // Positions are drawn from a field of 40 by 40 units, small enough for many pairs to touch.
    // The braces fix the order of the two draws, so the seed gives the same pairs with any
    // compiler.
    for (int i = 0; i < 3000; ++i)
        pairs.push_back({RandomQuad(random, 40), RandomQuad(random, 40)});
    testsupport::ScratchDir dir;
    {
        // The inner block ends the stream's life, which flushes and closes the file before the
        // script opens it.
        std::ofstream out(dir / "pairs.txt");
        for (const auto& [a, b] : pairs)
            out << spatialtest::QuadText(a) << ' ' << spatialtest::QuadText(b) << '\n';
    }
    // Each line holds 16 numbers, eight per shape. The slices with step 2 pick the x values from
    // the even places and the y values from the odd ones.
    std::string script = "import sys\n"
                         "from shapely.geometry import Polygon\n"
                         "for line in open(sys.argv[1]):\n"
                         "    v = [float(t) for t in line.split()]\n"
                         "    a = Polygon(list(zip(v[0:8:2], v[1:8:2])))\n"
                         "    b = Polygon(list(zip(v[8:16:2], v[9:16:2])))\n"
                         "    print(1 if a.intersects(b) else 0)\n";
    {
        std::ofstream(dir / "check.py") << script;
    }
    std::string answers;
    ASSERT_EQ(testsupport::RunCommand(std::string(testsupport::kSystemPython) + " "
                      + (dir / "check.py").string() + " " + (dir / "pairs.txt").string(),
                  &answers),
        0);
    std::istringstream lines(answers);
    int disagreements = 0;
    int overlaps = 0;
    for (const auto& [a, b] : pairs) {
        int expected = -1;
        // Stops at the first missing answer; otherwise a script that ended early would be reported
        // as a long row of disagreements.
        ASSERT_TRUE(lines >> expected) << "shapely gave fewer answers than pairs";
        overlaps += expected == 1;
        if (LabelQuadsOverlap(Entry(a), Entry(b)) != (expected == 1)) {
            ++disagreements;
            ADD_FAILURE() << spatialtest::QuadText(a) << " / " << spatialtest::QuadText(b) << " shapely "
                          << expected;
        }
    }
    EXPECT_EQ(disagreements, 0);
    EXPECT_GT(overlaps, 300); // both answers are well represented
    EXPECT_LT(overlaps, 2700);
}

TEST(SpatialIndex, ALabelInsideAReservedSymbolIsRefused)
{
    CGraphicObject symbol, label;
    CSpatialIndex index;
    // The label tried next lies wholly within this box, so no outlines cross and the containment
    // part of the test has to find it.
    index.InsertShape(FloatRect {0, 0, 100, 100}, &symbol);
    EXPECT_TRUE(index.Overlaps(Rect(10, 10, 20, 15), &label));
    EXPECT_TRUE(index.Overlaps(Rect(10, 10, 20, 15), nullptr));
    EXPECT_FALSE(index.Overlaps(Rect(10, 10, 20, 15), &symbol)); // its own symbol's space
    EXPECT_FALSE(index.Overlaps(Rect(101, 0, 120, 10), &label));
}

TEST(SpatialIndex, FiveShapesSplitTheRoot)
{
    CSpatialIndex index;
    for (int i = 0; i < 4; ++i)
        index.InsertShape(FloatRect {float(10 * i), 0, float(10 * i + 5), 5}, nullptr);
    // Height 0 means that the root is itself the leaf. It holds four entries, so the fifth forces
    // a split and adds a level.
    EXPECT_EQ(index.GetHeight(), 0);
    ASSERT_EQ(index.DescribeNodes().size(), 1u);
    EXPECT_EQ(index.DescribeNodes()[0].children.size(), 4u);

    index.InsertShape(FloatRect {40, 0, 45, 5}, nullptr);
    EXPECT_EQ(index.GetHeight(), 1);
    auto nodes = index.DescribeNodes();
    ASSERT_EQ(nodes.size(), 3u);
    // Shapes 0 and 1 span 15 by 5 and the other three 25 by 5, areas of 75 and 125. Pairing shapes
    // 3 and 4 gives the same sum of 200, so the tie goes to the pair tried first.
    EXPECT_EQ(nodes[0].children.size(), 2u);
    EXPECT_EQ(nodes[0].box, (FloatRect {0, 0, 45, 5}));
    // The pair stays in the old root (now the first child), the triple goes to the new node.
    EXPECT_EQ(nodes[1].children.size(), 2u);
    EXPECT_EQ(nodes[2].children.size(), 3u);
    EXPECT_EQ(nodes[1].box, (FloatRect {0, 0, 15, 5}));
    EXPECT_EQ(nodes[2].box, (FloatRect {20, 0, 45, 5}));
}

TEST(SpatialIndex, TheSplitTakesTheCheapestPartitionFirstFound)
{
    // Boxes 1 and 3 lie near (100, 100), the rest near the origin. Pairing them gives boxes of
    // area 2 and 4, while any other pair leaves at least one box stretched across the whole
    // distance.
    std::array<FloatRect, 5> apart = {FloatRect {0, 0, 1, 1}, FloatRect {100, 100, 101, 101},
        FloatRect {0, 1, 1, 2}, FloatRect {100, 101, 101, 102}, FloatRect {1, 0, 2, 1}};
    EXPECT_EQ(ChooseSplitPair(apart), (std::array<int, 2> {1, 3}));
    std::array<FloatRect, 5> same;
    same.fill(FloatRect {3, 3, 4, 4});
    EXPECT_EQ(ChooseSplitPair(same), (std::array<int, 2> {0, 1}));
    std::array<FloatRect, 5> undecidable;
    // Comparisons with a NaN area are false, so no partition can prove cheaper than another. The
    // result must still be a valid pair, because a split uses it as indices.
    undecidable.fill(FloatRect {0, 0, std::numeric_limits<float>::quiet_NaN(), 1});
    EXPECT_EQ(ChooseSplitPair(undecidable), (std::array<int, 2> {0, 1}));
}

TEST(SpatialIndex, FlatBoxesHaveComparableAreas)
{
    // This is the smallest normal float, and it stands in for a side of length zero. Without it a
    // long line and a point would both have area 0 and the split could not tell them apart. The
    // product of two such sides still fits a double, but not a float.
    const double flat = std::ldexp(1.0, -126);
    EXPECT_EQ(IndexBoxArea(FloatRect {0, 0, 0, 3}), 3 * flat);
    EXPECT_EQ(IndexBoxArea(FloatRect {0, 0, 2, 0}), 2 * flat);
    EXPECT_EQ(IndexBoxArea(FloatRect {5, 5, 5, 5}), flat * flat);
    EXPECT_EQ(IndexBoxArea(FloatRect {1, 2, 4, 6}), 12);
}

// Many shapes of every form: the tree keeps its shape, and every query answers exactly what a
// plain loop over all shapes answers.
TEST(SpatialIndex, ManyShapesKeepTheTreeSoundAndAnswerLikeAPlainLoop)
{
    std::mt19937 random(11);
    std::vector<CGraphicObject> owners(8);
    CSpatialIndex index;
    std::vector<CSpatialIndexEntry> inserted;
    for (int i = 0; i < 2000; ++i) {
        // Every fifth shape has no owner; the others are spread over the eight owners, so that
        // queries meet both their own and foreign shapes.
        const CGraphicObject* owner
            = i % 5 == 0 ? nullptr : &owners[static_cast<std::size_t>(i) % owners.size()];
        Quad quad = RandomQuad(random, 2000);
        if (i % 7 == 0) {
            // The length is 0 to 29, so these are upright lines and now and then a single point.
            float x = float(random() % 2000), y = float(random() % 2000);
            quad = Rect(x, y, x, y + float(random() % 30)); // flat
        }
        index.InsertObject(quad, owner);
        inserted.push_back(Entry(quad, owner));
    }
    EXPECT_EQ(index.GetEntryCount(), 2000);
    // With four children per node, a tree of height 4 holds at most 4 to the fifth power, 1024
    // entries. 2000 entries therefore need a height of at least 5.
    EXPECT_GE(index.GetHeight(), 5);

    int leaves = 0;
    int leafEntries = 0;
    for (const auto& node : index.DescribeNodes()) {
        EXPECT_FALSE(node.hasGap);
        EXPECT_LE(node.children.size(), 4u);
        EXPECT_GE(node.children.size(), 2u);
        for (const FloatRect& child : node.children)
            EXPECT_TRUE(node.box.Holds(child)) << node.depth;
        // Entries are counted at the deepest level alone. A leaf higher up would leave the sum
        // short of 2000, so the total also proves that all leaves are equally deep.
        if (node.depth == index.GetHeight()) {
            ++leaves;
            leafEntries += static_cast<int>(node.children.size());
        }
    }
    EXPECT_EQ(leafEntries, 2000);
    // 500 leaves would do if each were full; splits leave nodes of two or three, so more are
    // expected.
    EXPECT_GT(leaves, 2000 / 4);

    int hits = 0;
    for (int i = 0; i < 800; ++i) {
        const CGraphicObject* owner
            = i % 3 == 0 ? nullptr : &owners[static_cast<std::size_t>(i) % owners.size()];
        Quad query = RandomQuad(random, 2000);
        CSpatialIndexEntry q = Entry(query, owner);
        bool expected = false;
        // The loop applies the same exact test to every stored shape, so a difference can come
        // only from the tree skipping a branch or visiting a wrong one.
        for (const auto& e : inserted)
            expected = expected || LabelQuadsOverlap(e, q);
        hits += expected;
        ASSERT_EQ(index.Overlaps(query, owner), expected) << i;
    }
    // Guards the comparison itself: if nearly all answers were alike, a tree that gave one
    // constant answer could almost pass.
    EXPECT_GT(hits, 50);
    EXPECT_LT(hits, 750);
}

TEST(SpatialIndex, NodesAndEntriesComeFromBlocksOf256)
{
    CSpatialIndex index;
    EXPECT_EQ(index.GetNodeBlockCount(), 1u); // the root
    EXPECT_EQ(index.GetEntryBlockCount(), 0u);
    for (int i = 0; i < 256; ++i)
        index.InsertShape(FloatRect {float(i), 0, float(i) + 1, 1}, nullptr);
    EXPECT_EQ(index.GetEntryBlockCount(), 1u);
    // The 257th entry no longer fits the first block of 256 and opens the second.
    index.InsertShape(FloatRect {0, 5, 1, 6}, nullptr);
    EXPECT_EQ(index.GetEntryBlockCount(), 2u);

    // Clear gives the entry blocks back, yet the index must stay usable with an empty root, as the
    // query below shows.
    index.Clear();
    EXPECT_EQ(index.GetEntryCount(), 0);
    EXPECT_EQ(index.GetHeight(), 0);
    EXPECT_EQ(index.GetEntryBlockCount(), 0u);
    EXPECT_FALSE(index.Overlaps(Rect(0, 0, 300, 10), nullptr));

    // A reset index reuses its blocks and still answers right.
    for (int i = 0; i < 600; ++i)
        index.InsertShape(FloatRect {float(i), 0, float(i) + 0.5f, 1}, nullptr);
    // Many of the 600 shapes lie inside the queried rectangle, so the query would find any that
    // outlived the reset.
    index.Reset();
    EXPECT_FALSE(index.Overlaps(Rect(0, 0, 300, 10), nullptr));
    index.InsertShape(FloatRect {50, 0, 51, 1}, nullptr);
    EXPECT_TRUE(index.Overlaps(Rect(0, 0, 300, 10), nullptr));
    EXPECT_EQ(index.GetEntryCount(), 1);
}

TEST(SpatialIndex, ShapesThatAreNoNumbersNeitherEnterNorPass)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CSpatialIndex index;
    index.InsertShape(FloatRect {0, 0, 10, 10}, nullptr);
    index.InsertShape(FloatRect {nan, 0, 10, 10}, nullptr);
    index.InsertObject(Rect(0, 0, inf, 10), nullptr);
    for (int i = 0; i < 20; ++i)
        index.InsertShape(FloatRect {float(20 * i), 50, float(20 * i + 5), 55}, nullptr);
    // One finite shape and the 20 of the loop were taken; the one with NaN and the one with
    // infinity were left out.
    EXPECT_EQ(index.GetEntryCount(), 21);
    EXPECT_TRUE(index.Overlaps(Rect(2, 2, 3, 3), nullptr));
    // A query that is not finite is answered as overlapping, so a caller looking for free space
    // does not place a shape there.
    EXPECT_TRUE(index.Overlaps(Rect(nan, 2, 3, 3), nullptr));
    EXPECT_TRUE(index.Overlaps(Rect(-inf, 2, 3, 3), nullptr));
    for (const auto& node : index.DescribeNodes())
        EXPECT_TRUE(IsFinite(node.box));
}

// What a tree must be for its insertions and questions: every node has two to four children from
// its first slot on and its box holds theirs; every leaf is at the same depth.
void ExpectSoundTree(const CSpatialIndex& index)
{
    int leafEntries = 0;
    for (const auto& node : index.DescribeNodes()) {
        EXPECT_FALSE(node.hasGap);
        EXPECT_LE(node.children.size(), 4u);
        // The root is exempt, because an index with no entry or a single one has fewer than two
        // children there.
        if (node.depth > 0)
            EXPECT_GE(node.children.size(), 2u) << node.depth;
        for (const FloatRect& child : node.children)
            EXPECT_TRUE(node.box.Holds(child)) << node.depth;
        if (node.depth == index.GetHeight())
            leafEntries += int(node.children.size());
    }
    EXPECT_EQ(leafEntries, index.GetEntryCount());
}

// The places of the shapes whose box meets the rectangle, ascending.
std::vector<std::int32_t> PlacesMeeting(const CSpatialIndex& index, const FloatRect& rect)
{
    std::vector<std::int32_t> places;
    index.ForEachMeeting(rect, [&](const CSpatialIndexEntry& entry) { places.push_back(entry.place); });
    // The tree visits its entries in an order that depends on its splits, so the places are sorted
    // to make them comparable.
    std::sort(places.begin(), places.end());
    return places;
}

// The reference answer for PlacesMeeting. It leaves out shapes that are not finite, as the index
// does, and needs no sorting as long as the shapes are listed by ascending place. The rectangle
// must already be normalised.
std::vector<std::int32_t> PlacesMeetingByLoop(
    const std::vector<CSpatialIndex::Shape>& shapes, const FloatRect& rect)
{
    std::vector<std::int32_t> places;
    for (const auto& shape : shapes)
        if (IsFinite(shape.rect) && rect.Meets(shape.rect.Normalised()))
            places.push_back(shape.place);
    return places;
}

FloatRect RandomRect(std::mt19937& random, int extent, int size)
{
    // The extent bounds this first corner alone; width and height may carry the rectangle beyond
    // it.
    const float x = float(random() % unsigned(extent)), y = float(random() % unsigned(extent));
    // Some are given with their corners swapped, some are flat.
    const float w = float(random() % unsigned(size)),
                h = random() % 5 == 0 ? 0.0f : float(random() % unsigned(size));
    return random() % 3 == 0 ? FloatRect {x + w, y + h, x, y} : FloatRect {x, y, x + w, y + h};
}

TEST(SpatialIndex, ShapesLoadedAtOnceAnswerLikeAPlainLoopAndTakeMoreAfterwards)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The counts lie around what full nodes of four can hold: 4 fits the root, 5 needs a second
    // level, 64 fills three levels and 65 is one too many. 0 and 1 give trees that are a bare
    // root.
    for (int count : {0, 1, 4, 5, 6, 9, 17, 21, 64, 65, 2000}) {
        SCOPED_TRACE(count);
        // A seed of its own for each count makes a failing count repeatable without running the
        // ones before it.
        std::mt19937 random(unsigned(count) + 3);
        std::vector<CSpatialIndex::Shape> shapes;
        for (int i = 0; i < count; ++i)
            shapes.push_back({RandomRect(random, 3000, 60), nullptr, i});
        if (count > 10)
            shapes[5].rect.x1 = nan; // left out, as InsertShape leaves it out
        CSpatialIndex index;
        const int finite
            = int(std::count_if(shapes.begin(), shapes.end(), [](auto& s) { return IsFinite(s.rect); }));
        EXPECT_EQ(index.LoadShapes(shapes), finite);
        EXPECT_EQ(index.GetEntryCount(), finite);
        ExpectSoundTree(index);
        for (int q = 0; q < 200; ++q) {
            const FloatRect rect = RandomRect(random, 3000, 800).Normalised();
            ASSERT_EQ(PlacesMeeting(index, rect), PlacesMeetingByLoop(shapes, rect)) << q;
        }
        // Shapes inserted one by one after the load.
        for (int i = 0; i < 300; ++i) {
            // The places continue from count, which keeps the list ascending as the plain loop
            // requires.
            shapes.push_back({RandomRect(random, 3000, 60), nullptr, count + i});
            index.InsertShape(shapes.back().rect, nullptr, count + i);
        }
        // Nodes built by the load must split and grow under later insertions just like nodes that
        // were filled one by one.
        ExpectSoundTree(index);
        for (int q = 0; q < 200; ++q) {
            const FloatRect rect = RandomRect(random, 3000, 800).Normalised();
            ASSERT_EQ(PlacesMeeting(index, rect), PlacesMeetingByLoop(shapes, rect)) << q;
        }
    }
}

TEST(SpatialIndex, ShapesLoadedIntoAFilledIndexAreInsertedOneByOne)
{
    std::mt19937 random(5);
    std::vector<CSpatialIndex::Shape> shapes;
    for (int i = 0; i < 50; ++i)
        shapes.push_back({RandomRect(random, 500, 40), nullptr, i});
    CSpatialIndex loaded;
    CSpatialIndex inserted;
    // This one entry is enough to make the index non-empty. The load then gets the remaining 49,
    // so that no shape enters twice.
    loaded.InsertShape(shapes[0].rect, nullptr, 0);
    EXPECT_EQ(loaded.LoadShapes(std::span(shapes).subspan(1)), 49);
    for (const auto& shape : shapes)
        inserted.InsertShape(shape.rect, nullptr, shape.place);
    // Writes depth, child count and one corner pair of each node in the order of DescribeNodes.
    // Equal texts mean that both trees agree in structure, not merely in their answers.
    const auto describe = [](const CSpatialIndex& index) {
        std::ostringstream out;
        for (const auto& node : index.DescribeNodes())
            out << node.depth << ' ' << node.children.size() << ' ' << node.box.x0 << ' ' << node.box.y1
                << '\n';
        return out.str();
    };
    EXPECT_EQ(describe(loaded), describe(inserted));
}

} // namespace
