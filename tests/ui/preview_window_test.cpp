// The style previews against the map model's own drawing of a feature with the same style: an
// area or line layer whose one feature has the sample's shape, drawn on a window surface of the
// preview's size whose world is the preview's.
#include "graphics/rectangle_primitive.h"
#include "graphics/symbol_definition.h"
#include "graphics/window_surface.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/labelled_symbol_instance.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/line_classification.h"
#include "tests/graphics/gdi_device_test_support.h"
#include "tests/mapmodel/layer_test_support.h"
#include "ui/controls/area_style_preview.h"
#include "ui/controls/line_preview_window.h"
#include "ui/controls/picture_symbol_preview.h"

#include <QTest>

#include <gtest/gtest.h>

using gditest::At;
using gditest::Color;
using namespace layertest;

namespace {

// The preview's client area; its surface is one pixel larger each way.
constexpr int kClient = 100;
constexpr int kSurface = kClient + 1;
// Picture units: 32767 span the map's extent of 100 world units.
constexpr int kUnits = 32767;

int Units(double world)
{
    return int(std::lround(world * kUnits / 100));
}

// Pixels that differ between two pictures of the same size.
// What the window shows after Qt has painted it.
QImage Painted(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int Differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += At(a, x, y) != At(b, x, y);
    return n;
}

class Previews : public gditest::GraphicsLibraryTest, public ServedMap {
protected:
    void SetUp() override
    {
        gditest::GraphicsLibraryTest::SetUp();
        const float extent[4] = {0, 0, 100, 100};
        std::copy(extent, extent + 4, view.extent);
        std::copy(extent, extent + 4, view.visible);
    }

    // The layer drawn as the map draws it, on the preview's surface size and world.
    QImage DrawnByLayer(std::unique_ptr<CMapLayer> layer, std::unique_ptr<CClassification> classification)
    {
        CClassificationList list;
        list.InsertSorted(std::move(classification));
        layer->SetClassifications(list);
        CWindowSurface surface(true);
        surface.SetSize(kSurface, kSurface, 49);
        surface.SetWorldRect({0, 0, 100, 100}, true);
        surface.SetDeviceRectInt({0, 0, kSurface, kSurface});
        FakeMonitor monitor;
        layer->Render(surface, &monitor, true);
        surface.EndIfCurrent();
        EXPECT_EQ(monitor.count, 1);
        return surface.BackBuffer().copy(0, 0, kSurface, kSurface);
    }

    QImage MapArea(const CAreaStyle& style)
    {
        const int a = Units(20), b = Units(80);
        Serve(Picture({BeginObject("square"), Polygon({a, a, a, b, b, b, b, a}), EndObject()}));
        auto classification = std::make_unique<CAreaClassification>();
        classification->InsertItemAt(0, style.Clone());
        return DrawnByLayer(CreateLayerOfKind(&map, kAreaLayerKind, 1), std::move(classification));
    }

    QImage MapLine(const CLineStyle& style)
    {
        Serve(Picture({BeginObject("zigzag"),
            Polyline(
                {Units(10), Units(10), Units(30), Units(70), Units(70), Units(30), Units(90), Units(90)}),
            EndObject()}));
        auto classification = std::make_unique<CLineClassification>();
        classification->InsertItemAt(0, style.Clone());
        return DrawnByLayer(CreateLayerOfKind(&map, kLineLayerKind, 1), std::move(classification));
    }
};

struct AreaCase {
    const char* name;
    int interior, fill, hatch, opaque, background;
    int edgeVisible, edgeColor, edgeWidth, edgeType;
};

TEST_F(Previews, AreaPreviewDrawsTheStyleAsTheMapDoes)
{
    const AreaCase cases[] = {
        {"solid", 1, 60, 1, 0, 0, 1, 51, 0, 0},
        {"hatch-transparent", 2, 100, 3, 0, 200, 1, 70, 1, 1},
        {"hatch-opaque", 2, 130, 5, 1, 200, 1, 90, 2, 0},
        {"hollow-wide-edge", 0, 60, 1, 0, 0, 1, 80, 6, 0},
        {"no-edge", 1, 120, 1, 0, 0, 0, 51, 3, 0},
        {"pattern-edge", 2, 51, 6, 1, 160, 1, 52, 1, 5},
    };
    for (const AreaCase& c : cases) {
        CAreaStyle style;
        style.SetInteriorStyle(c.interior);
        style.SetFillColor(c.fill);
        style.SetHatchIndex(c.hatch);
        style.SetBackgroundMode(c.opaque);
        style.SetBackgroundColor(c.background);
        style.SetEdgeVisible(c.edgeVisible);
        style.SetEdgeColor(c.edgeColor);
        style.SetEdgeWidth(c.edgeWidth);
        style.SetEdgeLineType(c.edgeType);

        CAreaStylePreview preview;
        preview.resize(kClient, kClient);
        // As a style dialog sets it up: the switch off for the batch, on before its last setter.
        preview.SetDirty(0);
        preview.SetInteriorStyle(c.interior);
        preview.SetFillColor(c.fill);
        preview.SetHatchIndex(c.hatch);
        preview.SetBackgroundOpaque(c.opaque);
        preview.SetBackgroundColor(c.background);
        preview.SetEdgeColor(c.edgeColor);
        preview.SetEdgeWidth(c.edgeWidth);
        preview.SetEdgeType(c.edgeType);
        preview.SetDirty(1);
        preview.SetEdgeVisible(c.edgeVisible);

        const QImage shown = preview.Picture().copy(0, 0, kSurface, kSurface);
        const QImage drawn = MapArea(style);
        EXPECT_EQ(Differences(shown, drawn), 0) << c.name;
        // Something of the style is there: the middle shows the fill or the background.
        EXPECT_NE(gditest::InkBox(shown, Color(49)), QRect()) << c.name;
    }
}

struct LineCase {
    const char* name;
    int color, width, type;
};

TEST_F(Previews, LinePreviewDrawsTheStyleAsTheMapDoes)
{
    const LineCase cases[] = {
        {"thin-solid", 51, 0, 0},
        {"solid", 60, 1, 0},
        {"dash", 70, 1, 1},
        {"dot", 80, 1, 2},
        {"wide-dash-dot", 90, 3, 3},
        {"dash-dot-dot", 100, 1, 4},
        {"cross-strokes", 110, 2, 5},
        {"wide", 120, 9, 0},
    };
    for (const LineCase& c : cases) {
        CLineStyle style;
        style.SetColorIndex(c.color);
        style.SetWidth(c.width);
        style.SetLineType(c.type);

        CLinePreviewWindow preview;
        preview.resize(kClient, kClient);
        preview.SetDirty(0);
        preview.SetLineColor(c.color);
        preview.SetLineWidth(c.width);
        preview.SetDirty(1);
        preview.SetLineType(c.type);

        const QImage shown = preview.Picture().copy(0, 0, kSurface, kSurface);
        const QImage drawn = MapLine(style);
        EXPECT_EQ(Differences(shown, drawn), 0) << c.name;
        EXPECT_GT(gditest::CountColor(shown, Color(c.color)), 80) << c.name;
    }
}

TEST_F(Previews, WidthsBeyondWhatTheDevicesTakeAreLimited)
{
    CAreaStylePreview area;
    area.resize(kClient, kClient);
    area.SetDirty(1);
    area.SetEdgeWidth(20000);
    EXPECT_EQ(area.GetEdgeAttributes().GetWidth(), 16383);
    area.SetEdgeWidth(16383);
    EXPECT_EQ(area.GetEdgeAttributes().GetWidth(), 16383);
    area.SetEdgeWidth(-4);
    EXPECT_EQ(area.GetEdgeAttributes().GetWidth(), 0);
    CLinePreviewWindow line;
    line.resize(kClient, kClient);
    line.SetDirty(1);
    line.SetLineWidth(20000);
    EXPECT_EQ(line.GetLineAttributes().GetWidth(), 16383);
    // The whole window is covered by such a line, and drawing it does no harm.
    EXPECT_GT(gditest::CountColor(line.Picture(), Color(kPreviewInkColor)), kClient * kClient / 2);
}

TEST_F(Previews, SettersRedrawOnlyWhileTheSwitchIsOn)
{
    CAreaStylePreview preview;
    preview.resize(kClient, kClient);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    const QImage before = preview.Picture().copy();
    EXPECT_EQ(preview.SetDirty(0), 0); // off after construction
    preview.SetInteriorStyle(1);
    preview.SetFillColor(3);
    EXPECT_EQ(Differences(preview.Picture(), before), 0);
    // The next paint shows the changes.
    EXPECT_EQ(At(Painted(preview), 50, 50), Color(3));
    EXPECT_EQ(preview.SetDirty(1), 0);
    preview.SetFillColor(4);
    EXPECT_EQ(At(preview.Picture(), 50, 50), Color(4));
    // The switch stays on: drawing does not clear it.
    EXPECT_EQ(preview.RedrawIfDirty(), 1);
    preview.SetFillColor(5);
    EXPECT_EQ(At(preview.Picture(), 50, 50), Color(5));
}

// Whatever the switch, a paint shows the sample as its setters left it: the window is covered
// and uncovered, or painted for any other reason, after setters that did not redraw.
TEST_F(Previews, APaintDrawsTheSampleWhateverTheSwitch)
{
    CAreaStylePreview area;
    area.resize(kClient, kClient);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    area.SetInteriorStyle(1);
    area.SetFillColor(3);
    EXPECT_EQ(At(Painted(area), 50, 50), Color(3));
    EXPECT_EQ(At(area.Picture(), 50, 50), Color(3));

    CLinePreviewWindow line;
    line.resize(kClient, kClient);
    line.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&line));
    line.SetLineColor(7);
    line.SetLineWidth(9);
    const QImage painted = Painted(line);
    EXPECT_GT(gditest::CountColor(painted, Color(7)), 0);
    EXPECT_EQ(gditest::CountColor(painted, Color(kPreviewInkColor)), 0);
}

TEST_F(Previews, APreviewFollowsItsSize)
{
    CLinePreviewWindow preview;
    preview.SetDirty(1);
    preview.resize(200, 50);
    preview.SetLineColor(kPreviewInkColor);
    EXPECT_EQ(preview.SurfaceWidth(), 201);
    EXPECT_EQ(preview.SurfaceHeight(), 51);
    const QRect ink = gditest::InkBox(preview.Picture(), Color(49));
    EXPECT_EQ(ink.left(), 20); // 10 % of 201
    EXPECT_GE(ink.right(), 180);
    EXPECT_LE(ink.bottom(), 46);
}

// A symbol filling its unit square with a square of fill colour 2 (red) outlined in 1 (black).
RefPtr<CSymbolDefinition> SquareSymbol()
{
    auto symbol = MakeRef<CSymbolDefinition>("square", nullptr);
    auto square = std::make_unique<CRectanglePrimitive>(FloatRect {0, 0, 1, 1});
    square->SetFillAttributes(MakeRef<CFillAttributes>(1, 2, 1, 0, 0, 0));
    square->SetEdgeAttributes(MakeRef<CEdgeAttributes>(0, 1, 0, kWidthPixels, 1));
    symbol->AddChild(std::move(square));
    return symbol;
}

TEST_F(Previews, PictureSymbolShowsAtItsSizeInTheMiddle)
{
    RefPtr<CSymbolDefinition> symbol = SquareSymbol();
    CPictureSymbolPreview preview;
    preview.resize(kClient, kClient);
    preview.SetDirty(1);
    preview.SetSample(symbol.get());
    const double pixelsPerMetre = preview.Surface().PixelsPerUnit();
    // A size of 40 pixels, as the map shows it at scale 1.
    const float size = float(40 / pixelsPerMetre);
    preview.SetSampleScale(size);
    const QRect ink = gditest::InkBox(preview.Picture(), Color(49));
    EXPECT_NEAR(ink.width(), 40, 1);
    EXPECT_NEAR(ink.height(), 40, 1);
    EXPECT_NEAR(ink.center().x(), kSurface / 2, 1);
    EXPECT_NEAR(ink.center().y(), kSurface / 2, 1);
    EXPECT_EQ(At(preview.Picture(), 50, 50), Color(2));

    // Half the scale factor halves the picture.
    preview.SetScale(0.5);
    preview.SetSampleScale(size);
    EXPECT_NEAR(gditest::InkBox(preview.Picture(), Color(49)).width(), 20, 1);

    // Too small to see: the last scale stays and nothing is redrawn.
    float sx, sy;
    preview.GetSample()->GetScale(sx, sy);
    preview.SetSampleScale(1e-9f);
    float sx2, sy2;
    preview.GetSample()->GetScale(sx2, sy2);
    EXPECT_EQ(sx2, sx);
    EXPECT_NEAR(gditest::InkBox(preview.Picture(), Color(49)).width(), 20, 1);
}

TEST_F(Previews, PictureSymbolColoursWaitForASampleAndApplyWhenOwnColoursAreOff)
{
    CPictureSymbolPreview preview;
    preview.resize(kClient, kClient);
    preview.SetDirty(1);
    preview.SetFillColor(4); // no sample yet: nothing to recolour
    EXPECT_EQ(preview.GetOverrides(), nullptr);
    EXPECT_EQ(gditest::InkBox(preview.Picture(), Color(49)), QRect());

    RefPtr<CSymbolDefinition> symbol = SquareSymbol();
    preview.SetSample(symbol.get());
    preview.SetSampleScale(float(40 / preview.Surface().PixelsPerUnit()));
    preview.SetFillColor(4);
    preview.SetEdgeColor(3);
    EXPECT_EQ(At(preview.Picture(), 50, 50), Color(2)); // own colours by default
    preview.SetUseOwnColors(0);
    EXPECT_EQ(At(preview.Picture(), 50, 50), Color(4));
    const QRect ink = gditest::InkBox(preview.Picture(), Color(49));
    EXPECT_EQ(At(preview.Picture(), ink.left(), ink.center().y()), Color(3));
    preview.SetUseOwnColors(1);
    EXPECT_EQ(At(preview.Picture(), 50, 50), Color(2));

    // A new sample starts with its own colours again.
    preview.SetUseOwnColors(0);
    preview.SetSample(symbol.get());
    preview.SetSampleScale(float(40 / preview.Surface().PixelsPerUnit()));
    EXPECT_EQ(At(preview.Picture(), 50, 50), Color(2));
    preview.SetSample(nullptr);
    EXPECT_EQ(gditest::InkBox(preview.Picture(), Color(49)), QRect());
}

} // namespace
