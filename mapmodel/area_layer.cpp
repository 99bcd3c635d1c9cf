/*
 * Draws a layer of areas and its legend from the layer's current classification. Draw and Render
 * both end in DrawClassifiedAreas, but Render first checks whether the features must be reloaded.
 * Without a classification nothing is drawn and the layer can't be shown.
 */
#include "mapmodel/area_layer.h"

#include "graphics/gdi_device.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/layer_drawing.h"
#include "mapmodel/layer_legend.h"
#include "mapmodel/map_feature_kinds.h"

namespace {

// The legend sample: a box as wide as 1.5 rows, 2 pixels inside the row; the text behind it.
constexpr double kSampleWidth = 1.5;
constexpr float kSampleMargin = 2;
constexpr float kTextGap = 4;

}  // namespace

void CAreaLayer::DrawClassifiedAreas(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    const CClassification* classification = CurrentClassification();
    if (!classification)
        return;
    // An unclassified layer is drawn in one call for the whole layer; other kinds go feature by
    // feature.
    if (classification->GetKind() == CClassification::kUnclassified)
        DrawUnclassifiedAreas(*this, device, observer, clip, *classification);
    else
        DrawFeatureByFeature(*this, device, observer, clip, *classification);
}

void CAreaLayer::Draw(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    if (IsVisible())
        DrawClassifiedAreas(device, observer, clip);
}

void CAreaLayer::Render(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    if (!IsVisible())
        return;
    // Loading also draws the picture, so drawing the areas again afterwards would be double work.
    if (NeedsReload())
        LoadAndDrawPicture(device, observer);
    else
        DrawClassifiedAreas(device, observer, clip);
}

bool CAreaLayer::CanShow()
{
    const CClassification* classification = CurrentClassification();
    if (!classification)
        return false;
    // A single style with a hollow interior and no outline would paint nothing, so the layer
    // counts as not showable. With several items, or another kind of classification, the base
    // class alone decides.
    if (classification->GetKind() == CClassification::kUnclassified && classification->GetItemCount() == 1) {
        auto* item = dynamic_cast<const CAreaStyle*>(classification->GetItem(0));
        if (item && !item->IsEdgeVisible() && item->GetInteriorStyle() == kInteriorHollow)
            return false;
    }
    return CMapLayer::CanShow();
}

int CAreaLayer::DrawLegend(ILegendTextDevice& textDevice)
{
    const CClassification* classification = CurrentClassification();
    if (!classification)
        return 0;
    CGraphicsDevice& device = textDevice.Device();
    const float h = float(textDevice.GetLineHeight());
    // With a line height of 16 the sample is 24 wide and the text starts at 28.
    const float textX = float(h * kSampleWidth) + kTextGap;
    const DevicePixelRect text = textDevice.GetTextRect();
    // Also runs for index 0 when the rows need a lone sample; an item that is missing or not an
    // area style draws nothing.
    const auto sample = [&](int index) {
        auto* item = dynamic_cast<const CAreaStyle*>(classification->GetItem(index));
        if (!item)
            return;
        CEdgeAttributes edge;
        CFillAttributes fill;
        item->ApplyToEdge(edge);
        item->ApplyToFill(fill);
        device.SetEdgeAttributes(edge);
        device.SetFillAttributes(fill);
        // A 16 pixel row gives a box from 2 to 14; below 4 pixels the margins cross, hence the
        // normalising.
        device.DrawRectangle(FloatRect{0, kSampleMargin, float(h * kSampleWidth), h - kSampleMargin}.Normalised(),
                             true);
    };
    // The text rectangle includes both end pixels, hence the + 1: from 0 to 199 it is 200 wide,
    // which leaves 172 for text starting at 28.
    DrawLegendRows(textDevice, *classification, {textX, int(float(text.x1 - text.x0 + 1) - textX)}, sample,
                   [&] { sample(0); });
    return 1;
}

std::unique_ptr<CClassification> CAreaLayer::CreateClassification()
{
    return std::make_unique<CAreaClassification>();
}

std::unique_ptr<CMapFeature> CAreaLayer::CreateFeature(std::optional<std::string_view> name,
                                                       std::optional<std::string_view> description)
{
    return std::make_unique<CAreaFeature>(name, description, this);
}
