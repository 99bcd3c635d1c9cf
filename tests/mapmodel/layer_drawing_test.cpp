/*
 * Checks how layers are created, given styles, loaded and drawn. A test usually gives a layer one
 * classification, serves a picture built in memory and then renders it, to a recording device when
 * the sequence of calls matters or to an image when the colours do. The first complete render
 * loads the picture and draws as it goes, while later ones draw the objects kept by the layer, so
 * several tests draw twice to cover both paths. The observer passed along can skip an object or
 * stop the drawing, and the loaded flag shows whether the load was completed.
 */
#include "graphics/recording_device.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/layers/area_layer.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/picture_symbol_layer.h"
#include "mapmodel/layers/text_layer.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/symbol_classification.h"
#include "tests/graphics/gdi_device_test_support.h"
#include "tests/mapmodel/layer_test_support.h"

#include <gtest/gtest.h>

using namespace layertest;
using gditest::At;
using gditest::Color;

namespace {

// The concrete type is returned so that a test can still add items. The tests use kind 0 for
// unclassified layers and kind 2 where features are classified.
template <class Classification> std::unique_ptr<Classification> Classified(int kind)
{
    auto c = std::make_unique<Classification>();
    c->SetKind(kind);
    return c;
}

void SetOnly(CMapLayer& layer, std::unique_ptr<CClassification> classification)
{
    CClassificationList list;
    // The classification is moved into the list, so the caller's pointer is empty afterwards. A
    // test that wants to change an item later has to go through the layer's own classifications.
    list.InsertSorted(std::move(classification));
    layer.SetClassifications(list);
}

// With the edge off, the fill alone colours the pixels. An item made without a value serves as the
// default item in the pixel tests.
std::unique_ptr<CAreaStyle> AreaItem(int color, std::string value = {})
{
    auto item = std::make_unique<CAreaStyle>();
    item->SetFillColor(color);
    item->SetInteriorStyle(1);
    item->SetEdgeVisible(0);
    item->SetLowValue(value);
    return item;
}

std::unique_ptr<CLineStyle> LineItem(int color)
{
    auto item = std::make_unique<CLineStyle>();
    item->SetColorIndex(color);
    return item;
}

TEST(LayerFactory, NewLayersOfEachKind)
{
    struct Case {
        int kind;
        int selectable, textLayer, linkType;
    };
    // Each row holds the kind, whether it is selectable, whether it is a text layer, and its link
    // type. Kinds 1 and 4 are selectable, 10 is the text layer, and 10 and 7 have link type 0.
    for (const Case& c : {Case {1, 1, 0, 2}, Case {2, 0, 0, 2}, Case {3, 0, 0, 2}, Case {4, 1, 0, 2},
             Case {10, 0, 1, 0}, Case {7, 0, 0, 0}}) {
        FakeLayerMap map;
        std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, c.kind, 12.5);
        EXPECT_EQ(layer->GetMap(), &map);
        EXPECT_EQ(layer->GetDataLink().layerKind, c.kind);
        EXPECT_EQ(layer->GetDataLink().linkType, c.linkType);
        EXPECT_EQ(layer->GetSettings().selectable, c.selectable) << c.kind;
        EXPECT_EQ(layer->GetSettings().textLayer, c.textLayer);
        EXPECT_EQ(layer->GetSettings().visible, 1);
        EXPECT_EQ(layer->GetSettings().version, "2.1.0");
        EXPECT_EQ(layer->GetDataLink().version, "2.0.0");
        EXPECT_FLOAT_EQ(layer->GetDrawOrder(), 12.5f);
        // The qualified name calls the base class version even if a derived layer overrides it, so
        // the base has to agree with the layer's settings.
        EXPECT_EQ(layer->CGraphicLayer::IsSelectable(), c.selectable);
        EXPECT_EQ(layer->GetSymbolLibrary() != nullptr, c.kind == 1);
    }
    FakeLayerMap map;
    EXPECT_NE(dynamic_cast<CPictureSymbolClassification*>(
                  CreateLayerOfKind(&map, 1, 1)->CreateClassification().get()),
        nullptr);
    EXPECT_NE(
        dynamic_cast<CSymbolClassification*>(CreateLayerOfKind(&map, 2, 1)->CreateClassification().get()),
        nullptr);
    const std::unique_ptr<CClassification> plain = CreateLayerOfKind(&map, 10, 1)->CreateClassification();
    const CClassification& made = *plain;
    // Comparing the dynamic types demands the base class itself; a dynamic_cast to the base would
    // also accept a derived classification.
    EXPECT_EQ(typeid(made), typeid(CClassification));
}

class LayerDrawing : public ::testing::Test, public ServedMap {
protected:
    // Replays the recorded calls: RealiseLine changes the current colour and each DrawPolyline is
    // listed with the colour in force. The result has one entry per stroke in drawing order, and
    // -1 marks a stroke without any line realised before it.
    std::vector<int> LineColors() const
    {
        std::vector<int> colors;
        int current = -1;
        for (const auto& op : device.operations) {
            // Seven is the length of "colour=", so the number starts right behind it, and stoi
            // stops at the first character that does not belong to it.
            if (op.name == "RealiseLine")
                current = std::stoi(op.text.substr(op.text.find("colour=") + 7));
            if (op.name == "DrawPolyline")
                colors.push_back(current);
        }
        return colors;
    }

    CRecordingDevice device;
    FakeMonitor monitor;
};

TEST_F(LayerDrawing, UnclassifiedLinesAreStrokedOnceForEveryItemInOrder)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kLineLayerKind, 1);
    auto classification = Classified<CLineClassification>(0);
    // The items get the colours 10, 20 and 30, so the list of colours also shows the order in
    // which they were stroked.
    for (int i = 0; i < 3; ++i)
        classification->InsertItemAt(i, LineItem(10 * (i + 1)));
    SetOnly(*layer, std::move(classification));
    Serve(Picture({BeginObject("a"), Polyline({0, 0, 100, 100}), EndObject()}));
    device.SetWorldRect({0, 0, 1000, 1000}, true);

    layer->Render(device, &monitor, true); // a fresh load draws item 0, then items 1 and 2
    EXPECT_EQ(LineColors(), (std::vector<int> {10, 20, 30}));
    // Without this the list would hold the strokes of both renders.
    device.Clear();
    layer->Render(device, &monitor, true);
    EXPECT_EQ(LineColors(), (std::vector<int> {10, 20, 30}));
}

TEST_F(LayerDrawing, ClassifiedFeaturesStopAtTheObserversAnswer)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kLineLayerKind, 1);
    auto classification = Classified<CLineClassification>(2);
    classification->InsertItemAt(0, LineItem(5));
    SetOnly(*layer, std::move(classification));
    Serve(Picture({BeginObject("a"), Polyline({0, 0, 10, 10}), EndObject(), BeginObject("b"),
        Polyline({0, 0, 10, 10}), EndObject()}));
    // Loads both features first, so that the observers below act on objects already in the layer.
    layer->Render(device, &monitor, true);
    ASSERT_EQ(layer->GetLoadedFlag(), 1);

    struct SkipFirst : CDrawObserver {
        // The counter makes the first object the skipped one. Of the two features the second is
        // still stroked, which leaves one colour in the list.
        int OnObject(CGraphicObject&, CGraphicLayer&) override { return calls++ == 0 ? kSkip : 0; }
        int calls = 0;
    } skipFirst;
    device.Clear();
    layer->Render(device, &skipFirst, true);
    EXPECT_EQ(LineColors().size(), 1u);

    CDrawObserver stopped;
    // The state is set before drawing starts, so not even the first object may be stroked.
    stopped.SetState(CDrawObserver::kStop);
    device.Clear();
    layer->Render(device, &stopped, true);
    EXPECT_TRUE(LineColors().empty());
}

TEST_F(LayerDrawing, SymbolsTakeTheirClassificationEvenWhenNotDrawn)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kPictureSymbolLayerKind, 1);
    auto classification = Classified<CPictureSymbolClassification>(0);
    auto item = std::make_unique<CPictureSymbolStyle>();
    item->SetPictureName("Square");
    classification->InsertItemAt(0, std::move(item));
    SetOnly(*layer, std::move(classification));
    const Bytes placement = cgmtest::Element(4, 10,
        cgmtest::Join(
            {cgmtest::I16(-27483), cgmtest::I16(2), cgmtest::Points16({5, 5, 1, 1}), cgmtest::Str("")}));
    Serve(Picture({BeginObject("a"), placement, EndObject(), BeginObject("b"), placement, EndObject()}));
    layer->Render(device, &monitor, true);
    ASSERT_EQ(layer->GetLoadedFlag(), 1);

    device.Clear();
    layer->Render(device, nullptr, true); // without observer: styled, not drawn
    EXPECT_TRUE(device.operations.empty());
    CDrawObserver observer;
    // The device still holds nothing after the render without an observer, so the two calls
    // checked next come from this render, one for each feature.
    layer->Render(device, &observer, true);
    EXPECT_EQ(device.Names(), (std::vector<std::string> {"DrawSymbol", "DrawSymbol"}));
}

TEST_F(LayerDrawing, AnAreaLayerWhoseOnlyStyleDrawsNothingCannotShow)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kAreaLayerKind, 1);
    // A layer that has not been given a classification cannot show either.
    EXPECT_FALSE(layer->CanShow());
    auto classification = Classified<CAreaClassification>(0);
    auto item = AreaItem(60);
    // With the edge already off, an empty interior leaves the style nothing to draw.
    item->SetInteriorStyle(0);
    classification->InsertItemAt(0, std::move(item));
    SetOnly(*layer, std::move(classification));
    EXPECT_FALSE(layer->CanShow());
    // Changes the item inside the layer, because the local pointers were moved away. The next
    // answer must follow this change without the classifications being set again.
    static_cast<CAreaStyle*>(layer->GetClassifications().GetAt(0)->GetItem(0))->SetEdgeVisible(1);
    EXPECT_TRUE(layer->CanShow());
}

// Three squares valued "a", "b" and "other" on a 200 x 200 pixel surface showing the whole map.
class LayerPixels : public gditest::GraphicsLibraryTest, public ServedMap {
protected:
    void SetUp() override
    {
        gditest::GraphicsLibraryTest::SetUp();
        const float extent[4] = {0, 0, 200, 200};
        // Extent and visible rectangle both match the 200 pixel surface, so one map unit is one
        // pixel.
        std::copy(extent, extent + 4, view.extent);
        std::copy(extent, extent + 4, view.visible);
        layer = CreateLayerOfKind(&map, kAreaLayerKind, 1);
        auto classification = Classified<CAreaClassification>(2);
        // Item 0 has no value and takes what the others do not match: "other" is neither "a" nor
        // "b" and gets its colour.
        classification->InsertItemAt(0, AreaItem(kDefault));
        classification->InsertItemAt(1, AreaItem(kForA, "a"));
        classification->InsertItemAt(2, AreaItem(kForB, "b"));
        SetOnly(*layer, std::move(classification));
        // Picture units: 32767 span the map's 200 pixels.
        Serve(Picture({Square("s1", "a", 0), Square("s2", "b", 8192), Square("s3", "other", 16384)}));
    }
    // A square at x = 8192 starts at 8192 * 200 / 32767, which is 50 pixels, and its 8000 units
    // make about 49. The squares thus stand 50 pixels apart without touching, and their middles
    // lie near 25, 75 and 125.
    static Bytes Square(std::string_view name, std::string_view value, int x)
    {
        return cgmtest::Join({BeginObject(name), KeyValue(name, value),
            Polygon({x, 0, x + 8000, 0, x + 8000, 8000, x, 8000}), EndObject()});
    }
    // The colour in the middle of square n, in image pixels (y downwards).
    ColorRef SquareColor(int n) { return At(surface.Picture(), 25 + 50 * n, 200 - 25); }

    static constexpr int kDefault = 2, kForA = 3, kForB = 4;
    gditest::CImageDevice surface {200, 200};
    std::unique_ptr<CMapLayer> layer;
    FakeMonitor monitor;
};

TEST_F(LayerPixels, EachAreaIsFilledWithItsItemsColour)
{
    layer->Render(surface, &monitor, true);
    EXPECT_EQ(SquareColor(0), Color(kForA));
    EXPECT_EQ(SquareColor(1), Color(kForB));
    EXPECT_EQ(SquareColor(2), Color(kDefault));
    // There is no fourth square, so the point at x = 175 shows the untouched background.
    EXPECT_EQ(SquareColor(3), Color(gditest::kWhite));
}

TEST_F(LayerPixels, ACancelStopsThePassAfterTheCurrentArea)
{
    // The monitor stops the pass at the first area, which stays on the surface. The layer must not
    // count as loaded after that, or later draws would work with a partial picture.
    monitor.stopAt = 1;
    layer->Render(surface, &monitor, true);
    EXPECT_EQ(SquareColor(0), Color(kForA));
    EXPECT_EQ(SquareColor(1), Color(gditest::kWhite));
    EXPECT_EQ(SquareColor(2), Color(gditest::kWhite));
    EXPECT_EQ(layer->GetLoadedFlag(), 0);
}

TEST_F(LayerPixels, DrawingFromMemoryUsesTheSameStyles)
{
    layer->Render(surface, &monitor, true);
    // A second, untouched surface ensures that the colours read below come from Draw and not from
    // the render before it.
    gditest::CImageDevice again(200, 200);
    layer->Draw(again, nullptr, true);
    // The points are the middles of squares 1 and 2: 25 + 50 * 1 = 75 and 25 + 50 * 2 = 125, at y
    // 200 - 25 = 175.
    EXPECT_EQ(At(again.Picture(), 75, 175), Color(kForB));
    EXPECT_EQ(At(again.Picture(), 125, 175), Color(kDefault));
}

} // namespace
