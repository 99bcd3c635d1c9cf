// The layer of font symbols (kind 2): each feature is a character of a symbol font, styled by
// the item for its value before it is drawn.
#pragma once

#include "mapmodel/layers/map_layer.h"

class CSymbolLayer : public CMapLayer {
public:
    static std::unique_ptr<CSymbolLayer> CreateObject() { return std::make_unique<CSymbolLayer>(); }

    // One row: a sample text in item 0's symbol font.
    int DrawLegend(ILegendTextDevice& device) override;
    std::unique_ptr<CClassification> CreateClassification() override;
    std::unique_ptr<CMapFeature> CreateFeature(
        std::optional<std::string_view> name, std::optional<std::string_view> description) override;

protected:
    void DrawRenderStep(
        CGraphicsDevice& device, CDrawObserver* observer, bool clip, bool pictureDrawn) override;
};
