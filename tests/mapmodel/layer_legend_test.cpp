/*
 * Draws the legends of several kinds of map layer onto a small image and checks what lands in
 * which row. The layer picks a row with MoveToLine, and LegendDevice records what is drawn next
 * under that row; shapes also go on to the picture, while texts are only recorded. Tests compare
 * these records, or look at the pixels where only the ink matters. Classify supplies numbered
 * items, of which item 0 is the default that the legend lists last.
 */
#include "graphics/attribute_overrides.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/layer_legend.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/symbol_classification.h"
#include "tests/graphics/gdi_device_test_support.h"
#include "tests/mapmodel/layer_test_support.h"

#include <gtest/gtest.h>

using namespace layertest;

namespace {

// Rows of 16 pixels on an image 200 pixels wide; texts are 7 pixels a character.
class LegendDevice : public gditest::CImageDevice, public ILegendTextDevice {
public:
    explicit LegendDevice(int rows)
        : CImageDevice(200, rows * kHeight)
        , rows_(rows)
    {
    }

    CGdiDevice& Device() override { return *this; }
    int GetLineHeight() const override { return kHeight; }
    const std::string& GetText() const override { return text_; }
    IFeatureLayer* GetOwnerLayer() const override { return nullptr; }
    int GetTextWidth(std::string_view t) override { return int(t.size()) * 7; }
    void DrawTextAt(std::string_view t, FloatPoint p) override { texts.push_back({line, std::string(t), p}); }
    int GetLineCount() const override { return rows_; }
    DevicePixelRect GetTextRect() const override { return {0, 0, 199, rows_ * kHeight - 1}; }
    // Maps a world of 200 by 16 units onto the row's band, one unit to a pixel, so every row is
    // drawn in the same coordinates. Row 2, for example, lies between 32 and 48. The recorders get
    // no row argument and rely on `line` being set here.
    void MoveToLine(int n) override
    {
        line = n;
        SetWorldRect({0, 0, 200, float(kHeight)}, true);
        SetDeviceRectInt({0, n * kHeight, 200, (n + 1) * kHeight});
    }
    // One entry is made per call, so a row with three shapes appears three times in `samples`.
    void DrawRectangle(const FloatRect& r, bool clip) override
    {
        samples.push_back(line);
        CImageDevice::DrawRectangle(r, clip);
    }
    void DrawPolyline(std::span<const FloatPoint> points, bool clip) override
    {
        samples.push_back(line);
        CImageDevice::DrawPolyline(points, clip);
    }
    void DrawSymbol(
        CSymbolDefinition& s, FloatPoint p, float sx, float sy, CAttributeOverrides* o, bool clip) override
    {
        samples.push_back(line);
        scales.push_back(sx);
        CImageDevice::DrawSymbol(s, p, sx, sy, o, clip);
    }

    static constexpr int kHeight = 16;
    struct Text {
        int line;
        std::string text;
        FloatPoint at;
    };
    // Stays -1 until the first MoveToLine, so anything drawn before a row is chosen shows up as
    // row -1.
    int line = -1;
    std::vector<Text> texts;
    std::vector<int> samples;
    std::vector<float> scales;

private:
    int rows_;
    std::string text_ = "Layer";
};

class LayerLegend : public gditest::GraphicsLibraryTest, public ServedMap {
protected:
    // Labels the items "item 0", "item 1" and so on. `edit` has to run before the classification
    // is moved into the list, because `c` is empty afterwards.
    template <class Classification>
    void Classify(
        CMapLayer& layer, int kind, int items, const std::function<void(Classification&)>& edit = {})
    {
        auto c = std::make_unique<Classification>();
        c->SetKind(kind);
        for (int i = 0; i < items; ++i) {
            auto item = c->CreateItem();
            item->SetLabel("item " + std::to_string(i));
            c->InsertItemAt(i, std::move(item));
        }
        if (edit)
            edit(*c);
        CClassificationList list;
        list.InsertSorted(std::move(c));
        layer.SetClassifications(list);
    }
    // Keeps the drawing order, so a comparison checks the sequence of calls as well as the rows.
    static std::vector<std::string> Texts(const LegendDevice& device)
    {
        std::vector<std::string> out;
        for (const auto& t : device.texts)
            out.push_back(std::to_string(t.line) + ":" + t.text);
        return out;
    }
};

TEST_F(LayerLegend, ItemsAreListedWithTheDefaultItemLast)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kAreaLayerKind, 1);
    LegendDevice device(6);
    EXPECT_EQ(layer->DrawLegend(device), 0);
    Classify<CAreaClassification>(*layer, 1, 3);
    // Three items in three rows still give 1, so the result is not a count of rows.
    EXPECT_EQ(layer->DrawLegend(device), 1);
    EXPECT_EQ(Texts(device), (std::vector<std::string> {"0:item 1", "1:item 2", "2:item 0"}));
    EXPECT_EQ(device.samples, (std::vector<int> {0, 1, 2}));
}

TEST_F(LayerLegend, ALegendThatDoesNotFitShowsTheFirstItemsAnEllipsisTheLastAndTheDefault)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kLineLayerKind, 1);
    Classify<CLineClassification>(*layer, 1, 10);
    LegendDevice device(6);
    // Ten items meet six rows: items 1 to 3 take rows 0 to 2, the ellipsis in row 3 stands for
    // items 4 to 8, and items 9 and 0 take the last two rows. The ellipsis is drawn after all the
    // labels.
    layer->DrawLegend(device);
    EXPECT_EQ(Texts(device),
        (std::vector<std::string> {"0:item 1", "1:item 2", "2:item 3", "4:item 9", "5:item 0", "3:..."}));
}

TEST_F(LayerLegend, LongLabelsAreShortenedToTheRow)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kAreaLayerKind, 1);
    Classify<CAreaClassification>(*layer, 2, 2);
    // Item 1 is listed first, so its label becomes texts[0]. Its 40 characters would need 280
    // pixels in a row of 200.
    layer->GetClassifications().GetAt(0)->GetItem(1)->SetLabel(std::string(40, 'x'));
    LegendDevice device(4);
    layer->DrawLegend(device);
    ASSERT_FALSE(device.texts.empty());
    const std::string& shortened = device.texts[0].text;
    EXPECT_EQ(shortened.substr(shortened.size() - 3), "...");
    EXPECT_LE(int(shortened.size()) * 7, 200 - int(device.texts[0].at.x));
}

TEST_F(LayerLegend, UnclassifiedLinesShowEveryStrokeInOneRow)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kLineLayerKind, 1);
    Classify<CLineClassification>(*layer, 0, 3);
    LegendDevice device(6);
    EXPECT_EQ(layer->DrawLegend(device), 1);
    // All three items draw in row 0, the default one included.
    EXPECT_EQ(device.samples, (std::vector<int> {0, 0, 0}));
    EXPECT_TRUE(device.texts.empty());
    // The strokes stay within their place at the row's start.
    const QRect ink = gditest::InkBox(device.Picture(), gditest::Color(gditest::kWhite));
    EXPECT_GE(ink.left(), 2);
    EXPECT_LE(ink.right(), 22);
}

TEST_F(LayerLegend, FontSymbolsShowOneSampleWhateverTheItems)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kFontSymbolLayerKind, 1);
    LegendDevice device(6);
    EXPECT_EQ(layer->DrawLegend(device), 0);
    // Ten items would overflow six rows if they were listed one by one.
    Classify<CSymbolClassification>(*layer, 2, 10);
    EXPECT_EQ(layer->DrawLegend(device), 1);
    const QRect ink = gditest::InkBox(device.Picture(), gditest::Color(gditest::kWhite));
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.bottom(), LegendDevice::kHeight); // row 0 only
}

TEST_F(LayerLegend, TextLayersShowTheirPictogramWithoutClassification)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kTextLayerKind, 1);
    LegendDevice device(3);
    EXPECT_EQ(layer->DrawLegend(device), 1);
    const QImage& picture = device.Picture();
    // Each of the three colours must occur somewhere; the pictogram's shape and place are left
    // open.
    EXPECT_GT(gditest::CountColor(picture, gditest::Color(52)), 0);
    EXPECT_GT(gditest::CountColor(picture, gditest::Color(56)), 0);
    EXPECT_GT(gditest::CountColor(picture, gditest::Color(60)), 0);
}

TEST_F(LayerLegend, PictureSymbolsAreScaledByTheirItemsSizes)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kPictureSymbolLayerKind, 1);
    Classify<CPictureSymbolClassification>(*layer, 1, 3, [](CPictureSymbolClassification& c) {
        for (int i = 0; i < 3; ++i) {
            c.GetItem(i)->SetPictureName(i == 2 ? "missing" : "Square");
            c.GetItem(i)->SetSize(float(i + 1));
        }
    });
    LegendDevice device(6);
    layer->DrawLegend(device);
    // Items 1 and 0 have the picture; the largest item size gets the row's height less the margin.
    ASSERT_EQ(device.scales.size(), 2u);
    // Size 3 gets 12 pixels and size 1 a quarter of that, 3, so item 1 with size 2 lies halfway: 3
    // + 1 * 9 / 2 = 7.5. Item 2 sets the largest size although its picture is missing; without it
    // item 1 would be the largest and get 12.
    EXPECT_FLOAT_EQ(device.scales[0], float(12 * 0.25 + (2 - 1) * (12 - 3) / 2.0));
    EXPECT_FLOAT_EQ(device.scales[1], 3.0f);
    EXPECT_EQ(device.texts.size(), 3u); // a missing picture still gets its text
}

} // namespace
