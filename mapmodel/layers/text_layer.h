// The layer of texts (kind 10): its features are texts that keep the picture's own text
// attributes, whatever the classification; its legend is a fixed pictogram.
#pragma once

#include "mapmodel/layers/map_layer.h"

class CTextLayer : public CMapLayer {
public:
    static std::unique_ptr<CTextLayer> CreateObject() { return std::make_unique<CTextLayer>(); }

    int DrawLegend(ILegendTextDevice& device) override;
    std::unique_ptr<CMapFeature> CreateFeature(
        std::optional<std::string_view> name, std::optional<std::string_view> description) override;
};
