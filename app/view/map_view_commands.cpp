// The map view's tool and selection commands of the menus and the tool bar, and when each can
// run: the tools while the map can be used, the selection's own commands while something is
// selected, the choices by shape and class while some layer has objects to select.
#include "app/command_ids.h"
#include "app/command_table.h"
#include "app/view/map_view.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"

// Menu and tool bar ids become calls on the view in OnToolCommand, and OnUpdateToolCommand answers
// the same ids with their enabled and checked state. Both return false for an id they do not
// handle, so an id added to one switch is needed in the other too. OnToolCommand itself does not
// test whether a command can run. The layer searches behind the enabled state return false without
// a map and stop at the first layer that fits.
bool CMapView::HasSelectableObjects() const
{
    const CMapData* map = document_.GetMapData();
    if (!map)
        return false;
    CLayerIterator layers(*map);
    while (CMapLayer* layer = layers.Next())
        if (layer->IsVisible() && layer->IsSelectable() && layer->GetCount() > 0)
            return true;
    return false;
}

// A hidden layer does not count even when its name matches, but an empty one does, unlike in
// HasSelectableObjects.
bool CMapView::HasLayerNamed(const std::string& name) const
{
    const CMapData* map = document_.GetMapData();
    if (!map)
        return false;
    CLayerIterator layers(*map);
    while (CMapLayer* layer = layers.Next())
        if (layer->IsVisible() && layer->GetSettings().name == name)
            return true;
    return false;
}

bool CMapView::OnToolCommand(int id)
{
    switch (id) {
    case cmd::kToolSelect:
        RestoreDefaultTool();
        return true;
    case cmd::kToolZoom:
        OnZoomTool();
        return true;
    case cmd::kToolPan:
        OnPanTool();
        return true;
    case cmd::kToolMeasure:
        OnMeasureTool();
        return true;
    case cmd::kToolRecentre:
        OnRecenterTool();
        return true;
    case cmd::kSelectCircle:
        OnCircleSelect();
        return true;
    case cmd::kSelectPolygon:
        OnPolygonSelect();
        return true;
    case cmd::kClearSelection:
        OnClearSelection();
        return true;
    case cmd::kSelectByClass:
        OnSelectByClass();
        return true;
    default:
        return false;
    }
}

bool CMapView::OnUpdateToolCommand(int id, CCommandUi& ui) const
{
    // The check mark compares addresses: a command is checked when the current tool is the very
    // object GetTool returns for it. The mark does not depend on CanUseMap, so the current tool
    // stays checked while its command is disabled.
    const auto checkTool = [&](Tool tool) {
        ui.Enable(CanUseMap());
        ui.SetCheck(&GetCurrentTool() == &GetTool(tool));
        return true;
    };
    switch (id) {
    case cmd::kToolSelect:
        return checkTool(Tool::Default);
    case cmd::kToolZoom:
        return checkTool(Tool::Zoom);
    case cmd::kToolPan:
        return checkTool(Tool::Pan);
    case cmd::kToolMeasure:
        return checkTool(Tool::Measure);
    case cmd::kToolRecentre:
        return checkTool(Tool::Recentre);
    case cmd::kSelectCircle:
    case cmd::kSelectPolygon:
    case cmd::kSelectByClass:
        ui.Enable(CanUseMap() && HasSelectableObjects());
        return true;
    case cmd::kClearSelection:
        ui.Enable(CanUseMap() && !GetSelection().IsEmpty());
        return true;
    default:
        return false;
    }
}
