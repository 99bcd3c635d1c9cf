// The layer of picture symbols (kind 1): each feature shows a picture of the layer's own symbol
// library, chosen and sized by the item for its value; labels are placed at the first free one
// of eight positions around the symbol.
#pragma once

#include "mapmodel/layers/map_layer.h"

#include <array>

class CPictureSymbolLayer : public CMapLayer {
public:
    // The distance from a symbol's position to its edge, as a fraction of its scale.
    static constexpr float kSymbolEdgeFraction = 0.5f;
    // The rows of label positions tried, by the label style's placement kind.
    static constexpr int kPlacementKinds = 4;
    static const std::array<std::array<int, 8>, kPlacementKinds> kCandidatePositions;

    // Made with the default symbol library.
    CPictureSymbolLayer();
    static std::unique_ptr<CPictureSymbolLayer> CreateObject()
    {
        return std::make_unique<CPictureSymbolLayer>();
    }

    // The anchor and alignments of a label at position type 0-7 around the symbol (0 below left,
    // counter-clockwise to 7 on the left; other values as 7).
    static void PlaceSymbol(int positionType, FloatPoint symbolPosition, float symbolScale, float gap,
        FloatPoint& anchor, int& horizontalAlignment, int& verticalAlignment);
    // The row of the candidate table for a placement kind; kinds outside the table use the default.
    static const std::array<int, 8>& CandidatesFor(int placementKind);

    int DrawLegend(ILegendTextDevice& device) override;
    // Without a classification, or when labels may cover symbols, nothing is reserved.
    void ReserveLabelSpace(CLabelPlacer& placer) override;
    void PlaceLabels(CGraphicsDevice& device, CGraphicLayer& labelLayer, CLabelPlacer& placer) override;
    // After the assignment, pictures that no classification shows leave the library.
    void SetClassifications(const CClassificationList& list) override;
    std::unique_ptr<CClassification> CreateClassification() override;
    std::unique_ptr<CMapFeature> CreateFeature(
        std::optional<std::string_view> name, std::optional<std::string_view> description) override;

protected:
    void DrawRenderStep(
        CGraphicsDevice& device, CDrawObserver* observer, bool clip, bool pictureDrawn) override;
};
