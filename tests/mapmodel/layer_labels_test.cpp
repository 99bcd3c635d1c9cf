/*
 * Checks where labels go, first with the functions that compute positions for symbols and lines,
 * then with whole layers. The layer tests load no picture: they set a classification, append
 * features by hand and call the layer. The layer proposes places, a CLabelPlacer working on the
 * fixture's index decides which are free, and accepted labels end up in a separate graphic layer
 * whose anchors the tests compare. Reserved symbols and placed labels share that index, so a test
 * that counts entries twice has to clear it in between.
 */
#include "graphics/polygon_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/recording_device.h"
#include "graphics/symbol_definition.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/label_placer.h"
#include "mapmodel/label_text.h"
#include "mapmodel/labelled_symbol_instance.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/layers/line_layer.h"
#include "mapmodel/layers/picture_symbol_layer.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/map_feature_kinds.h"
#include "mapmodel/picture_symbol_classification.h"
#include "tests/graphics/gdi_device_test_support.h"
#include "tests/mapmodel/layer_test_support.h"

#include <gtest/gtest.h>

using namespace layertest;

namespace {

TEST(PictureLabelPositions, EightPlacesAroundTheSymbol)
{
    struct Case {
        int type;
        FloatPoint anchor;
        int horizontal, vertical;
    };
    // Symbol at (10, 20) with scale 4: its edge is 2 away; the gap is 0.5.
    for (const Case& c : {Case {0, {8, 18}, 2, 3}, Case {1, {10, 18}, 1, 4}, Case {2, {12, 18}, 0, 3},
             Case {3, {12.5f, 20}, 0, 2}, Case {4, {12, 22}, 0, 1}, Case {5, {10, 22}, 1, 0},
             Case {6, {8, 22}, 2, 1}, Case {7, {7.5f, 20}, 2, 2}, Case {99, {7.5f, 20}, 2, 2}}) {
        FloatPoint anchor;
        // The starting value -1 is not among the expected results, so an output left unwritten is
        // noticed.
        int horizontal = -1, vertical = -1;
        // Type 3 lies to the right: 10 + 2 + 0.5 = 12.5 at the symbol's own height. Type 2 lies on
        // the corner (12, 18) and uses no gap. An unknown type such as 99 gets the place of type
        // 7, on the left.
        CPictureSymbolLayer::PlaceSymbol(c.type, {10, 20}, 4, 0.5f, anchor, horizontal, vertical);
        EXPECT_EQ(anchor, c.anchor) << c.type;
        EXPECT_EQ(horizontal, c.horizontal) << c.type;
        EXPECT_EQ(vertical, c.vertical) << c.type;
    }
    // Every row tries all eight places; placement kinds outside the table use the default row.
    for (const auto& row : CPictureSymbolLayer::kCandidatePositions) {
        // Sorting a copy leaves the shared table alone. A row that repeats one place and so omits
        // another would not sort to 0 through 7.
        std::array<int, 8> sorted = row;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::array<int, 8> {0, 1, 2, 3, 4, 5, 6, 7}));
    }
    // The addresses are compared, so a kind outside the table must get the very row of kind 3 and
    // not one that merely looks the same.
    EXPECT_EQ(&CPictureSymbolLayer::CandidatesFor(-1), &CPictureSymbolLayer::CandidatesFor(3));
    EXPECT_EQ(&CPictureSymbolLayer::CandidatesFor(1 << 30), &CPictureSymbolLayer::CandidatesFor(3));
}

TEST(LineLabelPositions, TheLongestSegmentReadFromLeftToRight)
{
    FloatPoint anchor;
    float angle = 0;
    // The middle segment, from (10, 1) to (0, 11), is about 14 long and its neighbours are 1 long.
    // Its midpoint is (5, 6), and it is turned round so that the text does not stand on its head.
    const FloatPoint leftward[] = {{10, 0}, {10, 1}, {0, 11}, {-1, 11}};
    LineLabelPosition(leftward, anchor, angle);
    EXPECT_EQ(anchor, (FloatPoint {5, 6}));
    EXPECT_FLOAT_EQ(angle, -45); // from (0, 11) down to (10, 1)
    // Both segments are 4 long and the first one wins, which puts the anchor at (2, 0).
    const FloatPoint ties[] = {{0, 0}, {4, 0}, {4, 4}};
    LineLabelPosition(ties, anchor, angle);
    EXPECT_EQ(anchor, (FloatPoint {2, 0}));
    EXPECT_FLOAT_EQ(angle, 0);

    // Pieces: 10 long, 2 long, 5 long; a text 4 wide fits the first and the last.
    const FloatPoint points[] = {{0, 0}, {10, 0}, {20, 0}, {22, 0}, {30, 0}, {30, 5}};
    const int counts[] = {2, 2, 2};
    std::vector<FloatPoint> anchors;
    std::vector<float> angles;
    EXPECT_EQ(LineLabelPositions(points, counts, 4, anchors, angles), 2);
    // The second result comes from the third piece, (30, 0) to (30, 5), since the piece of length
    // 2 was passed over. An upright segment gives 90 degrees.
    EXPECT_EQ(anchors[1], (FloatPoint {30, 2.5f}));
    EXPECT_FLOAT_EQ(angles[1], 90);
    // No more than eight, and counts beyond the points are not followed.
    const std::vector<int> many(20, 2);
    std::vector<FloatPoint> long_points(40);
    // Two points at a time form a piece about 10 long, so each of the twenty pieces would fit and
    // the limit alone cuts the result short.
    for (size_t i = 0; i < long_points.size(); ++i)
        long_points[i] = {float(i % 2 * 10), float(i)};
    EXPECT_EQ(LineLabelPositions(long_points, many, 1, anchors, angles), kMaxLineLabels);
    // The first piece uses two of the six points. The next asks for 1000 with four left, so it
    // must be dropped without reading past the end.
    const int beyond[] = {2, 1000};
    EXPECT_EQ(LineLabelPositions(points, beyond, 1, anchors, angles), 1);
}

class LayerLabels : public gditest::GraphicsLibraryTest, public ServedMap {
protected:
    void SetUp() override
    {
        gditest::GraphicsLibraryTest::SetUp();
        device.SetWorldRect({0, 0, 1000, 1000}, true);
    }

    template <class Classification>
    Classification& Classify(CMapLayer& layer, const std::function<void(Classification&)>& edit = {})
    {
        auto c = std::make_unique<Classification>();
        c->InsertItemAt(0, c->CreateItem());
        c->GetKindLabelStyle().SetLabelingOn(1);
        c->GetKindLabelStyle().SetLabelsOverSymbols(0);
        c->GetKindLabelStyle().SetSize(0.005f); // 20 pixels, 40 world units
        // The edit comes before the layer receives the classification, because setting it can
        // already have effects: the library drops pictures that no item names.
        if (edit)
            edit(*c);
        CClassificationList list;
        list.InsertSorted(std::move(c));
        layer.SetClassifications(list);
        // The local pointer has been moved away, so the reference is to the layer's own object.
        // The cast holds because the list has this one entry of that type.
        return static_cast<Classification&>(*layer.GetClassifications().GetAt(0));
    }
    void AddSymbol(CMapLayer& layer, std::string_view name, FloatPoint at)
    {
        std::unique_ptr<CMapFeature> feature = layer.CreateFeature(name, std::nullopt);
        // The symbol drawn is the layer's default one, whichever picture the classification names.
        // The name given serves both as the feature's name and as the label text.
        CSymbolDefinition* square = layer.FindSymbol(kDefaultLayerSymbolName);
        feature->AddChild(std::make_unique<CLabelledSymbolInstance>(square, at, 20.0f, std::string(name)));
        layer.Append(std::move(feature));
    }
    std::vector<FloatPoint> Anchors() const
    {
        std::vector<FloatPoint> out;
        for (const CGraphicObject& object : labels.Objects())
            out.push_back(static_cast<const CLabelText&>(object).GetAnchor());
        return out;
    }

    CRecordingDevice device;
    CGraphicLayer labels;
    CSpatialIndex index;
};

TEST_F(LayerLabels, APictureLabelMovesOnToTheNextFreePlace)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kPictureSymbolLayerKind, 1);
    Classify<CPictureSymbolClassification>(*layer, [](CPictureSymbolClassification& c) {
        c.GetItem(0)->SetPictureName(std::string(kDefaultLayerSymbolName));
        c.GetKindLabelStyle().SetKind(3); // right first
    });
    AddSymbol(*layer, "Well", {100, 100});
    AddSymbol(*layer, "Well", {110, 100}); // the same place on the right is taken
    CLabelPlacer placer(index);
    layer->PlaceLabels(device, labels, placer);
    const std::vector<FloatPoint> anchors = Anchors();
    ASSERT_EQ(anchors.size(), 2u);
    // The symbol reaches 10 units from its centre, so the first anchor is 110 plus the gap. The
    // check of the second label uses that measured gap on the other side, 110 - 10 - gap, so no
    // font figure is needed here.
    EXPECT_GT(anchors[0].x, 110); // type 3: right of the symbol's edge by the font's descent
    EXPECT_EQ(anchors[0].y, 100);
    // Right, above right, below right, above and below all meet the first label: left is free.
    EXPECT_FLOAT_EQ(anchors[1].x, 110 - 10 - (anchors[0].x - 110));
    EXPECT_EQ(anchors[1].y, 100);
    EXPECT_EQ(placer.GetPlacedCount(), 2);
}

TEST_F(LayerLabels, SymbolsReserveTheirSpaceUnlessLabelsMayCoverThem)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kPictureSymbolLayerKind, 1);
    auto& c = Classify<CPictureSymbolClassification>(
        *layer, [](CPictureSymbolClassification& c) { c.GetItem(0)->SetPictureName("Square"); });
    AddSymbol(*layer, "a", {100, 100});
    AddSymbol(*layer, "b", {5000, 5000}); // outside the visible rectangle
    CLabelPlacer placer(index);
    layer->ReserveLabelSpace(placer);
    // One entry for two symbols shows that the one out of view was not reserved.
    EXPECT_EQ(index.GetEntryCount(), 1);
    // The reference points into the layer, so the change takes effect without setting the
    // classification again.
    c.SetLabelsOverSymbols(1);
    // Otherwise the entry from the first call would still be counted.
    index.Clear();
    layer->ReserveLabelSpace(placer);
    EXPECT_EQ(index.GetEntryCount(), 0);
}

TEST_F(LayerLabels, UnusedPicturesLeaveTheLibrary)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kPictureSymbolLayerKind, 1);
    layer->GetSymbolLibrary()->Add(new CSymbolDefinition("Cross", layer->GetSymbolLibrary()));
    Classify<CPictureSymbolClassification>(
        *layer, [](CPictureSymbolClassification& c) { c.GetItem(0)->SetPictureName("Cross"); });
    // The item names "Cross" alone, so after the classification is set no other symbol may be left
    // in the library.
    EXPECT_EQ(layer->GetSymbolLibrary()->GetCount(), 1);
    // The symbol was added as "Cross", so the lookup has to ignore case.
    EXPECT_NE(layer->FindSymbol("cross"), nullptr);
}

TEST_F(LayerLabels, AnAreaMostlyOutsideTheViewGetsNoLabel)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kAreaLayerKind, 1);
    Classify<CAreaClassification>(*layer);
    const auto addSquare = [&](std::string_view name, float x0, float y0, float size) {
        std::unique_ptr<CMapFeature> feature = layer->CreateFeature(name, std::nullopt);
        // The ring repeats its first point at the end to close the square.
        const FloatPoint ring[]
            = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}, {x0, y0}};
        feature->AddChild(std::make_unique<CPolygonPrimitive>(ring));
        layer->Append(std::move(feature));
    };
    addSquare("inside", 100, 100, 200);
    // It spans x 950 to 1350 and the view ends at 1000, so 50 of its 400 units are visible and it
    // gets no label.
    addSquare("mostly out", 950, 500, 400); // an eighth of it shows
    // It spans x -100 to 100, so its visible part runs from 0 to 100 with the middle at 50. Half
    // of it shows, which is enough for a label.
    addSquare("half in", -100, 600, 200);
    CLabelPlacer placer(index);
    layer->PlaceLabels(device, labels, placer);
    const std::vector<FloatPoint> anchors = Anchors();
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_NEAR(anchors[0].x, 200, 1);
    EXPECT_NEAR(anchors[1].x, 50, 1); // the middle of the visible half
}

TEST_F(LayerLabels, ALongLineClippedIntoPiecesGetsALabelOnEach)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kLineLayerKind, 1);
    Classify<CLineClassification>(*layer);
    std::unique_ptr<CMapFeature> feature = layer->CreateFeature("River", std::nullopt);
    // Clipping to 0 through 1000 leaves two pieces. The first runs from (0, 200) to (900, 200) and
    // up to the top edge; its longest segment is 900 long with the middle at x 450. The line comes
    // back at (100, 1000), goes down to 800 and then 600 to the right, so the second label lies on
    // that last segment.
    const FloatPoint zigzag[] = {{-100, 200}, {900, 200}, {900, 1500}, {100, 1500}, {100, 800}, {700, 800}};
    feature->AddChild(std::make_unique<CPolylinePrimitive>(zigzag));
    layer->Append(std::move(feature));
    CLabelPlacer placer(index);
    layer->PlaceLabels(device, labels, placer);
    const std::vector<FloatPoint> anchors = Anchors();
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_NEAR(anchors[0].x, 450, 1); // the visible part of the first segment
    EXPECT_NEAR(anchors[0].y, 200, 1);
    EXPECT_NEAR(anchors[1].y, 800, 1);
}

TEST_F(LayerLabels, ACancelEndsThePlacement)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kPictureSymbolLayerKind, 1);
    Classify<CPictureSymbolClassification>(
        *layer, [](CPictureSymbolClassification& c) { c.GetItem(0)->SetPictureName("Square"); });
    // The symbols stand 150 units apart in one row inside the view, so there are five labels to
    // ask about.
    for (int i = 0; i < 5; ++i)
        AddSymbol(*layer, "s", {100.0f + 150 * i, 100});
    FakeMonitor monitor;
    monitor.stopAt = 2;
    // The placer asks the monitor about each label before it is added. The monitor stops at its
    // second call, so the first label remains and the second never reaches the label layer.
    CLabelPlacer placer(index, [&](LabelQuad) { return monitor.AddQuadBounds({}, labels); });
    layer->PlaceLabels(device, labels, placer);
    EXPECT_TRUE(placer.IsCancelled());
    EXPECT_EQ(labels.GetCount(), 1);
}

} // namespace
