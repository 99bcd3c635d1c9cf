// One legend entry per class item, drawn on the layer list's text device in the coordinates of
// the current text line (x = 0 its left edge, y = 0 its base, one world unit per pixel).
#include "graphics/attribute_overrides.h"
#include "graphics/gdi_device.h"
#include "graphics/text_attributes.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/label_text.h"
#include "mapmodel/labelled_symbol_instance.h"
#include "mapmodel/layers/feature_layer.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/services/text_device.h"
#include "mapmodel/symbol_classification.h"

#include <algorithm>

namespace {

// Areas: a sample box as wide as twice the line height, a little lower than the line.
constexpr double kAreaSampleWidth = 2.0;
constexpr double kAreaSampleHeightMargin = 3.0;
constexpr double kAreaTextOffset = 2.5;
// Lines: a margin in pixels, the sample's height and end as fractions of the line.
constexpr int kLineMargin = 2;
constexpr double kLineSampleHeight = 0.4; // also the composite sample's split and the text gap
constexpr double kLineSampleEnd = 0.3;
// Font symbols: the sample text, its height and the gap behind it.
constexpr const char* kSymbolSampleText = "Abc";
constexpr double kSymbolSampleHeight = 0.8;
constexpr double kSymbolTextGap = 0.5;

// The text behind a sample: the item's label, or the device's text when unclassified.
std::string EntryText(const CClassification& c, int index, ITextDevice& device)
{
    if (c.GetKind() == CClassification::kUnclassified)
        return device.GetText();
    std::string text;
    if (const CClassItem* item = c.GetItem(index))
        c.GetItemLabel(*item, text);
    return text;
}

// The clip rectangle from x0 to x1 over the line, kept within the device's clip box when the
// two overlap.
DevicePixelRect LineClip(int x0, int x1, int y0, int y1, const DevicePixelRect& box)
{
    DevicePixelRect r {x0, y0, x1, y1};
    bool overlap = r.x0 <= box.x1 && box.x0 <= r.x1 && r.y0 <= box.y1 && box.y0 <= r.y1;
    if (overlap)
        r = {std::max(r.x0, box.x0), std::max(r.y0, box.y0), std::min(r.x1, box.x1), std::min(r.y1, box.y1)};
    return r;
}

void DrawLineSample(CGdiDevice& device, const CLineStyle& style, float worldX0, float worldX1, float worldY)
{
    style.ApplyToDevice(device);
    const FloatPoint points[] = {{worldX0, worldY}, {worldX1, worldY}};
    device.DrawPolyline(points, true);
}

} // namespace

void CAreaClassification::DrawLegendItem(int index, ITextDevice& textDevice)
{
    CAreaStyle* item = GetItem(index);
    if (!item)
        return;
    CGdiDevice& device = textDevice.Device();
    double h = textDevice.GetLineHeight();
    item->ApplyToDevice(device);
    float x1 = static_cast<float>(h * kAreaSampleWidth);
    float y1 = static_cast<float>(h - kAreaSampleHeightMargin);
    device.DrawRectangle({0, std::min(0.0f, y1), x1, std::max(0.0f, y1)}, true);
    textDevice.DrawTextAt(EntryText(*this, index, textDevice), {static_cast<float>(h * kAreaTextOffset), 0});
}

void CLineClassification::DrawLegendItem(int index, ITextDevice& textDevice)
{
    CLineStyle* item = GetItem(index);
    if (!item)
        return;
    CGdiDevice& device = textDevice.Device();
    double h = textDevice.GetLineHeight();
    const DevicePixelRect clipBox = device.GetClipBox();
    const FloatRect& pixels = device.GetTransform().GetDeviceRect();
    const FloatRect& world = device.GetTransform().GetWorldRect();
    bool composite = GetKind() == kUnclassified;
    int left = static_cast<int>(pixels.x0 + kLineMargin);
    int split = static_cast<int>(
        pixels.x0 + (pixels.x1 - pixels.x0) * (composite ? kLineSampleHeight : kLineSampleEnd));
    int right = static_cast<int>(pixels.x1 - kLineMargin);
    int y0 = static_cast<int>(pixels.y0);
    int y1 = static_cast<int>(pixels.y1);
    auto worldX = [&](int x) { return device.DeviceToWorld({static_cast<float>(x), pixels.y0}).x; };
    float worldY = static_cast<float>(world.y0 + (world.y1 - world.y0) * kLineSampleHeight);

    DevicePixelRect clip = LineClip(left, split, std::min(y0, y1), std::max(y0, y1), clipBox);
    device.SetClipRegion(&clip);
    if (!composite) {
        DrawLineSample(device, *item, worldX(left - 1), worldX(split + 1), worldY);
        device.SetClipRegion(&clipBox);
        textDevice.DrawTextAt(EntryText(*this, index, textDevice),
            {static_cast<float>(worldX(split + 1) + h * kLineSampleHeight), 0});
        return;
    }
    // The strokes 0 to index on top of each other, then the stroke index alone.
    for (int i = 0; i <= index; ++i)
        if (CLineStyle* stroke = GetItem(i))
            DrawLineSample(device, *stroke, worldX(left - 1), worldX(split + 1), worldY);
    clip = LineClip(split, right, std::min(y0, y1), std::max(y0, y1), clipBox);
    device.SetClipRegion(&clip);
    DrawLineSample(device, *item, worldX(split - 1), worldX(right + 1), worldY);
    device.SetClipRegion(&clipBox);
}

void CSymbolClassification::DrawLegendItem(int index, ITextDevice& textDevice)
{
    CSymbolStyle* item = GetItem(index);
    if (!item)
        return;
    CGdiDevice& device = textDevice.Device();
    double h = textDevice.GetLineHeight();
    auto attributes = MakeRef<CTextAttributes>();
    item->ApplyToAttributes(*attributes);
    attributes->SetHeight(static_cast<float>(h * kSymbolSampleHeight));
    attributes->SetHorizontalAlignment(0);
    attributes->SetVerticalAlignment(0);
    CLabelText sample(kSymbolSampleText, {static_cast<float>(h), 0});
    sample.SetTextAttributes(attributes);
    sample.SetDisplayMode(item->GetBackgroundMode());
    sample.Draw(device, true);
    int width = textDevice.GetTextWidth(kSymbolSampleText);
    // Font-symbol items carry no stored label: the device's text follows.
    textDevice.DrawTextAt(textDevice.GetText(), {static_cast<float>(h + width + h * kSymbolTextGap), 0});
}

void CPictureSymbolClassification::DrawLegendItem(int index, ITextDevice& textDevice)
{
    CPictureSymbolStyle* item = GetItem(index);
    if (!item)
        return;
    double h = textDevice.GetLineHeight();
    IFeatureLayer* layer = textDevice.GetOwnerLayer();
    if (CSymbolDefinition* symbol = layer ? layer->FindSymbol(item->GetPictureName()) : nullptr) {
        double scale = h;
        double smallest = 0, largest = 0, base = 0, factor = 0;
        if (GetSizeScaling(h, smallest, largest, base, factor))
            scale = (item->GetSize() - smallest) * factor + base;
        float inset = static_cast<float>(h * kLegendInset);
        CLabelledSymbolInstance sample(symbol, {inset, inset}, static_cast<float>(scale), "");
        auto overrides = MakeRef<CAttributeOverrides>();
        item->ApplyToOverrides(*overrides);
        sample.SetOverrides(overrides);
        sample.Draw(textDevice.Device(), true);
    }
    textDevice.DrawTextAt(EntryText(*this, index, textDevice), {static_cast<float>(h + h * kLegendInset), 0});
}
