// The text device the layer list draws legends through: lines placed in its rectangle, text
// measured and drawn in its font, and nothing drawn outside the rectangle.
#include "app/view/text_device.h"
#include "graphics/graphics_library.h"
#include "map_view_test_support.h"
#include "mapmodel/layers/map_layer.h"
#include "platform/draw/painter_context.h"

#include <QImage>

namespace {

using viewtest::MapViewTest;

// Whether every pixel outside the rectangle (inclusive) is still the fill.
bool UntouchedOutside(const QImage& image, const DevicePixelRect& r, QRgb fill)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1) && image.pixel(x, y) != fill)
                return false;
    return true;
}

// A text device on a white image, in a font of the given pixel height.
struct DeviceOnImage {
    DeviceOnImage(int width, int height, int fontPixels)
        : image(width, height, QImage::Format_RGB32)
    {
        image.fill(kWhite);
        context = std::make_unique<CPainterContext>(image);
        device.SetTargetDC(context.get());
        LogicalFont font;
        font.height = -fontPixels;
        font.faceName = "DejaVu Sans";
        device.SetFont(font);
    }
    ~DeviceOnImage() { device.SetTargetDC(nullptr); }

    static constexpr QRgb kWhite = 0xFFFFFFFF;
    QImage image;
    std::unique_ptr<CPainterContext> context;
    CTextDevice device;
};

bool AnyInk(const QImage& image, const DevicePixelRect& r, QRgb fill)
{
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x)
            if (image.pixel(x, y) != fill)
                return true;
    return false;
}

TEST(TextDeviceTest, LinesLieOneBelowTheOtherInTheRectangle)
{
    ASSERT_TRUE(StartGraphicsLibrary());
    {
        CTextDevice device;
        device.SetTextRect({10, 20, 110, 200});
        device.SetLineHeight(12);
        EXPECT_EQ(device.GetRectWidth(), 100);
        device.MoveToLine(2);
        // The line's top left (world y up: the top is the line height less one).
        const FloatPoint topLeft = device.WorldToDevice({0, 11});
        EXPECT_NEAR(topLeft.x, 10, 0.5);
        EXPECT_NEAR(topLeft.y, 20 + 24, 0.5);
        device.SetLineSpacing(3);
        device.MoveToLine(2);
        EXPECT_NEAR(device.WorldToDevice({0, 11}).y, 20 + 30, 0.5);
        EXPECT_NEAR(device.WorldToDevice({0, 0}).y, 20 + 30 + 11, 0.5);
    }
    StopGraphicsLibrary();
}

TEST(TextDeviceTest, TextIsMeasuredInItsFontAndClippedToTheRectangle)
{
    ASSERT_TRUE(StartGraphicsLibrary());
    {
        DeviceOnImage on(200, 60, 14);
        CTextDevice& device = on.device;
        const QRgb white = DeviceOnImage::kWhite;
        const DevicePixelRect rect {20, 10, 90, 40};
        device.SetTextRect(rect);
        device.SetLineHeight(16);
        const int narrow = device.GetTextWidth("ii"), wide = device.GetTextWidth("WWWWWWWWWWWWWWWWWWWW");
        EXPECT_GT(narrow, 0);
        EXPECT_GT(wide, 10 * narrow);
        device.Begin();
        device.MoveToLine(0);
        device.DrawTextAt("WWWWWWWWWWWWWWWWWWWW", {-30, 2});
        device.MoveToLine(1);
        device.SetBackgroundMode(CTextDevice::kOpaque);
        device.SetBackgroundColour(0x0000FF);
        device.DrawTextAt("WWWWWWWWWWWWWWWWWWWW", {0, 2});
        device.End();
        on.context.reset();
        EXPECT_TRUE(AnyInk(on.image, rect, white));
        EXPECT_TRUE(UntouchedOutside(on.image, rect, white));
    }
    StopGraphicsLibrary();
}

// The legends of the sample map's layers drawn through the device stay inside its rectangle.
class LegendTextTest : public MapViewTest { };

TEST_F(LegendTextTest, LayerLegendsDrawInsideTheRectangle)
{
    CLayerIterator layers(document.map);
    int drawn = 0;
    while (CMapLayer* layer = layers.Next()) {
        SCOPED_TRACE(layer->GetSettings().name);
        DeviceOnImage on(260, 140, 12);
        CTextDevice& device = on.device;
        const QRgb white = DeviceOnImage::kWhite;
        const DevicePixelRect rect {30, 10, 230, 129};
        device.SetTextRect(rect);
        device.SetLineHeight(20);
        device.SetLineCount(6);
        device.SetText(layer->GetSettings().name);
        device.SetOwner(layer);
        device.Begin();
        layer->DrawLegend(device);
        device.End();
        on.context.reset();
        EXPECT_TRUE(UntouchedOutside(on.image, rect, white));
        drawn += AnyInk(on.image, rect, white) ? 1 : 0;
    }
    EXPECT_GT(drawn, 0);
}

} // namespace
