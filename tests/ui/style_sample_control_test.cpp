/*
 * Checks how the style list paints a row, by rendering rows to images and looking at their pixels
 * and at a recording text device. The control gets a factory for that device and calls it when a
 * row first needs it. For a row it hands the device a target context, the text, the rectangle and
 * the line height, and takes the context away again afterwards. The device draws the item's sample
 * box for real but only notes the texts, so the pixel counts do not depend on glyphs. Rows without
 * an item must show a frame and leave the factory uncalled.
 */
#include "graphics/gdi_device.h"
#include "mapmodel/area_classification.h"
#include "tests/graphics/gdi_device_test_support.h"
#include "ui/controls/style_sample_control.h"

#include <gtest/gtest.h>

using gditest::At;
using gditest::Color;

namespace {

// A text device that draws into the context it is given, one world unit per pixel of the
// current line (as the program's text device), and records what it is told.
class FakeSampleDevice : public CGdiDevice, public IStyleSampleDevice {
public:
    // Turns 96 pixels per inch into pixels per length unit, so the sample sizes do not depend on
    // the machine's screen.
    FakeSampleDevice() { SetResolution(96 / kLengthUnitsPerInch); }
    // Drawing is ended here, while the whole object still exists, in case this device is still the
    // current one.
    ~FakeSampleDevice() override { EndIfCurrent(); }

    void BeginDrawing() override
    {
        // The contexts are prepared from the window context, so the target must be handed over
        // first, and SetTargetDC must have been called before any drawing begins.
        SetWindowContext(target);
        PrepareContexts();
    }
    void EndDrawing() override { ReleaseContexts(); }

    CGdiDevice& Device() override { return *this; }
    int GetLineHeight() const override { return lineHeight; }
    const std::string& GetText() const override { return text; }
    IFeatureLayer* GetOwnerLayer() const override { return owner; }
    // Counts a fixed 7 pixels per character, so layout is the same whatever fonts are installed:
    // "Forest" is 42 wide.
    int GetTextWidth(std::string_view t) override { return int(t.size()) * 7; }
    void DrawTextAt(std::string_view t, FloatPoint) override { drawn.emplace_back(t); }

    void SetTargetDC(CDeviceContext* dc) override
    {
        // Drawing into the old context has to end before the target changes, because that context
        // may be gone once the caller has passed null.
        EndIfCurrent();
        target = dc;
        calls.push_back(dc ? "target" : "no target");
    }
    void SetText(const std::string& t) override { text = t; }
    void SetOwner(IFeatureLayer* layer) override { owner = layer; }
    void SetTextRect(const DevicePixelRect& r) override { rect = r; }
    void SetLineHeight(int h) override { lineHeight = h; }
    void SetLineCount(int n) override { lineCount = n; }
    void MoveToLine(int line) override
    {
        const int y0 = rect.y0 + line * lineHeight;
        SetWorldRect({0, 0, float(rect.x1 - rect.x0 - 1), float(lineHeight - 1)}, true);
        SetDeviceRectInt({rect.x0, y0, rect.x1, y0 + lineHeight - 1});
    }
    void SetFont(const LogicalFont* f) override { calls.push_back(f ? "font " + f->faceName : "no font"); }
    void SetTextColour(ColorRef c) override { colour = c; }
    void SetBackgroundMode(int mode) override { backgroundMode = mode; }
    void SetAlignment(unsigned a) override { alignment = a; }

    CDeviceContext* target = nullptr;
    std::string text;
    IFeatureLayer* owner = nullptr;
    DevicePixelRect rect;
    int lineHeight = 0;
    int lineCount = 0;
    ColorRef colour = 0;
    int backgroundMode = 0;
    unsigned alignment = 0;
    std::vector<std::string> drawn;
    std::vector<std::string> calls;
};

class StyleSamples : public gditest::GraphicsLibraryTest { };

TEST_F(StyleSamples, EachRowIsTheClassificationsLegendLineOfItsItem)
{
    CAreaClassification classification;
    classification.SetKind(CClassification::kUniqueValues);
    // The two items differ in both fill colour and label, so either one tells which item a row has
    // drawn. An item is filled in before it is moved into the classification.
    for (int i = 0; i < 2; ++i) {
        auto item = classification.CreateItem();
        auto* area = static_cast<CAreaStyle*>(item.get());
        area->SetInteriorStyle(1);
        area->SetFillColor(i == 0 ? 60 : 120);
        area->SetLabel(i == 0 ? "Meadow" : "Forest");
        classification.InsertItemAt(i, std::move(item));
    }
    CStyleSampleControl list;
    // Borrowed from the control, which owns the device the factory returns; it stays usable while
    // the list keeps it.
    FakeSampleDevice* device = nullptr;
    int made = 0;
    list.SetDeviceFactory([&] {
        auto d = std::make_unique<FakeSampleDevice>();
        device = d.get();
        ++made;
        return d;
    });
    list.SetLabel("Land use");
    list.SetClassification(&classification);

    // The 180 by 24 row leaves room for its frame: the text rectangle runs from 2 to 177 and from
    // 1 to 22, and the line height is 24 - 2 = 22.
    const QImage row = list.RenderItem(1, {180, 24}, false);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->drawn, (std::vector<std::string> {"Forest"}));
    EXPECT_EQ(device->text, "Land use");
    EXPECT_EQ(device->rect, (DevicePixelRect {2, 1, 177, 22}));
    EXPECT_EQ(device->lineHeight, 22);
    EXPECT_EQ(device->lineCount, 1);
    EXPECT_EQ(device->backgroundMode, 1);
    EXPECT_EQ(device->alignment, 8u);
    EXPECT_EQ(device->colour, FromQRgb(list.palette().color(QPalette::Text).rgb()));
    EXPECT_EQ(device->calls.back(), "no target"); // font and context released after the row
    EXPECT_EQ(device->target, nullptr);
    // The item's sample box in its fill colour, inside the row's frame.
    EXPECT_GT(gditest::CountColor(row, Color(120)), 50);
    EXPECT_EQ(gditest::CountColor(row, Color(60)), 0);

    list.RenderItem(0, {180, 24}, true);
    EXPECT_EQ(device->drawn.back(), "Meadow");
    EXPECT_EQ(device->colour, FromQRgb(list.palette().color(QPalette::Highlight).rgb()));
    EXPECT_EQ(made, 1); // made on the first draw, then kept
}

TEST_F(StyleSamples, WithoutADeviceOrAClassificationOnlyTheFrameIsDrawn)
{
    CStyleSampleControl list;
    // With neither a classification nor a factory, a selected row still gets its frame. Opposite
    // corners have the highlight colour and the middle does not, so it is an outline and not a
    // filled area.
    const QImage selected = list.RenderItem(0, {100, 20}, true);
    const ColorRef highlight = FromQRgb(list.palette().color(QPalette::Highlight).rgb());
    EXPECT_EQ(At(selected, 0, 0), highlight);
    EXPECT_EQ(At(selected, 99, 19), highlight);
    EXPECT_NE(At(selected, 50, 10), highlight);
    CAreaClassification classification;
    list.SetClassification(&classification);
    // Records whether the factory was called at all. The classification is empty, so index 3 has
    // no item and no device may be requested for it.
    bool asked = false;
    list.SetDeviceFactory([&] {
        asked = true;
        return std::unique_ptr<IStyleSampleDevice>();
    });
    list.RenderItem(3, {100, 20}, false); // no such item
    EXPECT_FALSE(asked);
}

} // namespace
