// What class items and map features ask of the map layer they belong to. The map layer
// implements it; tests use fakes.
#pragma once

#include <string_view>

class CClassification;
class CMapFeature;
class CSymbolDefinition;
class IMapView;

class IFeatureLayer {
public:
    virtual ~IFeatureLayer() = default;

    // The map view of the layer's document, or none.
    virtual IMapView* GetDocumentView() = 0;
    // The classification in use at the view's current scale, or none.
    virtual CClassification* GetCurrentClassification() = 0;
    // The picture of that name in the layer's symbol library (names compared without case), or none.
    virtual CSymbolDefinition* FindSymbol(std::string_view name) = 0;
    // One of the layer's features has a new box (added geometry, a transform, a style applied).
    virtual void OnFeatureBoxChanged(const CMapFeature&) { }
};
