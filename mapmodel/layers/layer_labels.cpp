/*
 * Supplies the start, the loop and the last step of a label pass. The run filled at the start
 * carries the style and text attributes that the last step needs, so it must have succeeded before
 * a label is added.
 */
#include "mapmodel/layers/layer_labels.h"

#include "graphics/graphics_device.h"
#include "mapmodel/label_placer.h"
#include "mapmodel/label_style.h"
#include "mapmodel/label_text.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_feature.h"

bool BeginLabelRun(CMapLayer& layer, LabelRun& run)
{
    run.style = layer.GetCurrentLabelStyle();
    if (!run.style)
        return false;
    run.text = MakeRef<CTextAttributes>();
    run.style->ApplyToAttributes(*run.text);
    // Set after the style is applied, so that the size computed for the view is the one that
    // holds.
    run.text->SetHeight(layer.SymbolSizeInView(run.style->GetSize(), run.style->IsScaleIndependent() != 0));
    return true;
}

void ForEachFeatureToLabel(CMapLayer& layer, CGraphicsDevice& device, CLabelPlacer& placer,
    const std::function<void(CMapFeature&)>& visit)
{
    const FloatRect clip = device.GetClipRect();
    CLayerChildIterator it(layer);
    it.SetFilter(&clip);
    while (!placer.IsCancelled()) {
        CMapFeature* feature = it.Next();
        if (!feature)
            return;
        if (!feature->GetName().empty())
            visit(*feature);
    }
}

void AddPlacedLabel(CGraphicLayer& labelLayer, CGraphicsDevice& device, const LabelRun& run,
    std::string_view text, FloatPoint anchor, const RefPtr<CTextAttributes>& attributes)
{
    auto label = std::make_unique<CLabelText>(text, anchor);
    // The attributes must be attached first, because setting the display mode writes the opaque
    // flag into them.
    label->SetTextAttributes(attributes);
    label->SetDisplayMode(run.style->GetBackgroundMode());
    // Taken before the move, which leaves the pointer empty while the label lives on in the layer.
    CLabelText& placed = *label;
    labelLayer.Append(std::move(label));
    placed.Draw(device, true);
}
