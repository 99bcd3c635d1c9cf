// The layer of lines (kind 3). Classified by value, each line takes its item's style; without
// classification (kind 0) the items are the strokes of one composite line, drawn one over
// another in item order.
#pragma once

#include "mapmodel/layers/map_layer.h"

#include <span>
#include <vector>

// Label positions on a line in pieces (counts gives each piece's points): the midpoint and
// direction of the longest segment of each of the first 8 pieces at least kMinimumLengthRatio
// times as long as the text.
inline constexpr int kMaxLineLabels = 8;
inline constexpr double kMinimumLengthRatio = 1.0;
int LineLabelPositions(std::span<const FloatPoint> points, std::span<const int> counts, float textWidth,
    std::vector<FloatPoint>& anchors, std::vector<float>& angles);
// The midpoint of a piece's longest segment (the first of equal ones) and its angle in degrees,
// taken from its end with the smaller x so that a text along it reads from left to right.
void LineLabelPosition(std::span<const FloatPoint> points, FloatPoint& anchor, float& angle);

class CLineLayer : public CMapLayer {
public:
    static std::unique_ptr<CLineLayer> CreateObject() { return std::make_unique<CLineLayer>(); }

    void Draw(CGraphicsDevice& device, CDrawObserver* observer, bool clip) override;
    int DrawLegend(ILegendTextDevice& device) override;
    void PlaceLabels(CGraphicsDevice& device, CGraphicLayer& labelLayer, CLabelPlacer& placer) override;
    std::unique_ptr<CClassification> CreateClassification() override;
    std::unique_ptr<CMapFeature> CreateFeature(
        std::optional<std::string_view> name, std::optional<std::string_view> description) override;

protected:
    // Without a classification nothing is loaded or drawn.
    bool IsReadyToRender() override;
    void DrawRenderStep(
        CGraphicsDevice& device, CDrawObserver* observer, bool clip, bool pictureDrawn) override;

private:
    void DrawClassifiedLines(CGraphicsDevice& device, CDrawObserver* observer, bool clip, int firstStroke);
};
