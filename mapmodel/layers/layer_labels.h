// The steps every labelling layer kind shares in the label pass: the text attributes of the
// current label style at the size the view shows, the features to label (those meeting the
// device's clip rectangle, while the pass is not cancelled), and a placed label added to the
// label layer and drawn.
#pragma once

#include "graphics/graphic_attributes.h"
#include "graphics/text_attributes.h"

#include <functional>
#include <string_view>

class CGraphicLayer;
class CGraphicsDevice;
class CLabelPlacer;
class CLabelStyle;
class CMapFeature;
class CMapLayer;

struct LabelRun {
    const CLabelStyle* style = nullptr;
    RefPtr<CTextAttributes> text;
};

// Nothing when the layer has no current label style.
bool BeginLabelRun(CMapLayer& layer, LabelRun& run);
// Visits the named features whose boxes meet the clip rectangle until the pass is cancelled.
void ForEachFeatureToLabel(CMapLayer& layer, CGraphicsDevice& device, CLabelPlacer& placer,
    const std::function<void(CMapFeature&)>& visit);
// Appends the label to the label layer in the run's display mode and draws it.
void AddPlacedLabel(CGraphicLayer& labelLayer, CGraphicsDevice& device, const LabelRun& run,
    std::string_view text, FloatPoint anchor, const RefPtr<CTextAttributes>& attributes);
