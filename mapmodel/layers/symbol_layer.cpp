/*
 * Draws font symbols from memory and one sample row for the legend. Both paths start from
 * CurrentClassification and draw nothing without one; its items supply the font style. The two
 * Create methods give the base layer a CSymbolClassification and CSymbolFeature objects, each
 * feature built with a pointer back to this layer.
 */
#include "mapmodel/layers/symbol_layer.h"

#include "graphics/gdi_device.h"
#include "mapmodel/label_text.h"
#include "mapmodel/layers/layer_drawing.h"
#include "mapmodel/layers/layer_legend.h"
#include "mapmodel/map_feature_kinds.h"
#include "mapmodel/symbol_classification.h"

namespace {

constexpr std::string_view kSymbolSampleText = "Abc";
constexpr double kSampleHeight = 0.8; // of the line height
constexpr float kSampleX = 3;

} // namespace

void CSymbolLayer::DrawRenderStep(
    CGraphicsDevice& device, CDrawObserver* observer, bool clip, bool pictureDrawn)
{
    // A step that already drew the picture must not draw the features again on top.
    if (pictureDrawn)
        return;
    if (const CClassification* classification = CurrentClassification())
        DrawSymbolFeatures(*this, device, observer, clip, *classification, false);
}

int CSymbolLayer::DrawLegend(ILegendTextDevice& textDevice)
{
    const CClassification* classification = CurrentClassification();
    if (!classification)
        return 0;
    // A null item 0 or one of another type leaves the row blank, but the row still counts as 1.
    auto* item = dynamic_cast<const CSymbolStyle*>(classification->GetItem(0));
    if (!item)
        return 1;
    textDevice.MoveToLine(0);
    auto attributes = MakeRef<CTextAttributes>();
    item->ApplyToAttributes(*attributes);
    // Set after the item's own attributes so that the row, not the item, decides the height: a
    // line height of 20 gives a sample 16 high.
    attributes->SetHeight(float(textDevice.GetLineHeight() * kSampleHeight));
    attributes->SetHorizontalAlignment(kAlignLeft);
    attributes->SetVerticalAlignment(kAlignBottom);
    CLabelText sample(kSymbolSampleText, {kSampleX, 0});
    sample.SetTextAttributes(attributes);
    sample.SetDisplayMode(item->GetBackgroundMode());
    sample.Draw(textDevice.Device(), true);
    return 1;
}

std::unique_ptr<CClassification> CSymbolLayer::CreateClassification()
{
    return std::make_unique<CSymbolClassification>();
}

std::unique_ptr<CMapFeature> CSymbolLayer::CreateFeature(
    std::optional<std::string_view> name, std::optional<std::string_view> description)
{
    return std::make_unique<CSymbolFeature>(name, description, this);
}
