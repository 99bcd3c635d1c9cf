// The index of a layer's objects against the plain walk over the layer that it replaces: the
// same objects in the same order for hit tests and hit collection, while objects are appended,
// grow after they were appended, move and are removed.
#include "graphics/ellipse_primitive.h"
#include "graphics/graphic_layer.h"
#include "graphics/hit_list.h"
#include "graphics/pick_region.h"
#include "graphics/polygon_pick_region.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_instance.h"
#include "mapmodel/feature_hits.h"
#include "mapmodel/layers/layer_object_index.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_feature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// The owner of the features under test: passes their moves to the index.
class Reporter : public IFeatureLayer {
public:
    IMapView* GetDocumentView() override { return nullptr; }
    CClassification* GetCurrentClassification() override { return nullptr; }
    CSymbolDefinition* FindSymbol(std::string_view) override { return nullptr; }
    // A reporter without an index, such as `stranger` further down, drops the report, so the index
    // under test hears nothing of its features' moves.
    void OnFeatureBoxChanged(const CMapFeature& feature) override
    {
        if (index)
            index->OnBoxChanged(feature);
    }
    CLayerObjectIndex* index = nullptr;
};

// The walk the index stands for: every object whose box meets the rectangle, in list order.
std::vector<CGraphicObject*> WalkMeeting(const CGraphicLayer& layer, const FloatRect& rect)
{
    std::vector<CGraphicObject*> found;
    CGraphicLayerIterator it(layer);
    it.SetFilter(&rect);
    while (CGraphicObject* object = it.Next())
        found.push_back(object);
    return found;
}

// Keeps the order in which the index calls back. The comparisons are of whole vectors, so the
// right objects in the wrong order fail too.
std::vector<CGraphicObject*> IndexMeeting(CLayerObjectIndex& index, const FloatRect& rect)
{
    std::vector<CGraphicObject*> found;
    index.ForEachMeeting(
        rect, [&found](const CLayerObjectIndex::Place& place) { found.push_back(place.object); });
    return found;
}

// The child is added before the feature is in a layer, so any report sent to the owner at this
// point concerns an object the layer does not hold yet.
std::unique_ptr<CMapFeature> Feature(IFeatureLayer* owner, const FloatRect& box)
{
    auto feature = std::make_unique<CMapFeature>("f", std::nullopt, owner);
    feature->AddChild(std::make_unique<CRectanglePrimitive>(box.x0, box.y0, box.x1, box.y1));
    return feature;
}

// Features made by Add report to `reporter`, which passes the news to `index`, while the index
// takes its objects from `layer`. The tests never tell the index of an append or a removal; they
// only change the layer and ask again.
class LayerObjectIndex : public ::testing::Test {
protected:
    // The body runs after all members are built, so the reporter gets the address of a finished
    // index.
    LayerObjectIndex() { reporter.index = &index; }

    // The layer owns the feature. The returned pointer serves for comparisons and changes and
    // holds only until the feature is deleted.
    CMapFeature* Add(const FloatRect& box)
    {
        auto feature = Feature(&reporter, box);
        CMapFeature* added = feature.get();
        layer.Append(std::move(feature));
        return added;
    }
    void ExpectSameAsWalk(const FloatRect& rect)
    {
        EXPECT_EQ(IndexMeeting(index, rect), WalkMeeting(layer, rect))
            << rect.x0 << " " << rect.y0 << " " << rect.x1 << " " << rect.y1;
    }

    CGraphicLayer layer;
    Reporter reporter;
    // Declared after the two members its initialiser uses, since members are built in the order of
    // their declaration.
    CLayerObjectIndex index {layer, &reporter};
};

TEST_F(LayerObjectIndex, FindsTheObjectsMeetingARectangleInListOrder)
{
    // Appended out of their spatial order, so that the tree's order is not the list's.
    CMapFeature* c = Add({20, 0, 30, 10});
    CMapFeature* a = Add({0, 0, 10, 10});
    CMapFeature* b = Add({10, 0, 20, 10}); // touches a and c
    // The rectangle runs from x = 5 to 15: it crosses a (0 to 10) and b (10 to 20) and stays clear
    // of c, which begins at 20.
    EXPECT_EQ(IndexMeeting(index, {5, 5, 15, 6}), (std::vector<CGraphicObject*> {a, b}));
    // A rectangle without height whose ends lie on the right side of a and the left side of c.
    // Touching counts as meeting, and c comes first because it was appended first.
    EXPECT_EQ(IndexMeeting(index, {10, 0, 20, 0}), (std::vector<CGraphicObject*> {c, a, b}));
    EXPECT_EQ(IndexMeeting(index, {40, 40, 50, 50}), std::vector<CGraphicObject*> {});
    // One build serves all three queries.
    EXPECT_EQ(index.GetRebuildCount(), 1);
}

TEST_F(LayerObjectIndex, AppendedObjectsAreIndexedWithoutARebuild)
{
    Add({0, 0, 1, 1});
    // Asked while the layer holds a single object, so the 49 appends that follow meet an index
    // already in use.
    ExpectSameAsWalk({0, 0, 100, 100});
    for (int i = 1; i < 50; ++i) {
        Add({float(i), 0, float(i) + 1, 1});
        // For i = 3 the rectangle from 2.5 to 3.5 meets the boxes 2 to 3 and 3 to 4, so each query
        // needs the newest object and an older one together.
        ExpectSameAsWalk({float(i) - 0.5f, 0, float(i) + 0.5f, 1});
    }
    EXPECT_EQ(index.GetIndexedCount(), 50u);
    EXPECT_EQ(index.GetRebuildCount(), 1);
}

TEST_F(LayerObjectIndex, AnObjectThatGrowsAfterItWasAskedAboutIsFoundWhereItGrew)
{
    CMapFeature* growing = Add({0, 0, 1, 1});
    // The query before the change lets the index learn the small box. Without it the index would
    // see only the grown one, and the test would show nothing about growth.
    ExpectSameAsWalk({0, 0, 1, 1});
    // As the picture interpreter does: the feature is appended first, its geometry follows.
    growing->AddChild(std::make_unique<CRectanglePrimitive>(50, 50, 60, 60));
    EXPECT_EQ(IndexMeeting(index, {55, 55, 56, 56}), std::vector<CGraphicObject*> {growing});
    ExpectSameAsWalk({0, 0, 100, 100});
}

TEST_F(LayerObjectIndex, MovedObjectsAreFoundAtTheirNewPlaceOnly)
{
    CMapFeature* a = Add({0, 0, 10, 10});
    CMapFeature* b = Add({20, 0, 30, 10});
    ExpectSameAsWalk({0, 0, 100, 100});
    // This takes a to {100, 100, 110, 110}, and scaling about the origin takes b to {40, 0, 60,
    // 20}. The first query below asks at the place a has left, the other two inside the new boxes
    // and outside the old ones.
    a->Translate(100, 100);
    b->Scale(2, 2);
    EXPECT_EQ(IndexMeeting(index, {0, 0, 10, 10}), std::vector<CGraphicObject*> {});
    EXPECT_EQ(IndexMeeting(index, {105, 105, 106, 106}), std::vector<CGraphicObject*> {a});
    EXPECT_EQ(IndexMeeting(index, {45, 15, 46, 16}), std::vector<CGraphicObject*> {b});
    // Neither change costs a rebuild; the one counted belongs to the first query.
    EXPECT_EQ(index.GetRebuildCount(), 1);
}

TEST_F(LayerObjectIndex, RemovedObjectsAreNotFound)
{
    CMapFeature* a = Add({0, 0, 10, 10});
    // The boxes are equal, so only the object's identity tells a right answer from a stale one.
    CMapFeature* b = Add({0, 0, 10, 10});
    ExpectSameAsWalk({0, 0, 10, 10});
    // The removed feature is kept alive over the next query, so a leftover entry would show as a
    // wrong answer and not as a read of freed memory.
    std::unique_ptr<CGraphicObject> removed = layer.Remove(a);
    EXPECT_EQ(IndexMeeting(index, {0, 0, 10, 10}), std::vector<CGraphicObject*> {b});
    removed.reset();
    layer.DeleteAll();
    EXPECT_EQ(IndexMeeting(index, {0, 0, 10, 10}), std::vector<CGraphicObject*> {});
    // A new object may get the address of a deleted one, so the index is asked once more after the
    // layer is filled again.
    Add({0, 0, 10, 10});
    ExpectSameAsWalk({0, 0, 10, 10});
}

TEST_F(LayerObjectIndex, ObjectsThatCannotBeIndexedAreStillAsked)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Add({0, 0, 10, 10});
    Add({nan, 0, 10, 10}); // meets every rectangle by the comparisons
    Add({-inf, 0, inf, 1});
    // Objects of another kind and features of another owner report no moves.
    const FloatPoint points[] = {{0, 0}, {5, 5}};
    auto line = std::make_unique<CPolylinePrimitive>(points);
    CGraphicObject* plain = line.get();
    layer.Append(std::move(line));
    Reporter stranger;
    auto foreign = Feature(&stranger, {0, 0, 1, 1});
    CMapFeature* moving = foreign.get();
    layer.Append(std::move(foreign));
    // Besides an ordinary near and far rectangle there is one of NaN, for which every ordering
    // comparison is false, a reversed one and an infinite one. Whatever the walk answers in these
    // cases is the measure.
    for (const FloatRect& rect : {FloatRect {0, 0, 1, 1}, FloatRect {100, 100, 200, 200},
             FloatRect {nan, nan, nan, nan}, FloatRect {10, 10, 0, 0}, FloatRect {-inf, -inf, inf, inf}})
        ExpectSameAsWalk(rect);
    // No report of these moves reaches the index, so it has to go by the present boxes of both
    // objects. The queries ask at the new place and then at the old one.
    plain->Translate(100, 100);
    moving->Translate(100, 100);
    ExpectSameAsWalk({100, 100, 200, 200});
    ExpectSameAsWalk({0, 0, 1, 1});
}

TEST_F(LayerObjectIndex, TheLastFeaturePassingTheTestIsTheWalksLast)
{
    CMapFeature* a = Add({0, 0, 10, 10});
    CMapFeature* b = Add({0, 0, 10, 10});
    layer.Append(std::make_unique<CRectanglePrimitive>(0, 0, 10, 10)); // no feature: never found
    // Both features have the same box, so the later one wins; the rectangle appended after them
    // does not count.
    EXPECT_EQ(index.LastFeatureMeeting({5, 5, 5, 5}, [](const CMapFeature&) { return true; }), b);
    // The test rejects b, so the answer falls back to the feature before it.
    EXPECT_EQ(index.LastFeatureMeeting({5, 5, 5, 5}, [b](const CMapFeature& f) { return &f != b; }), a);
    EXPECT_EQ(index.LastFeatureMeeting({50, 5, 50, 5}, [](const CMapFeature&) { return true; }), nullptr);
}

// A random history of appends, growth, moves and removals; after each step a few rectangles
// are asked both ways.
TEST_F(LayerObjectIndex, ARandomHistoryAnswersAsTheWalk)
{
    // The fixed seed lets a failing step come back on the next run of the same build.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> coordinate(0, 1000);
    std::uniform_real_distribution<float> side(0, 40);
    std::uniform_int_distribution<int> action(0, 99);
    const auto randomBox = [&] {
        const float x = coordinate(random), y = coordinate(random);
        return FloatRect {x, y, x + side(random), y + side(random)};
    };
    // Walks the list to a random position. The early return is needed because an empty layer would
    // give the distribution an upper bound of -1, below its lower one. A plain rectangle at the
    // position also yields null, and the step then changes nothing.
    const auto anyFeature = [&]() -> CMapFeature* {
        if (layer.GetCount() == 0)
            return nullptr;
        std::uniform_int_distribution<int> pick(0, layer.GetCount() - 1);
        CGraphicObject* object = layer.Objects().First();
        for (int n = pick(random); n > 0; --n)
            object = layer.Objects().Next(object);
        return dynamic_cast<CMapFeature*>(object);
    };
    for (int step = 0; step < 3000; ++step) {
        // Of the 100 values 55 append, 10 grow, 15 move, 4 scale, 13 remove, 1 empties the layer
        // and 2 append a rectangle that is no feature. Appends outweigh removals, so the layer
        // fills up between the rare clearings.
        const int a = action(random);
        if (a < 55) {
            Add(randomBox());
        } else if (a < 65) {
            if (CMapFeature* f = anyFeature())
                f->AddChild(std::make_unique<CEllipsePrimitive>(randomBox()));
        } else if (a < 80) {
            if (CMapFeature* f = anyFeature())
                f->Translate(side(random) - 20, side(random) - 20);
        } else if (a < 84) {
            // side(random) / 40 runs from 0 to 1, so each factor lies between 0.5 and 1.5 and
            // boxes shrink as well as grow.
            if (CMapFeature* f = anyFeature())
                f->Scale(0.5f + side(random) / 40, 0.5f + side(random) / 40);
        } else if (a < 97) {
            if (CMapFeature* f = anyFeature())
                layer.Remove(f).reset();
        } else if (a < 98) {
            layer.DeleteAll();
        } else {
            layer.Append(std::make_unique<CRectanglePrimitive>(randomBox()));
        }
        for (int q = 0; q < 3; ++q)
            ExpectSameAsWalk(randomBox());
        // A rectangle over much of the layer is answered by the walk over the boxes.
        const float x = coordinate(random) / 2, y = coordinate(random) / 2;
        ExpectSameAsWalk({x, y, x + coordinate(random), y + coordinate(random)});
        // A failed expectation does not end the test, so the loop stops here at the first wrong
        // step instead of piling up failures that follow from it.
        if (HasFailure())
            break;
    }
}

// ---- the map layer's hit tests, through its index, against the walk over its features

class MapLayerHits : public ::testing::Test {
protected:
    // An ellipse leaves the corners of its box empty, so a region can meet the box and still miss
    // the shape. Finding the right boxes is therefore not enough to pass these tests.
    CMapFeature* Add(const FloatRect& box)
    {
        std::unique_ptr<CMapFeature> feature = layer.CreateFeature("f", std::nullopt);
        feature->AddChild(std::make_unique<CEllipsePrimitive>(box));
        CMapFeature* added = feature.get();
        layer.Append(std::move(feature));
        return added;
    }
    // The expected answer of the layer's HitTest: the region's bounding box narrows the features
    // down, then each is tested exactly. The loop must run to the end, because a later feature in
    // the list replaces an earlier hit.
    CMapFeature* WalkHitTest(const CPickRegion& region)
    {
        FloatRect box {};
        region.GetBoundingBox(box);
        CMapFeature* hit = nullptr;
        CLayerChildIterator it(layer);
        it.SetFilter(&box);
        while (CMapFeature* feature = it.Next())
            if (feature->HitTest(region))
                hit = feature;
        return hit;
    }
    // Works in the same two stages as WalkHitTest, but keeps every hit in list order and takes in
    // objects that are not features.
    std::vector<CGraphicObject*> WalkCollect(const CPickRegion& region)
    {
        FloatRect box {};
        region.GetBoundingBox(box);
        std::vector<CGraphicObject*> hits;
        for (CGraphicObject* object : WalkMeeting(layer, box))
            if (object->HitTest(region))
                hits.push_back(object);
        return hits;
    }
    // For comparison with CollectFeatureHits where the layer also holds plain geometry, which that
    // call leaves out.
    std::vector<CGraphicObject*> WalkCollectFeatures(const CPickRegion& region)
    {
        std::vector<CGraphicObject*> hits = WalkCollect(region);
        std::erase_if(hits, [](CGraphicObject* object) { return !dynamic_cast<CMapFeature*>(object); });
        return hits;
    }
    // Unpacks the hit list into objects for comparison and checks on the way that each entry names
    // this layer.
    std::vector<CGraphicObject*> Collect(const CPickRegion& region)
    {
        CHitList list;
        layer.CollectHits(region, list);
        std::vector<CGraphicObject*> hits;
        for (int i = 0; i < list.GetCount(); ++i) {
            EXPECT_EQ(list.GetAt(i).layer, &layer);
            hits.push_back(list.GetAt(i).object);
        }
        return hits;
    }

    CMapLayer layer;
};

TEST_F(MapLayerHits, HitTestsAndCollectedHitsAreTheWalks)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0, 500);
    std::uniform_real_distribution<float> side(0, 30);
    std::vector<CMapFeature*> features;
    for (int i = 0; i < 2000; ++i) {
        const float x = coordinate(random), y = coordinate(random);
        features.push_back(Add({x, y, x + side(random), y + side(random)}));
        // Moves an older feature while the layer is still growing, for example number 48 when
        // number 97 is added.
        if (i % 97 == 0)
            features[std::size_t(i / 2)]->Translate(side(random), -side(random));
        // The rounds come at 300, 600 and so on up to 1800 features, so the layer is asked,
        // changed and asked again. Odd queries use the centre-only mode.
        if (i % 300 == 299) {
            for (int q = 0; q < 40; ++q) {
                const float qx = coordinate(random), qy = coordinate(random);
                CRectPickRegion point({qx, qy, qx + 0.5f, qy + 0.5f});
                EXPECT_EQ(layer.HitTest(point), WalkHitTest(point));
                CRectPickRegion rect({qx, qy, qx + 5 * side(random), qy + 5 * side(random)});
                rect.SetCentreOnly(q % 2);
                EXPECT_EQ(Collect(rect), WalkCollect(rect));
                // This layer holds nothing but features, so the unfiltered walk is the right
                // measure here too.
                CFeatureHits features;
                layer.CollectFeatureHits(rect, features);
                EXPECT_EQ(
                    std::vector<CGraphicObject*>(features.Features().begin(), features.Features().end()),
                    WalkCollect(rect));
            }
        }
    }
}

// The features a region hits, as the view collects them, with each one's counted layer checked.
std::vector<CGraphicObject*> CollectFeatures(CMapLayer& layer, const CPickRegion& region)
{
    CFeatureHits hits;
    layer.CollectFeatureHits(region, hits);
    // A run covers the features from the end of the previous run up to its own `end`: ends of 3
    // and 5 stand for 0 to 2 and 3 to 4. The last end must equal the count, or some features would
    // belong to no run.
    std::size_t start = 0;
    for (const CFeatureHits::Run& run : hits.Runs()) {
        for (std::size_t i = start; i < run.end; ++i)
            EXPECT_EQ(run.layer, dynamic_cast<CMapLayer*>(hits.Features()[i]->GetOwner()));
        start = run.end;
    }
    EXPECT_EQ(start, hits.GetCount());
    return {hits.Features().begin(), hits.Features().end()};
}

TEST_F(MapLayerHits, AFeatureInsideARectangleIsAnsweredAgainAfterItChanged)
{
    std::unique_ptr<CMapFeature> made = layer.CreateFeature("point", std::nullopt);
    made->AddChild(std::make_unique<CPolylinePrimitive>(std::vector<FloatPoint> {{5, 5}}));
    CMapFeature* feature = made.get();
    layer.Append(std::move(made));
    // Both rectangles are asked in both modes before the change, so any answer kept for this
    // feature is in place when its geometry changes.
    for (int centreOnly : {0, 1}) {
        CRectPickRegion all({0, 0, 10, 10}), small({4.5f, 4.5f, 5.5f, 5.5f});
        all.SetCentreOnly(centreOnly);
        small.SetCentreOnly(centreOnly);
        EXPECT_EQ(CollectFeatures(layer, all), WalkCollect(all));
        EXPECT_EQ(CollectFeatures(layer, small), WalkCollect(small));
    }
    // Pins the answer down: the single point is not hit, so the later hits can come only from the
    // added rectangle.
    EXPECT_EQ(CollectFeatures(layer, CRectPickRegion({0, 0, 10, 10})), std::vector<CGraphicObject*> {});
    // A child within the same box: the box stays, the answer changes.
    feature->AddChild(std::make_unique<CRectanglePrimitive>(FloatRect {5, 5, 5, 5}));
    for (int centreOnly : {0, 1}) {
        CRectPickRegion all({0, 0, 10, 10}), small({4.5f, 4.5f, 5.5f, 5.5f});
        all.SetCentreOnly(centreOnly);
        small.SetCentreOnly(centreOnly);
        EXPECT_EQ(CollectFeatures(layer, all), std::vector<CGraphicObject*> {feature});
        EXPECT_EQ(CollectFeatures(layer, small), std::vector<CGraphicObject*> {feature});
    }
    // Now the box moves as well, from x = 5 to x = 25, out of the first rectangle and into the
    // second.
    feature->Translate(20, 0);
    EXPECT_EQ(CollectFeatures(layer, CRectPickRegion({0, 0, 10, 10})), std::vector<CGraphicObject*> {});
    EXPECT_EQ(
        CollectFeatures(layer, CRectPickRegion({20, 0, 30, 10})), std::vector<CGraphicObject*> {feature});
}

// Geometry of every kind that features hold, at random places: rectangles, ellipses with and
// without height, polylines of one point and more, triangles, symbols (one of them empty) and
// empty groups.
struct RandomGeometry {
    // The body can use `square` although it is declared further down, because all default member
    // initialisers have run by then.
    RandomGeometry() { square->AddChild(std::make_unique<CRectanglePrimitive>(FloatRect {0, 0, 1, 1})); }
    FloatPoint At() { return {coordinate(random), coordinate(random)}; }
    std::unique_ptr<CGraphicObject> Make()
    {
        const FloatPoint p = At();
        // `kind` runs from 0 to 9 and the cases end at 7, so 8 and 9 both reach the default and
        // ordinary ellipses come twice as often as any other kind.
        switch (kind(random)) {
        case 0:
            return std::make_unique<CRectanglePrimitive>(
                FloatRect {p.x, p.y, p.x + side(random), p.y + side(random)});
        case 1:
            return std::make_unique<CEllipsePrimitive>(FloatRect {p.x, p.y, p.x + side(random), p.y});
        case 2:
            return std::make_unique<CPolylinePrimitive>(std::vector<FloatPoint> {p});
        case 3:
            return std::make_unique<CPolylinePrimitive>(std::vector<FloatPoint> {
                p, {p.x + side(random), p.y - side(random)}, {p.x, p.y + side(random)}});
        case 4:
            // The first point is repeated at the end to close the triangle.
            return std::make_unique<CPolygonPrimitive>(std::vector<FloatPoint> {
                p, {p.x + side(random), p.y}, {p.x + side(random), p.y + side(random)}, p});
        case 5:
            return std::make_unique<CSymbolInstance>(square.get(), p, side(random), side(random));
        case 6:
            return std::make_unique<CSymbolInstance>(empty.get(), p, side(random), side(random));
        case 7:
            return std::make_unique<CGraphicGroup>();
        default:
            return std::make_unique<CEllipsePrimitive>(
                FloatRect {p.x, p.y, p.x + side(random), p.y + side(random)});
        }
    }

    RefPtr<CSymbolDefinition> square = MakeRef<CSymbolDefinition>("square", nullptr);
    // Gets no child, unlike `square`, so its instances have a position but no shape.
    RefPtr<CSymbolDefinition> empty = MakeRef<CSymbolDefinition>("empty", nullptr);
    std::mt19937 random {123};
    std::uniform_real_distribution<float> coordinate {0, 400};
    std::uniform_real_distribution<float> side {0, 20};
    std::uniform_int_distribution<int> kind {0, 9};
};

// Features of every kind, in a history of changes, asked by large and small rectangles (held
// answers, the scan and the tree), by an ellipse region and in both modes, against the walk.
TEST_F(MapLayerHits, FeaturesOfEveryKindAreHitAsByTheWalk)
{
    RandomGeometry shapes;
    // One engine serves both the shapes and the steps, so a single seed fixes the whole history.
    std::mt19937& random = shapes.random;
    CMapLayer other;
    std::uniform_real_distribution<float> coordinate(0, 400);
    std::uniform_real_distribution<float> side(0, 20);
    std::uniform_int_distribution<int> kind(0, 9), action(0, 99);
    const auto at = [&] { return shapes.At(); };
    const auto geometry = [&] { return shapes.Make(); };
    // Picks among all objects, plain geometry and features of `other` included. Null means an
    // empty layer, for which the distribution would have no valid range.
    const auto anyObject = [&]() -> CGraphicObject* {
        if (layer.GetCount() == 0)
            return nullptr;
        CGraphicObject* object = layer.Objects().First();
        for (int n = std::uniform_int_distribution<int>(0, layer.GetCount() - 1)(random); n > 0; --n)
            object = layer.Objects().Next(object);
        return object;
    };
    for (int step = 0; step < 1500; ++step) {
        const int a = action(random);
        if (a < 50) {
            // Values 47 to 49 make a feature that belongs to `other` but is appended to `layer`,
            // so the layer that holds it is not its owner.
            std::unique_ptr<CMapFeature> feature = a < 47 ? layer.CreateFeature("f", std::nullopt)
                                                          : other.CreateFeature("foreign", std::nullopt);
            // kind / 4 gives 0, 1 or 2, and the loop counts down through 0, so a feature gets one
            // to three children.
            for (int n = kind(random) / 4; n >= 0; --n)
                feature->AddChild(geometry());
            layer.Append(std::move(feature));
        } else if (a < 52) {
            layer.Append(geometry());
        } else if (a < 70) {
            // dynamic_cast of a null pointer is null, so an empty layer and an object that is no
            // feature are both passed over.
            if (auto* f = dynamic_cast<CMapFeature*>(anyObject()))
                f->AddChild(geometry());
        } else if (a < 85) {
            if (CGraphicObject* object = anyObject())
                object->Translate(side(random) - 10, side(random) - 10);
        } else if (a < 97) {
            if (CGraphicObject* object = anyObject())
                layer.Remove(object).reset();
        } else {
            layer.DeleteAll();
        }
        for (int centreOnly : {0, 1}) {
            const FloatPoint p = at();
            // w reaches 1200 and h 600, so the first rectangle can span 1800 by 900 where shapes
            // start out within 400 by 400, and it often encloses whole boxes. The second is at
            // most 20 on a side.
            const float w = 3 * coordinate(random), h = 3 * coordinate(random) / 2;
            for (const FloatRect& rect : {FloatRect {p.x - w / 2, p.y - h / 2, p.x + w, p.y + h},
                     FloatRect {p.x, p.y, p.x + side(random), p.y + side(random)}}) {
                CRectPickRegion region(rect);
                region.SetCentreOnly(centreOnly);
                EXPECT_EQ(Collect(region), WalkCollect(region));
                EXPECT_EQ(CollectFeatures(layer, region), WalkCollectFeatures(region));
            }
            // An ellipse is smaller than its bounding box, so a feature can lie inside that box
            // and still be missed.
            CEllipsePickRegion ellipse({p.x, p.y, p.x + w, p.y + h});
            ellipse.SetCentreOnly(centreOnly);
            EXPECT_EQ(CollectFeatures(layer, ellipse), WalkCollectFeatures(ellipse));
        }
        if (HasFailure())
            break;
    }
    // The fixture's layer outlives `other`, so it is emptied here while the owner of the foreign
    // features still exists.
    layer.DeleteAll();
}

// Rectangles whose sides lie on the sides of the features' boxes: boxes held with a side on the
// rectangle's, boxes that only touch it from outside, in both modes, against the walk.
TEST_F(MapLayerHits, RectanglesOnTheBoxesSidesHitAsByTheWalk)
{
    RandomGeometry shapes;
    std::vector<FloatRect> boxes;
    for (int i = 0; i < 3000; ++i) {
        std::unique_ptr<CMapFeature> feature = layer.CreateFeature("f", std::nullopt);
        for (int n = shapes.kind(shapes.random) / 4; n >= 0; --n)
            feature->AddChild(shapes.Make());
        FloatRect box {};
        feature->GetBoundingBox(box);
        // A feature without geometry lends no sides to the queries, but it still goes into the
        // layer and must not disturb the answers.
        if (feature->HasGeometry())
            boxes.push_back(box.Normalised());
        layer.Append(std::move(feature));
    }
    std::uniform_int_distribution<std::size_t> anyBox(0, boxes.size() - 1);
    std::uniform_int_distribution<int> side(0, 3);
    // A side of a random box: its own or the opposite one.
    const auto x = [&] {
        const FloatRect& b = boxes[anyBox(shapes.random)];
        return side(shapes.random) < 2 ? b.x0 : b.x1;
    };
    const auto y = [&] {
        const FloatRect& b = boxes[anyBox(shapes.random)];
        return side(shapes.random) < 2 ? b.y0 : b.y1;
    };
    for (int q = 0; q < 400 && !HasFailure(); ++q) {
        // Every other one is one box exactly, else sides of different boxes.
        const FloatRect& one = boxes[anyBox(shapes.random)];
        // The sides are copied and not computed, so the comparisons are tried at exact equality.
        // Sides taken from different boxes are not sorted, so such a rectangle may come out
        // reversed.
        const FloatRect rect = q % 2 ? one : FloatRect {x(), y(), x(), y()};
        for (int centreOnly : {0, 1}) {
            CRectPickRegion region(rect);
            region.SetCentreOnly(centreOnly);
            EXPECT_EQ(Collect(region), WalkCollect(region));
            EXPECT_EQ(CollectFeatures(layer, region), WalkCollectFeatures(region));
        }
    }
}

TEST_F(MapLayerHits, AnInvisibleLayerHitsNothingAndAnUnselectableOneCollectsNothing)
{
    Add({0, 0, 10, 10});
    CRectPickRegion region({4, 4, 6, 6});
    // Shows that the region hits while the layer is unchanged; without this the empty answers
    // below would prove nothing.
    ASSERT_NE(layer.HitTest(region), nullptr);
    LayerSettings settings = layer.GetSettings();
    settings.selectable = 0;
    layer.ApplyDisplaySettings(settings);
    EXPECT_EQ(Collect(region), std::vector<CGraphicObject*> {});
    // Switching `selectable` off stops collecting only; the hit test still answers.
    EXPECT_NE(layer.HitTest(region), nullptr);
    // `selectable` is still 0 in these settings, but the hit test has just answered under that, so
    // the null below is due to visibility alone.
    settings.visible = 0;
    layer.ApplyDisplaySettings(settings);
    EXPECT_EQ(layer.HitTest(region), nullptr);
}

} // namespace
