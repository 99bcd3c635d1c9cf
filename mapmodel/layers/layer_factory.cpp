/*
 * Maps a stored kind code to a layer class and, for a new layer, adds the starting settings and
 * data link. The map is set first, then the display settings and the link. A bare object gets none
 * of these and is left for its caller to fill.
 */
#include "mapmodel/layers/layer_factory.h"

#include "mapmodel/layers/area_layer.h"
#include "mapmodel/layers/line_layer.h"
#include "mapmodel/layers/picture_symbol_layer.h"
#include "mapmodel/layers/symbol_layer.h"
#include "mapmodel/layers/text_layer.h"
#include "mapmodel/records/record_versions.h"

std::unique_ptr<CMapLayer> CreateLayerObject(int kind)
{
    switch (kind) {
    case kPictureSymbolLayerKind:
        return std::make_unique<CPictureSymbolLayer>();
    case kFontSymbolLayerKind:
        return std::make_unique<CSymbolLayer>();
    case kLineLayerKind:
        return std::make_unique<CLineLayer>();
    case kAreaLayerKind:
        return std::make_unique<CAreaLayer>();
    case kTextLayerKind:
        return std::make_unique<CTextLayer>();
    default:
        // An unknown code still gives an object, so the caller can use the result without a null
        // check.
        return std::make_unique<CMapLayer>();
    }
}

std::unique_ptr<CMapLayer> CreateLayerOfKind(ILayerMapContext* map, int kind, double drawOrder)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerObject(kind);
    layer->SetMap(map);
    LayerSettings settings;
    settings.version = std::string(g_layerSettingsVersion);
    settings.visible = 1;
    settings.selectionMode = 0;
    // Only picture symbols and areas start out selectable; font symbols, lines and texts do not.
    settings.selectable = kind == kPictureSymbolLayerKind || kind == kAreaLayerKind ? 1 : 0;
    settings.textLayer = kind == kTextLayerKind ? 1 : 0;
    settings.drawOrder = drawOrder;
    layer->ApplyDisplaySettings(settings);
    layer->SetDescription(settings.name);
    LayerDataLink link;
    link.version = std::string(g_recordVersion);
    link.layerKind = kind;
    // The range test relies on the four feature kinds having consecutive codes, 1 to 4; texts,
    // with code 10, and unknown kinds get no link.
    link.linkType = kind >= kPictureSymbolLayerKind && kind <= kAreaLayerKind ? kObjectLink : kNoLink;
    layer->SetDataLink(link);
    return layer;
}
