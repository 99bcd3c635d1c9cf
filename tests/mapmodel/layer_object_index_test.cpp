// The index of a layer's objects against the plain walk over the layer that it replaces: the
// same objects in the same order for hit tests and hit collection, while objects are appended,
// grow after they were appended, move and are removed.
#include "graphics/ellipse_primitive.h"
#include "graphics/graphic_layer.h"
#include "graphics/hit_list.h"
#include "graphics/pick_region.h"
#include "graphics/polyline_primitive.h"
#include "graphics/rectangle_primitive.h"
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

std::vector<CGraphicObject*> IndexMeeting(CLayerObjectIndex& index, const FloatRect& rect)
{
    std::vector<CGraphicObject*> found;
    index.ForEachMeeting(
        rect, [&found](const CLayerObjectIndex::Place& place) { found.push_back(place.object); });
    return found;
}

std::unique_ptr<CMapFeature> Feature(IFeatureLayer* owner, const FloatRect& box)
{
    auto feature = std::make_unique<CMapFeature>("f", std::nullopt, owner);
    feature->AddChild(std::make_unique<CRectanglePrimitive>(box.x0, box.y0, box.x1, box.y1));
    return feature;
}

class LayerObjectIndex : public ::testing::Test {
protected:
    LayerObjectIndex() { reporter.index = &index; }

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
    CLayerObjectIndex index {layer, &reporter};
};

TEST_F(LayerObjectIndex, FindsTheObjectsMeetingARectangleInListOrder)
{
    // Appended out of their spatial order, so that the tree's order is not the list's.
    CMapFeature* c = Add({20, 0, 30, 10});
    CMapFeature* a = Add({0, 0, 10, 10});
    CMapFeature* b = Add({10, 0, 20, 10}); // touches a and c
    EXPECT_EQ(IndexMeeting(index, {5, 5, 15, 6}), (std::vector<CGraphicObject*> {a, b}));
    EXPECT_EQ(IndexMeeting(index, {10, 0, 20, 0}), (std::vector<CGraphicObject*> {c, a, b}));
    EXPECT_EQ(IndexMeeting(index, {40, 40, 50, 50}), std::vector<CGraphicObject*> {});
    EXPECT_EQ(index.GetRebuildCount(), 1);
}

TEST_F(LayerObjectIndex, AppendedObjectsAreIndexedWithoutARebuild)
{
    Add({0, 0, 1, 1});
    ExpectSameAsWalk({0, 0, 100, 100});
    for (int i = 1; i < 50; ++i) {
        Add({float(i), 0, float(i) + 1, 1});
        ExpectSameAsWalk({float(i) - 0.5f, 0, float(i) + 0.5f, 1});
    }
    EXPECT_EQ(index.GetIndexedCount(), 50u);
    EXPECT_EQ(index.GetRebuildCount(), 1);
}

TEST_F(LayerObjectIndex, AnObjectThatGrowsAfterItWasAskedAboutIsFoundWhereItGrew)
{
    CMapFeature* growing = Add({0, 0, 1, 1});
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
    a->Translate(100, 100);
    b->Scale(2, 2);
    EXPECT_EQ(IndexMeeting(index, {0, 0, 10, 10}), std::vector<CGraphicObject*> {});
    EXPECT_EQ(IndexMeeting(index, {105, 105, 106, 106}), std::vector<CGraphicObject*> {a});
    EXPECT_EQ(IndexMeeting(index, {45, 15, 46, 16}), std::vector<CGraphicObject*> {b});
    EXPECT_EQ(index.GetRebuildCount(), 1);
}

TEST_F(LayerObjectIndex, RemovedObjectsAreNotFound)
{
    CMapFeature* a = Add({0, 0, 10, 10});
    CMapFeature* b = Add({0, 0, 10, 10});
    ExpectSameAsWalk({0, 0, 10, 10});
    std::unique_ptr<CGraphicObject> removed = layer.Remove(a);
    EXPECT_EQ(IndexMeeting(index, {0, 0, 10, 10}), std::vector<CGraphicObject*> {b});
    removed.reset();
    layer.DeleteAll();
    EXPECT_EQ(IndexMeeting(index, {0, 0, 10, 10}), std::vector<CGraphicObject*> {});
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
    for (const FloatRect& rect : {FloatRect {0, 0, 1, 1}, FloatRect {100, 100, 200, 200},
             FloatRect {nan, nan, nan, nan}, FloatRect {10, 10, 0, 0}, FloatRect {-inf, -inf, inf, inf}})
        ExpectSameAsWalk(rect);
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
    EXPECT_EQ(index.LastFeatureMeeting({5, 5, 5, 5}, [](const CMapFeature&) { return true; }), b);
    EXPECT_EQ(index.LastFeatureMeeting({5, 5, 5, 5}, [b](const CMapFeature& f) { return &f != b; }), a);
    EXPECT_EQ(index.LastFeatureMeeting({50, 5, 50, 5}, [](const CMapFeature&) { return true; }), nullptr);
}

// A random history of appends, growth, moves and removals; after each step a few rectangles
// are asked both ways.
TEST_F(LayerObjectIndex, ARandomHistoryAnswersAsTheWalk)
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> coordinate(0, 1000);
    std::uniform_real_distribution<float> side(0, 40);
    std::uniform_int_distribution<int> action(0, 99);
    const auto randomBox = [&] {
        const float x = coordinate(random), y = coordinate(random);
        return FloatRect {x, y, x + side(random), y + side(random)};
    };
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
        if (HasFailure())
            break;
    }
}

// ---- the map layer's hit tests, through its index, against the walk over its features

class MapLayerHits : public ::testing::Test {
protected:
    CMapFeature* Add(const FloatRect& box)
    {
        std::unique_ptr<CMapFeature> feature = layer.CreateFeature("f", std::nullopt);
        feature->AddChild(std::make_unique<CEllipsePrimitive>(box));
        CMapFeature* added = feature.get();
        layer.Append(std::move(feature));
        return added;
    }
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
        if (i % 97 == 0)
            features[std::size_t(i / 2)]->Translate(side(random), -side(random));
        if (i % 300 == 299) {
            for (int q = 0; q < 40; ++q) {
                const float qx = coordinate(random), qy = coordinate(random);
                CRectPickRegion point({qx, qy, qx + 0.5f, qy + 0.5f});
                EXPECT_EQ(layer.HitTest(point), WalkHitTest(point));
                CRectPickRegion rect({qx, qy, qx + 5 * side(random), qy + 5 * side(random)});
                rect.SetCentreOnly(q % 2);
                EXPECT_EQ(Collect(rect), WalkCollect(rect));
                std::vector<CMapFeature*> features;
                layer.CollectFeatureHits(rect, features);
                EXPECT_EQ(std::vector<CGraphicObject*>(features.begin(), features.end()), WalkCollect(rect));
            }
        }
    }
}

TEST_F(MapLayerHits, AnInvisibleLayerHitsNothingAndAnUnselectableOneCollectsNothing)
{
    Add({0, 0, 10, 10});
    CRectPickRegion region({4, 4, 6, 6});
    ASSERT_NE(layer.HitTest(region), nullptr);
    LayerSettings settings = layer.GetSettings();
    settings.selectable = 0;
    layer.ApplyDisplaySettings(settings);
    EXPECT_EQ(Collect(region), std::vector<CGraphicObject*> {});
    EXPECT_NE(layer.HitTest(region), nullptr);
    settings.visible = 0;
    layer.ApplyDisplaySettings(settings);
    EXPECT_EQ(layer.HitTest(region), nullptr);
}

} // namespace
