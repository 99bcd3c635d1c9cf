// Helpers of the map data and map file tests.
#pragma once

#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"

#include <memory>
#include <string>

namespace mapdatatest {

// A new layer of the kind with the name and draw order, inserted into the map.
inline CMapLayer& AddLayer(CMapData& map, int kind, const std::string& name, double order)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kind, order);
    LayerSettings settings = layer->GetSettings();
    settings.name = name;
    layer->ApplyDisplaySettings(settings);
    CMapLayer& added = *layer;
    map.InsertLayer(std::move(layer));
    return added;
}

} // namespace mapdatatest
