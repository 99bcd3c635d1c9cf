/*
 * Connects the layer list to one map document and one view, both held by reference. GetMapData
 * gives null until the map is loaded.
 */
#include "app/layers/document_layer_list.h"

#include "app/map_document.h"
#include "app/view/map_view.h"
#include "mapmodel/map_data.h"

CMapData* CDocumentLayerList::GetMapData()
{
    CMapData* map = document_.GetMapData();
    return map && map->IsLoaded() ? map : nullptr;
}

bool CDocumentLayerList::CanUseMap() const
{
    return view_.CanUseMap();
}

void CDocumentLayerList::DeselectLayerObjects(CMapLayer& layer)
{
    view_.DeselectLayerObjects(layer);
}

void CDocumentLayerList::SetModifiedFlag()
{
    document_.SetModifiedFlag(true);
}

void CDocumentLayerList::UpdateOtherViews(UpdateHint hint)
{
    // Walks a copy, so a change to the document's own view list during OnUpdate cannot invalidate
    // the loop.
    for (CMapView* view : std::vector<CMapView*>(document_.Views()))
        view->OnUpdate(nullptr, hint);
}
