// The layer list's document in a map window: the map document and its map view.
#pragma once

#include "app/layers/layer_list_document.h"

class CMapDocument;
class CMapView;

class CDocumentLayerList : public ILayerListDocument {
public:
    CDocumentLayerList(CMapDocument& document, CMapView& view)
        : document_(document)
        , view_(view)
    {
    }

    CMapData* GetMapData() override;
    bool CanUseMap() const override;
    void DeselectLayerObjects(CMapLayer& layer) override;
    void SetModifiedFlag() override;
    // The document's map views; the list itself has been changed already.
    void UpdateOtherViews(UpdateHint hint) override;

private:
    CMapDocument& document_;
    CMapView& view_;
};
