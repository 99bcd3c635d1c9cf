// The layer of lines (kind 3). Classified by value, each line takes its item's style; without
// classification (kind 0) the items are the strokes of one composite line, drawn one over
// another in item order.
#pragma once

#include "mapmodel/map_layer.h"

class CLineLayer : public CMapLayer {
public:
    static std::unique_ptr<CLineLayer> CreateObject() { return std::make_unique<CLineLayer>(); }

    void Draw(CGraphicsDevice& device, CDrawObserver* observer, bool clip) override;
    void Render(CGraphicsDevice& device, CDrawObserver* observer, bool clip) override;
    int DrawLegend(ILegendTextDevice& device) override;
    std::unique_ptr<CClassification> CreateClassification() override;
    std::unique_ptr<CMapFeature> CreateFeature(std::optional<std::string_view> name,
                                               std::optional<std::string_view> description) override;

private:
    void DrawClassifiedLines(CGraphicsDevice& device, CDrawObserver* observer, bool clip, int firstStroke);
};
