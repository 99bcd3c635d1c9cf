/*
 * Runs a layer's features through the device under the control of an optional observer, which can
 * refuse the layer beforehand or stop it midway. Classified features are styled one at a time,
 * while the unclassified schemes set a style on the device and let the base layer draw everything
 * with it. In the feature loops the observer hears of the layer's end only if the drawing was not
 * broken off.
 */
#include "mapmodel/layers/layer_drawing.h"

#include "graphics/draw_observer.h"
#include "graphics/graphics_device.h"
#include "mapmodel/area_style.h"
#include "mapmodel/classification.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/line_style.h"
#include "mapmodel/map_feature.h"

void DrawFeatureByFeature(CMapLayer& layer, CGraphicsDevice& device, CDrawObserver* observer, bool clip,
    const CClassification& classification)
{
    if (observer && observer->BeforeLayer(layer) != 0)
        return;
    CLayerChildIterator it(layer);
    const FloatRect clipRect = device.GetClipRect();
    if (clip)
        it.SetFilter(&clipRect);
    while (CMapFeature* feature = it.Next()) {
        const int answer = observer ? observer->OnObject(*feature, layer) : CDrawObserver::kDraw;
        // Skipping passes over one feature; any other answer except draw ends the layer at once,
        // without the closing call.
        if (answer == CDrawObserver::kSkip)
            continue;
        if (answer != CDrawObserver::kDraw)
            return;
        feature->DrawClassified(device, &classification, clip);
    }
    if (observer)
        observer->AfterLayer(layer);
}

void DrawSymbolFeatures(CMapLayer& layer, CGraphicsDevice& device, CDrawObserver* observer, bool clip,
    const CClassification& classification, bool pictureSymbols)
{
    if (observer && observer->BeforeLayer(layer) != 0)
        return;
    bool drawing = observer != nullptr;
    const FloatRect clipRect = device.GetClipRect();
    CLayerChildIterator it(layer);
    while (CMapFeature* feature = it.Next()) {
        // Here a skip also ends the drawing for good, but the loop runs on.
        if (drawing && observer->OnObject(*feature, layer) != CDrawObserver::kDraw)
            drawing = false; // the rest still take their classification
        if (pictureSymbols)
            feature->ApplyClassifiedSymbol(&classification);
        else
            feature->ApplyClassification(&classification);
        // The test comes after the classification is applied because a new symbol or style can
        // change the feature's box; filtering the iterator beforehand would also leave features
        // outside the view without their classification.
        if (drawing && feature->IntersectsRect(clipRect))
            feature->DrawClassified(device, &classification, clip);
    }
    if (drawing)
        observer->AfterLayer(layer);
}

void DrawUnclassifiedAreas(CMapLayer& layer, CGraphicsDevice& device, CDrawObserver* observer, bool clip,
    const CClassification& classification)
{
    if (auto* item = dynamic_cast<const CAreaStyle*>(classification.GetItem(0))) {
        item->ApplyToDevice(device);
    }
    // The qualified call bypasses the virtual Draw, which would otherwise lead back here from the
    // area layer.
    layer.CGraphicLayer::Draw(device, observer, clip);
}

void DrawUnclassifiedLines(CMapLayer& layer, CGraphicsDevice& device, CDrawObserver* observer, bool clip,
    const CClassification& classification, int firstItem)
{
    // Each item costs a full pass over the layer, so a wide item followed by a narrow one gives
    // lines with a border.
    for (int i = firstItem; i < classification.GetItemCount(); ++i) {
        if (auto* item = dynamic_cast<const CLineStyle*>(classification.GetItem(i)))
            item->ApplyToDevice(device);
        layer.CGraphicLayer::Draw(device, observer, clip);
        if (observer && observer->GetState() != 0)
            return;
    }
}
