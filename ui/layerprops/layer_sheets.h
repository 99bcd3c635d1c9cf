// The layer property sheet as the layer list opens it, and what the map makes of its answer.
// ILayerSheets runs the sheet; tests answer it from a script.
#pragma once

class CMapData;
class CMapLayer;

class ILayerSheets {
public:
    virtual ~ILayerSheets() = default;

    // Runs the sheet on the layer (a layer not yet in the map when newLayer), which applies it
    // on OK: 1 for OK with the sheet's verdict (0 nothing changed, 1 the map must be drawn
    // again, 2 only the layer's entry changed), 2 for Cancel.
    virtual int RunLayerPropertySheet(CMapLayer& layer, bool newLayer, int& verdict) = 0;
};

// One of the map's layers edited in its sheet: the map's verdict (CLayerEdit::Finish).
int EditLayer(ILayerSheets& sheets, CMapData& map, CMapLayer& layer);
// A new layer of the kind at the draw order, added to the map when its sheet ends with OK: the
// sheet's verdict; 0 when it was cancelled or the kind makes no layer.
int AddNewLayer(ILayerSheets& sheets, CMapData& map, int kind, double drawOrder);
