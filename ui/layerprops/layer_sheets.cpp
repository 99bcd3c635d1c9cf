/*
 * Runs the layer sheet for an existing or a new layer and turns its answer into the map's verdict.
 */
#include "ui/layerprops/layer_sheets.h"

#include "mapmodel/layer_edit.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"

namespace {

constexpr int kConfirmed = 1;

} // namespace

int EditLayer(ILayerSheets& sheets, CMapData& map, CMapLayer& layer)
{
    // Created before the sheet runs, because on OK the sheet has already changed the layer when it
    // returns.
    CLayerEdit edit(map, layer);
    int verdict = 0;
    const bool confirmed = sheets.RunLayerPropertySheet(layer, false, verdict) == kConfirmed;
    return edit.Finish(confirmed, verdict);
}

int AddNewLayer(ILayerSheets& sheets, CMapData& map, int kind, double drawOrder)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kind, drawOrder);
    int verdict = 0;
    // On cancel the unique_ptr deletes the layer, which the map never received.
    if (!layer || sheets.RunLayerPropertySheet(*layer, true, verdict) != kConfirmed)
        return 0;
    map.InsertLayer(std::move(layer));
    return verdict;
}
