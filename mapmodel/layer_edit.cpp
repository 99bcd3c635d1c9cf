/*
 * Turns the sheet's answer into the map's verdict, comparing the layer's symbol count with the one
 * taken at construction, so the object has to exist before the sheet opens.
 */
#include "mapmodel/layer_edit.h"

#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"

namespace {

// The verdict when the map changed but its drawing did not.
constexpr int kChangedNotDrawn = 2;

} // namespace

CLayerEdit::CLayerEdit(CMapData& map, CMapLayer& layer)
    : map_(map)
    , layer_(layer)
    , symbolsBefore_(SymbolCount())
{
}

int CLayerEdit::Finish(bool confirmed, int sheetVerdict)
{
    const bool symbolsAdded = SymbolCount() != symbolsBefore_;
    if (!confirmed)
        return symbolsAdded ? kChangedNotDrawn : 0;
    map_.Resort();
    // Only a verdict of 0 is raised to 2; a 1 stays a reload.
    return sheetVerdict == 0 && symbolsAdded ? kChangedNotDrawn : sheetVerdict;
}

int CLayerEdit::SymbolCount() const
{
    const CLayerSymbolLibrary* library = layer_.GetSymbolLibrary();
    return library ? library->GetCount() : 0;
}
