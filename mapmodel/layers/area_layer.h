// The layer of areas (kind 4): each area takes the edge and fill of its item; without a
// classification nothing is drawn.
#pragma once

#include "mapmodel/layers/map_layer.h"

class CAreaLayer : public CMapLayer {
public:
    static std::unique_ptr<CAreaLayer> CreateObject() { return std::make_unique<CAreaLayer>(); }

    void Draw(CGraphicsDevice& device, CDrawObserver* observer, bool clip) override;
    // False also when the only style draws neither edge nor interior.
    bool CanShow() override;
    int DrawLegend(ILegendTextDevice& device) override;
    void PlaceLabels(CGraphicsDevice& device, CGraphicLayer& labelLayer, CLabelPlacer& placer) override;
    std::unique_ptr<CClassification> CreateClassification() override;
    std::unique_ptr<CMapFeature> CreateFeature(
        std::optional<std::string_view> name, std::optional<std::string_view> description) override;

private:
    void DrawClassifiedAreas(CGraphicsDevice& device, CDrawObserver* observer, bool clip);
};
