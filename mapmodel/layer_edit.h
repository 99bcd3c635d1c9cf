// A layer's edit in the layer property sheet as its map sees it: begun before the sheet opens,
// finished with the sheet's answer. Pictures imported while the sheet was open stay in the
// layer's symbol library even when the sheet is cancelled, so the map then needs saving too.
#pragma once

class CMapData;
class CMapLayer;

class CLayerEdit {
public:
    CLayerEdit(CMapData& map, CMapLayer& layer);

    // The map's verdict: 0 nothing changed (or cancelled), 1 the layer must be reloaded, 2 a
    // redraw suffices, also when only pictures were added. After OK the layers are sorted again,
    // since the sheet may have changed a name or the draw order.
    int Finish(bool confirmed, int sheetVerdict);

private:
    int SymbolCount() const;

    CMapData& map_;
    CMapLayer& layer_;
    int symbolsBefore_;
};
