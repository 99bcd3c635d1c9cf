// What an object answers to every rectangle region holding a box, found out once, against the
// object's hit test with many such rectangles: a table of object kinds (empty, one point,
// degenerate, symbols, pictures, groups), their own boxes, boxes that no longer fit them, and
// random objects, in both pick modes.
#include "graphics/ellipse_primitive.h"
#include "graphics/font_registry.h"
#include "graphics/held_box_pick_region.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polygon_set_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_instance.h"
#include "graphics/text_attributes.h"
#include "graphics/text_string_primitive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using Points = std::vector<FloatPoint>;

// Takes the vector by value and moves the children out of it, so the group ends up owning them.
std::unique_ptr<CGraphicGroup> GroupOf(std::vector<std::unique_ptr<CGraphicObject>> children)
{
    auto group = std::make_unique<CGraphicGroup>();
    for (auto& child : children)
        group->AddChild(std::move(child));
    return group;
}

// Builds the vector by pushing, because the elements of an initializer list are const and a
// unique_ptr cannot be moved out of one. The fold keeps the argument order and converts each
// pointer to the base type.
template <class... T> std::vector<std::unique_ptr<CGraphicObject>> Children(std::unique_ptr<T>... objects)
{
    std::vector<std::unique_ptr<CGraphicObject>> children;
    (children.push_back(std::move(objects)), ...);
    return children;
}

std::unique_ptr<CGraphicObject> Polyline(Points points)
{
    return std::make_unique<CPolylinePrimitive>(std::move(points));
}

// The points go in as given: a caller who wants a closed ring repeats the first point at the end.
std::unique_ptr<CGraphicObject> Polygon(Points points)
{
    return std::make_unique<CPolygonPrimitive>(std::move(points));
}

// The counts say how many points each ring takes. They are not checked against the points here,
// which lets the table pass counts that do not fit.
std::unique_ptr<CGraphicObject> PolygonSet(Points points, std::vector<int> counts)
{
    return std::make_unique<CPolygonSetPrimitive>(std::move(points), std::move(counts));
}

// No text and empty text are different cases: the table expects nullopt to miss and "" to hit.
std::unique_ptr<CGraphicObject> Text(std::optional<std::string> text, FloatPoint anchor, float angle = 0)
{
    auto primitive = std::make_unique<CTextStringPrimitive>(text, anchor);
    auto attributes = MakeRef<CTextAttributes>();
    attributes->SetHeight(3);
    attributes->SetAngle(angle);
    primitive->SetTextAttributes(attributes);
    return primitive;
}

// The symbols the placements of the table show; they outlive the placements.
struct Symbols {
    // The definitions below are created by their member initialisers, which run before this body,
    // so they can be filled here although they are declared further down.
    Symbols()
    {
        square->AddChild(std::make_unique<CRectanglePrimitive>(FloatRect {0, 0, 1, 1}));
        // Closed by repeating its first point. The shapes of this picture stay within the unit
        // square, and the instances scale them.
        picture->AddChild(Polygon({{0.1f, 0.1f}, {0.9f, 0.2f}, {0.5f, 0.9f}, {0.1f, 0.1f}}));
        picture->AddChild(Polyline({{0, 0.5f}, {1, 0.5f}}));
        picture->AddChild(std::make_unique<CEllipsePrimitive>(FloatRect {0.2f, 0.2f, 0.8f, 0.8f}));
        onePoint->AddChild(Polyline({{0.5f, 0.5f}}));
        lettered->AddChild(Text("A", {0.5f, 0.5f}));
        // A group in a symbol is not a primitive: its hit test passes over it.
        grouped->AddChild(GroupOf(Children(std::make_unique<CRectanglePrimitive>(FloatRect {0, 0, 1, 1}))));
    }
    RefPtr<CSymbolDefinition> square = MakeRef<CSymbolDefinition>("square", nullptr);
    RefPtr<CSymbolDefinition> picture = MakeRef<CSymbolDefinition>("picture", nullptr);
    // Gets no child in the constructor, on purpose: it is the symbol that has nothing to hit.
    RefPtr<CSymbolDefinition> empty = MakeRef<CSymbolDefinition>("empty", nullptr);
    RefPtr<CSymbolDefinition> onePoint = MakeRef<CSymbolDefinition>("one point", nullptr);
    RefPtr<CSymbolDefinition> lettered = MakeRef<CSymbolDefinition>("lettered", nullptr);
    RefPtr<CSymbolDefinition> grouped = MakeRef<CSymbolDefinition>("grouped", nullptr);
};

struct Case {
    std::string name;
    // A factory and not an object, because the table is built from an initializer list, which
    // copies its elements, and a unique_ptr cannot be copied. The symbols come in by reference, so
    // they must outlive what is made.
    std::function<std::unique_ptr<CGraphicObject>(Symbols&)> make;
    // The answers expected for the object's own box, in the full and the centre-only mode;
    // nullopt where the test only requires the answer to be true to the object's hit test.
    std::optional<HeldBoxHit> full;
    std::optional<HeldBoxHit> centre;
};

constexpr HeldBoxHit kHit = HeldBoxHit::Hit;
constexpr HeldBoxHit kMiss = HeldBoxHit::Miss;

std::vector<Case> Table()
{
    // Captured by value in the lambdas below, which run after this function has returned.
    const Points triangle = {{0, 0}, {10, 0}, {5, 8}, {0, 0}};
    return {
        {"empty group", [](Symbols&) { return std::make_unique<CGraphicGroup>(); }, kMiss, kMiss},
        {"group of an empty group",
            [](Symbols&) { return GroupOf(Children(std::make_unique<CGraphicGroup>())); }, kMiss, kMiss},
        {"empty polyline", [](Symbols&) { return Polyline({}); }, kMiss, kMiss},
        {"polyline of one point",
            [](Symbols&) {
                // A single point makes no segment, so there is nothing to hit even though the box
                // holds the point.
                return Polyline({{5, 5}});
            },
            kMiss, kMiss},
        {"polyline of one point twice",
            [](Symbols&) {
                // The same point twice does make a segment. Its length is zero, and it still
                // counts as a hit.
                return Polyline({{5, 5}, {5, 5}});
            },
            kHit, kHit},
        {"polyline",
            [](Symbols&) {
                return Polyline({{0, 0}, {10, 3}, {4, 8}});
            },
            kHit, kHit},
        {"polyline with a point that is not a number",
            [](Symbols&) {
                // The expected answers are left open here; the comparison with the hit test still
                // applies wherever a box turns out finite.
                return Polyline({{kNaN, 1}, {2, 2}, {3, kNaN}});
            },
            std::nullopt, std::nullopt},
        {"polyline of points that are not numbers",
            [](Symbols&) {
                return Polyline({{kNaN, 1}, {2, kNaN}});
            },
            std::nullopt, std::nullopt},
        {"empty polygon", [](Symbols&) { return Polygon({}); }, kMiss, kMiss},
        {"polygon of one point",
            [](Symbols&) {
                // Unlike a polyline, a polygon hits with one point.
                return Polygon({{3, 4}});
            },
            kHit, kHit},
        {"polygon", [triangle](Symbols&) { return Polygon(triangle); }, kHit, kHit},
        {"polygon on a line",
            [](Symbols&) {
                // The ring encloses no area, so the hit cannot depend on having an interior.
                return Polygon({{0, 0}, {5, 5}, {10, 10}, {0, 0}});
            },
            kHit, kHit},
        {"polygon set",
            [](Symbols&) {
                // The counts split the eight points into two closed triangles of four points each.
                return PolygonSet(
                    {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {10, 10}, {12, 10}, {12, 12}, {10, 10}}, {4, 4});
            },
            kHit, kHit},
        {"polygon set with a hole",
            [](Symbols&) {
                // The box runs from 0 to 10, so its centre (5, 5) falls in the hole from 4 to 6.
                // The centre-only answer is a hit all the same.
                return PolygonSet(
                    {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {4, 4}, {4, 6}, {6, 6}, {6, 4}, {4, 4}},
                    {5, 5});
            },
            kHit, kHit},
        {"polygon set without rings",
            [](Symbols&) {
                // The points belong to no ring, so they count for nothing.
                return PolygonSet({{1, 1}, {2, 2}}, {});
            },
            kMiss, kMiss},
        {"polygon set of rings of one point",
            [](Symbols&) {
                return PolygonSet({{1, 1}, {2, 2}}, {1, 1});
            },
            std::nullopt, std::nullopt},
        {"polygon set counting past its points",
            [](Symbols&) {
                // One ring of no points, one asking for 7 where there are 3, and one with a
                // negative count. The full mode must still find a hit; the centre-only answer is
                // left open.
                return PolygonSet({{1, 1}, {2, 2}, {3, 1}}, {0, 7, -2});
            },
            kHit, std::nullopt},
        {"rectangle",
            [](Symbols&) {
                return std::make_unique<CRectanglePrimitive>(FloatRect {1, 2, 7, 9});
            },
            kHit, kHit},
        {"rectangle of no size",
            [](Symbols&) {
                // No area and no length, yet a hit: a rectangle shrunk to a point behaves like the
                // polygon of one point, not like the polyline.
                return std::make_unique<CRectanglePrimitive>(FloatRect {3, 3, 3, 3});
            },
            kHit, kHit},
        {"rectangle given upside down",
            [](Symbols&) {
                // The rectangle of the case before last with opposite corners exchanged; BoxesFor
                // puts the edges in order before using them.
                return std::make_unique<CRectanglePrimitive>(FloatRect {7, 9, 1, 2});
            },
            kHit, kHit},
        {"ellipse",
            [](Symbols&) {
                return std::make_unique<CEllipsePrimitive>(FloatRect {0, 0, 10, 4});
            },
            kHit, kHit},
        {"ellipse of no height",
            [](Symbols&) {
                // The box collapses to a line from x = 0 to 10 at y = 2.
                return std::make_unique<CEllipsePrimitive>(FloatRect {0, 2, 10, 2});
            },
            kHit, kHit},
        {"ellipse of no size",
            [](Symbols&) {
                return std::make_unique<CEllipsePrimitive>(FloatRect {5, 5, 5, 5});
            },
            kHit, kHit},
        {"text",
            [](Symbols&) {
                return Text("Label", {10, 20});
            },
            kHit, kHit},
        {"turned text",
            [](Symbols&) {
                return Text("Label", {10, 20}, 30);
            },
            kHit, kHit},
        {"empty text",
            [](Symbols&) {
                // An empty string is still a text that can be hit.
                return Text("", {10, 20});
            },
            kHit, kHit},
        {"text without text",
            [](Symbols&) {
                return Text(std::nullopt, {10, 20});
            },
            kMiss, kMiss},
        {"symbol",
            [](Symbols& s) {
                return std::make_unique<CSymbolInstance>(s.square.get(), FloatPoint {5, 5}, 2, 2);
            },
            kHit, kHit},
        {"picture",
            [](Symbols& s) {
                return std::make_unique<CSymbolInstance>(s.picture.get(), FloatPoint {5, 5}, 4, 3);
            },
            kHit, kHit},
        {"picture turned over",
            [](Symbols& s) {
                // The negative factor mirrors the picture in x, so edges that were left come out
                // right and must be ordered again.
                return std::make_unique<CSymbolInstance>(s.picture.get(), FloatPoint {5, 5}, -4, 3);
            },
            kHit, kHit},
        {"empty symbol",
            [](Symbols& s) {
                return std::make_unique<CSymbolInstance>(s.empty.get(), FloatPoint {5, 5}, 2, 2);
            },
            kMiss, kMiss},
        {"no symbol",
            [](Symbols&) {
                // An instance may have no definition; it then has nothing to hit.
                return std::make_unique<CSymbolInstance>(nullptr, FloatPoint {5, 5}, 2, 2);
            },
            kMiss, kMiss},
        {"symbol of one point",
            [](Symbols& s) {
                // Follows from the polyline of one point, which misses when it stands alone too.
                return std::make_unique<CSymbolInstance>(s.onePoint.get(), FloatPoint {5, 5}, 2, 2);
            },
            kMiss, kMiss},
        {"symbol of a letter",
            [](Symbols& s) {
                return std::make_unique<CSymbolInstance>(s.lettered.get(), FloatPoint {5, 5}, 2, 2);
            },
            std::nullopt, std::nullopt},
        {"symbol of a group",
            [](Symbols& s) {
                return std::make_unique<CSymbolInstance>(s.grouped.get(), FloatPoint {5, 5}, 2, 2);
            },
            kMiss, kMiss},
        {"symbol of no size",
            [](Symbols& s) {
                // Scaling by 0 collapses the square onto the point (5, 5), which hits just like
                // the rectangle of no size.
                return std::make_unique<CSymbolInstance>(s.square.get(), FloatPoint {5, 5}, 0, 0);
            },
            kHit, kHit},
        {"group of a point and a rectangle",
            [](Symbols&) {
                // One child that hits is enough. The single point at (50, 50) misses but comes
                // first, so the search must not end with it.
                return GroupOf(Children(
                    Polyline({{50, 50}}), std::make_unique<CRectanglePrimitive>(FloatRect {0, 0, 1, 1})));
            },
            kHit, kHit},
        {"group of nothing that hits",
            [](Symbols& s) {
                // Each of the three children misses when alone, so the group has to miss as well,
                // whatever box it reports.
                return GroupOf(Children(Polyline({{50, 50}}),
                    std::make_unique<CSymbolInstance>(s.empty.get(), FloatPoint {5, 5}, 2, 2),
                    Text(std::nullopt, {1, 1})));
            },
            kMiss, kMiss},
        {"nested groups",
            [triangle](Symbols&) {
                // Three levels of groups around one polygon: the answer has to be carried up
                // through all of them.
                return GroupOf(Children(GroupOf(Children(GroupOf(Children(Polygon(triangle)))))));
            },
            kHit, kHit},
    };
}

// Rectangles that hold the box: itself, grown by nothing, by the least step, by small and large
// amounts and without end, each side on its own.
std::vector<FloatRect> RectanglesHolding(const FloatRect& box, std::mt19937& random)
{
    // The box itself and the unbounded rectangle are the two extremes, so they are put in directly
    // and not left to chance.
    std::vector<FloatRect> rects {box, {-kInfinity, -kInfinity, kInfinity, kInfinity}};
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_real_distribution<float> amount(0, 20);
    // Moves an edge outwards or leaves it alone. The direction is -1 for the lower edges and 1 for
    // the upper ones, so the result always holds a finite box.
    const auto grown = [&](float edge, float direction) {
        switch (kind(random)) {
        case 0:
            return edge;
        case 1:
            // The next float outwards, the smallest growth there is; it shows up a comparison that
            // is off at the very edge.
            return std::nextafter(edge, direction * kInfinity);
        case 2:
            return edge + direction * amount(random) / 1000;
        case 3:
            return edge + direction * amount(random);
        case 4:
            // Up to 20 million units away, where adding a small coordinate is lost to float
            // rounding.
            return edge + direction * amount(random) * 1e6f;
        default:
            return direction * kInfinity;
        }
    };
    // Every side draws its own kind of growth, so one rectangle can touch the box on one side and
    // be unbounded on another. With the two above, 62 rectangles are returned.
    for (int i = 0; i < 60; ++i)
        rects.push_back({grown(box.x0, -1), grown(box.y0, -1), grown(box.x1, 1), grown(box.y1, 1)});
    return rects;
}

// The held answer against the hit test of every rectangle region holding the box.
void ExpectTrueToTheHitTest(const CGraphicObject& object, const FloatRect& box, bool centreOnly,
    std::mt19937& random, const std::string& what)
{
    // Boxes that are not finite are not indexed.
    const HeldBoxHit held = HitWhenBoxHeld(object, box, centreOnly);
    // Depends makes no promise, so there is nothing to compare. Hit and Miss are promises about
    // every rectangle that holds the box.
    if (held == HeldBoxHit::Depends || !IsFinite(box))
        return;
    for (const FloatRect& rect : RectanglesHolding(box, random)) {
        // Checks the generator: a rectangle that does not hold the box would prove nothing. A
        // failure leaves this helper, but the caller goes on.
        ASSERT_TRUE(rect.Holds(box));
        CRectPickRegion region(rect);
        region.SetCentreOnly(centreOnly ? 1 : 0);
        // A held Miss requires the hit test to answer false, so both definite answers are tested.
        EXPECT_EQ(object.HitTest(region), held == HeldBoxHit::Hit)
            << what << (centreOnly ? ", centre only" : "") << ", rectangle " << rect.x0 << " " << rect.y0
            << " " << rect.x1 << " " << rect.y1;
    }
}

// The object's own box and boxes that do not fit it (as a group's box can be after its children
// changed): smaller, beside it, far off.
std::vector<FloatRect> BoxesFor(const CGraphicObject& object)
{
    // Starts zeroed, so the value is defined even if an object with no extent leaves it untouched.
    FloatRect own {};
    object.GetBoundingBox(own);
    // Puts reversed edges in order, so that the width and height used below are not negative.
    own = own.Normalised();
    const float w = own.x1 - own.x0, h = own.y1 - own.y0;
    // For the rectangle 1, 2, 7, 9 these are the box itself, the inner box 2.5, 3.75, 5.5, 7.25,
    // the neighbour 8, 2, 15, 9, a far one, and the corner point (1, 2). The object's own box must
    // stay first, since the table test takes its expected answers from index 0.
    return {own, {own.x0 + w / 4, own.y0 + h / 4, own.x1 - w / 4, own.y1 - h / 4},
        {own.x1 + 1, own.y0, own.x1 + 2 + w, own.y1}, {1000, 1000, 1001, 1001},
        {own.x0, own.y0, own.x0, own.y0}};
}

class HeldBoxAnswers : public ::testing::Test {
protected:
    // The objects include texts, whose extent depends on fonts, so the registry has to be open
    // before they are made.
    void SetUp() override { InitFontRegistry(); }
    void TearDown() override { ShutdownFontRegistry(); }
};

TEST_F(HeldBoxAnswers, EachKindAnswersAsItsHitTest)
{
    // A fixed seed gives the same rectangles on every run, so a failure can be repeated.
    std::mt19937 random(33);
    // Declared outside the loop, so the definitions live longer than the instances pointing to
    // them.
    Symbols symbols;
    for (const Case& c : Table()) {
        const std::unique_ptr<CGraphicObject> object = c.make(symbols);
        const std::vector<FloatRect> boxes = BoxesFor(*object);
        // The table's answers hold for the object's own box. A case without one relies on the
        // comparison below.
        if (c.full)
            EXPECT_EQ(HitWhenBoxHeld(*object, boxes[0], false), *c.full) << c.name;
        if (c.centre)
            EXPECT_EQ(HitWhenBoxHeld(*object, boxes[0], true), *c.centre) << c.name << ", centre only";
        // Five boxes in two modes make ten comparisons per case, including boxes that miss part or
        // all of the object.
        for (const FloatRect& box : boxes)
            for (bool centreOnly : {false, true})
                ExpectTrueToTheHitTest(*object, box, centreOnly, random, c.name);
    }
}

TEST_F(HeldBoxAnswers, RandomObjectsAnswerAsTheirHitTests)
{
    std::mt19937 random(2024);
    // Coordinates stay within 50 of the origin, so the far box at 1000 holds none of the points
    // drawn here.
    std::uniform_real_distribution<float> coordinate(-50, 50);
    std::uniform_int_distribution<int> kind(0, 6), count(1, 7);
    const auto somePoints = [&](int n) {
        Points points;
        for (int i = 0; i < n; ++i)
            points.push_back({coordinate(random), coordinate(random)});
        return points;
    };
    const auto anyObject = [&]() -> std::unique_ptr<CGraphicObject> {
        switch (kind(random)) {
        case 0:
            // Subtracting 1 gives 0 to 6 points, which brings in the empty polyline and the one of
            // a single point.
            return Polyline(somePoints(count(random) - 1));
        case 1: {
            // The count is at least 1 here, because front() on an empty vector is undefined.
            Points ring = somePoints(count(random));
            ring.push_back(ring.front());
            return Polygon(ring);
        }
        case 2:
            // Two rings of 0 to 6 points share 8 points. Together they can ask for 12, so some
            // sets count past their end and others leave points unused.
            return PolygonSet(somePoints(8), {count(random) - 1, count(random) - 1});
        case 3:
            // The corners are drawn independently, so many rectangles come out with their edges
            // reversed.
            return std::make_unique<CRectanglePrimitive>(
                FloatRect {coordinate(random), coordinate(random), coordinate(random), coordinate(random)});
        case 4:
            return std::make_unique<CEllipsePrimitive>(
                FloatRect {coordinate(random), coordinate(random), coordinate(random), coordinate(random)});
        case 5:
            return Text("x", {coordinate(random), coordinate(random)}, coordinate(random));
        default:
            // Kind 6 ends here and puts an empty group inside the random one.
            return std::make_unique<CGraphicGroup>();
        }
    };
    int decided = 0;
    for (int i = 0; i < 600; ++i) {
        auto group = std::make_unique<CGraphicGroup>();
        // Halving 1 to 7 gives 0 to 3 children, so groups with none occur as well.
        for (int n = count(random) / 2; n > 0; --n)
            group->AddChild(anyObject());
        for (const FloatRect& box : BoxesFor(*group))
            for (bool centreOnly : {false, true}) {
                // Counts the definite answers for the check after the loop.
                decided += HitWhenBoxHeld(*group, box, centreOnly) != HeldBoxHit::Depends ? 1 : 0;
                ExpectTrueToTheHitTest(*group, box, centreOnly, random, "random group " + std::to_string(i));
            }
        // Stops at the first group that fails, so that one cause does not fill the log with
        // messages from the rest.
        if (HasFailure())
            break;
    }
    // Most answers are known without the rectangle: the boxes are the groups' own or hold none
    // of their geometry.
    EXPECT_GT(decided, 600 * 2);
}

} // namespace
