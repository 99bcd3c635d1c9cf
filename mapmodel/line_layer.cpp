/*
 * Draws lines either feature by feature or, unclassified, as stacked strokes that take one item
 * each. Draw works from memory alone, while Render first loads and draws a picture when the layer
 * needs one, then adds from memory only what the picture lacks. Both end in DrawClassifiedLines,
 * where firstStroke tells which item to begin with. The legend uses the same items for short
 * sample lines.
 */
#include "mapmodel/line_layer.h"

#include "graphics/gdi_device.h"
#include "mapmodel/layer_drawing.h"
#include "mapmodel/layer_legend.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/map_feature_kinds.h"

namespace {

// The sample line of a legend row: its height as a fraction of the row, its length, and the
// pixels it is clipped to.
constexpr double kSampleHeight = 0.5;
constexpr float kSampleLength = 24;
constexpr float kSampleClipLeft = 2;
constexpr float kSampleClipRight = 22;
constexpr float kTextX = 26;

void DrawSampleLine(CGraphicsDevice& device, const CClassItem* item, float y)
{
    auto* style = dynamic_cast<const CLineStyle*>(item);
    if (!style)
        return;
    CLineAttributes line;
    style->ApplyToStyle(line);
    device.SetLineAttributes(line);
    const FloatPoint points[2] = {{0, y}, {kSampleLength, y}};
    device.DrawPolyline(points, true);
}

}  // namespace

// firstStroke counts only in the unclassified case, where 0 draws the whole composite and 1 leaves
// out item 0; the classified path ignores it.
void CLineLayer::DrawClassifiedLines(CGraphicsDevice& device, CDrawObserver* observer, bool clip, int firstStroke)
{
    const CClassification* classification = CurrentClassification();
    if (!classification)
        return;
    if (classification->GetKind() == CClassification::kUnclassified)
        DrawUnclassifiedLines(*this, device, observer, clip, *classification, firstStroke);
    else
        DrawFeatureByFeature(*this, device, observer, clip, *classification);
}

void CLineLayer::Draw(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    if (IsVisible())
        DrawClassifiedLines(device, observer, clip, 0);
}

void CLineLayer::Render(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    const CClassification* classification = IsVisible() ? CurrentClassification() : nullptr;
    if (!classification)
        return;
    int firstStroke = 0;
    if (NeedsReload()) {
        LoadAndDrawPicture(device, observer);
        // The picture was drawn with item 0; only the further strokes of a composite line remain.
        if (!GetLoadedFlag() || classification->GetKind() != CClassification::kUnclassified ||
            classification->GetItemCount() < 2)
            return;
        // With three items the picture supplies stroke 0, and strokes 1 and 2 follow from memory;
        // starting at 0 would draw the first one again over the picture.
        firstStroke = 1;
    }
    DrawClassifiedLines(device, observer, clip, firstStroke);
}

int CLineLayer::DrawLegend(ILegendTextDevice& textDevice)
{
    const CClassification* classification = CurrentClassification();
    if (!classification)
        return 0;
    CGraphicsDevice& device = textDevice.Device();
    const float h = float(textDevice.GetLineHeight());
    const float y = float(h * kSampleHeight);
    const DevicePixelRect text = textDevice.GetTextRect();
    // Each sample is clipped to its place at the start of the row.
    const auto clipped = [&](const auto& draw) {
        const FloatRect saved = device.GetClipRect();
        const FloatRect place{kSampleClipLeft, 1, kSampleClipRight, h - 1};
        // The place is cut down to the clip already in force, so a sample cannot paint outside it:
        // with h = 20 the place is 2 to 22 by 1 to 19, and a saved right edge of 15 ends it at 15.
        device.SetClipRect({std::max(place.x0, saved.x0), std::max(place.y0, saved.y0), std::min(place.x1, saved.x1),
                            std::min(place.y1, saved.y1)});
        draw();
        device.SetClipRect(saved);
    };
    // The text gets what the row has left after the sample. The pixel rectangle includes both
    // edges, hence the + 1: x0 = 0 and x1 = 99 leave 100 - 26 = 74 pixels.
    DrawLegendRows(
        textDevice, *classification, {kTextX, text.x1 - text.x0 + 1 - int(kTextX)},
        [&](int item) { clipped([&] { DrawSampleLine(device, classification->GetItem(item), y); }); },
        [&] {
            // All strokes go at the same y in item order, so later ones cover earlier ones as they
            // do on the map.
            clipped([&] {
                for (int i = 0; i < classification->GetItemCount(); ++i)
                    DrawSampleLine(device, classification->GetItem(i), y);
            });
        });
    return 1;
}

std::unique_ptr<CClassification> CLineLayer::CreateClassification()
{
    return std::make_unique<CLineClassification>();
}

std::unique_ptr<CMapFeature> CLineLayer::CreateFeature(std::optional<std::string_view> name,
                                                       std::optional<std::string_view> description)
{
    return std::make_unique<CLineFeature>(name, description, this);
}
