/*
 * Checks what legend entries and halo label texts draw, using image devices that record drawing
 * calls. LegendDevice is both the text device given to DrawLegendItem and the graphics device that
 * Device() returns, so one object collects texts, lines, boxes and symbol scales. The tests fill a
 * classification, draw entries by index and then read the recorded vectors, which keep growing
 * until a test clears them.
 */
#include "graphics/symbol_definition.h"
#include "graphics/text_attributes.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/label_text.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/services/text_device.h"
#include "mapmodel/symbol_classification.h"
#include "tests/graphics/gdi_device_test_support.h"
#include "tests/mapmodel/fake_services.h"

#include <gtest/gtest.h>

namespace {

// A legend line of 200 x 20 pixels on an image device that counts what it is asked to draw.
class LegendDevice : public gditest::CImageDevice, public ITextDevice {
public:
    LegendDevice()
        : CImageDevice(200, 20)
    {
    }

    // Returning itself brings everything drawn through Device() back to the recording overrides
    // below.
    CGdiDevice& Device() override { return *this; }
    int GetLineHeight() const override { return 20; }
    const std::string& GetText() const override { return text; }
    IFeatureLayer* GetOwnerLayer() const override { return layer; }
    // Seven pixels a character keep the layout independent of installed fonts: "Meadow" measures 6
    // * 7 = 42.
    int GetTextWidth(std::string_view t) override { return static_cast<int>(t.size()) * 7; }
    // Texts are only recorded, not drawn; the string is copied because the view may not outlive
    // the call.
    void DrawTextAt(std::string_view t, FloatPoint p) override { texts.push_back({std::string(t), p}); }

    void DrawPolyline(std::span<const FloatPoint> points, bool clip) override
    {
        polylines.push_back({points.begin(), points.end()});
        CImageDevice::DrawPolyline(points, clip);
    }
    void DrawRectangle(const FloatRect& r, bool clip) override
    {
        rectangles.push_back(r);
        CImageDevice::DrawRectangle(r, clip);
    }
    void DrawSymbol(CSymbolDefinition& symbol, FloatPoint position, float sx, float sy,
        CAttributeOverrides* o, bool clip) override
    {
        // Only the horizontal scale is kept; sy goes to the base class unrecorded.
        symbolScales.push_back(sx);
        CImageDevice::DrawSymbol(symbol, position, sx, sy, o, clip);
    }

    std::string text = "Layer text";
    // Not owned; a layer set here must outlive the drawing.
    IFeatureLayer* layer = nullptr;
    std::vector<std::pair<std::string, FloatPoint>> texts;
    std::vector<std::vector<FloatPoint>> polylines;
    std::vector<FloatRect> rectangles;
    std::vector<float> symbolScales;
};

class Legends : public gditest::GraphicsLibraryTest {
protected:
    fakes::FakeHost host;
};

TEST_F(Legends, AreaEntriesShowASampleBoxAndTheLabel)
{
    CAreaClassification c;
    c.SetKind(CClassification::kUniqueValues);
    c.InsertItemAt(0, c.CreateItem());
    c.GetItem(0)->SetLabel("Meadow");
    LegendDevice device;
    c.DrawLegendItem(0, device);
    ASSERT_EQ(device.rectangles.size(), 1u);
    EXPECT_EQ(device.rectangles[0].x1, 40);
    EXPECT_EQ(device.rectangles[0].y1, 17);
    ASSERT_EQ(device.texts.size(), 1u);
    EXPECT_EQ(device.texts[0].first, "Meadow");
    // The text starts 10 to the right of the box's x1 of 40.
    EXPECT_EQ(device.texts[0].second.x, 50);

    // Item 0 still carries the label "Meadow", but an unclassified entry takes its text from the
    // device.
    c.SetKind(CClassification::kUnclassified);
    c.DrawLegendItem(0, device);
    EXPECT_EQ(device.texts.back().first, "Layer text");
    c.DrawLegendItem(5, device); // no such item: nothing
    EXPECT_EQ(device.texts.size(), 2u);
}

TEST_F(Legends, ACompositeLineShowsItsStrokesAndNoText)
{
    CLineClassification c;
    // No kind is set, so the classification is unclassified and its items act as the strokes of
    // one line.
    for (int i = 0; i < 3; ++i)
        c.InsertItemAt(i, c.CreateItem());
    LegendDevice device;
    c.DrawLegendItem(2, device);
    EXPECT_EQ(device.polylines.size(), 4u); // items 0, 1, 2 on the left, item 2 alone on the right
    EXPECT_TRUE(device.texts.empty());
    EXPECT_LT(device.polylines[0][1].x, device.polylines[3][1].x);

    c.SetKind(CClassification::kValueRanges);
    // The recorder still holds the four strokes from above; without this the count below would be
    // 5.
    device.polylines.clear();
    c.DrawLegendItem(1, device);
    EXPECT_EQ(device.polylines.size(), 1u);
    ASSERT_EQ(device.texts.size(), 1u);
    EXPECT_GT(device.texts[0].second.x, device.polylines[0][1].x);
}

TEST_F(Legends, FontSymbolEntriesShowTheSampleThenTheDevicesText)
{
    CSymbolClassification c;
    c.InsertItemAt(0, c.CreateItem());
    // The label is there to show that an unclassified entry ignores it.
    c.GetItem(0)->SetLabel("never shown");
    LegendDevice device;
    c.DrawLegendItem(0, device);
    ASSERT_EQ(device.texts.size(), 1u);
    EXPECT_EQ(device.texts[0].first, "Layer text");
    EXPECT_EQ(device.texts[0].second.x, 20 + 21 + 10);
}

TEST_F(Legends, PictureEntriesScaleTheirSymbolsByItemSize)
{
    CPictureSymbolClassification c;
    c.SetKind(CClassification::kValueRanges);
    // The smallest and largest sizes fix the ends of the scale. 0.004 lies halfway, (0.004 -
    // 0.002) / (0.006 - 0.002) = 0.5, so its symbol gets the mean of both end scales.
    for (float size : {0.002f, 0.004f, 0.006f}) {
        auto item = std::make_unique<CPictureSymbolStyle>();
        item->SetPictureName("Dot");
        item->SetSize(size);
        c.InsertItemAt(c.GetItemCount(), std::move(item));
    }
    auto dot = MakeRef<CSymbolDefinition>("Dot", nullptr);
    fakes::FakeFeatureLayer layer;
    // The layer is given a raw pointer, so dot has to stay alive until the last entry is drawn.
    layer.symbols.push_back({"Dot", dot.get()});
    LegendDevice device;
    device.layer = &layer;
    for (int i = 0; i < 3; ++i)
        c.DrawLegendItem(i, device);
    ASSERT_EQ(device.symbolScales.size(), 3u);
    // 20 is the device's line height: the largest symbol fills it and the smallest gets the inset
    // fraction of it.
    EXPECT_FLOAT_EQ(device.symbolScales[0], 20 * CPictureSymbolClassification::kLegendInset);
    EXPECT_NEAR(device.symbolScales[1], (20 + 20 * CPictureSymbolClassification::kLegendInset) / 2, 1e-3);
    EXPECT_NEAR(device.symbolScales[2], 20, 1e-3);

    // The cast holds because the loop above inserted only CPictureSymbolStyle items. The layer
    // lists no symbol called "Missing".
    static_cast<CPictureSymbolStyle*>(c.GetItem(0))->SetPictureName("Missing");
    device.symbolScales.clear();
    device.texts.clear();
    c.DrawLegendItem(0, device);
    EXPECT_TRUE(device.symbolScales.empty()); // only the text
    EXPECT_EQ(device.texts.size(), 1u);
}

// A halo is the text four times in its background colour around the text in its own colour.
class TextCountingDevice : public gditest::CImageDevice {
public:
    TextCountingDevice()
        : CImageDevice(100, 40)
    {
    }
    void DrawDeviceText(std::string_view text, DevicePoint point) override
    {
        // The colour is read during the call, because it differs between the halo passes and the
        // final text.
        drawn.push_back({point, GetTextAttributes().GetColorIndex()});
        CImageDevice::DrawDeviceText(text, point);
    }
    std::vector<std::pair<DevicePoint, int>> drawn;
};

TEST_F(Legends, HaloTextsAreDrawnFiveTimes)
{
    TextCountingDevice device;
    CLabelText label("Halo", {10.2f, 10.7f});
    auto attributes = MakeRef<CTextAttributes>();
    attributes->SetColorIndex(60);
    attributes->SetBackgroundColorIndex(48);
    label.SetTextAttributes(attributes);
    label.SetDisplayMode(CLabelText::kHalo);
    label.Draw(device, false);
    ASSERT_EQ(device.drawn.size(), 5u);
    int d = CLabelText::GetHaloOffset(device);
    EXPECT_EQ(d, 1); // a screen's width unit is below 200 pixels
    // The text itself comes last, so it lies on top of the four halo copies.
    DevicePoint centre = device.drawn[4].first;
    EXPECT_EQ(device.drawn[4].second, 60);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(device.drawn[i].second, 48);
        // With d = 1 the sum of both distances allows only direct neighbours left, right, above or
        // below; a diagonal copy would give 2.
        EXPECT_EQ(
            std::abs(device.drawn[i].first.x - centre.x) + std::abs(device.drawn[i].first.y - centre.y), d);
    }
    // The caller's attributes must come out of the halo passes with 60, not with the background's
    // 48.
    EXPECT_EQ(attributes->GetColorIndex(), 60);

    device.drawn.clear();
    label.SetDisplayMode(CLabelText::kOpaque);
    label.Draw(device, false);
    // Opaque mode must not repeat the text as the halo does; no recorded text at all also passes.
    EXPECT_TRUE(device.drawn.size() <= 1u);
}

} // namespace
