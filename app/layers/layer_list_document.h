// What the layer list view asks of its map document and of the user's file choices. The map
// document implements the first; the program's file dialogs the second; tests use fakes.
#pragma once

#include "app/view/update_hint.h"

#include <optional>
#include <string>
#include <vector>

class CMapData;
class CMapLayer;

class ILayerListDocument {
public:
    virtual ~ILayerListDocument() = default;

    // The map shown, or none while the document has none.
    virtual CMapData* GetMapData() = 0;
    // The document's map view exists, shows a map, draws nothing and the frame is not busy.
    virtual bool CanUseMap() const = 0;
    // The map view drops the layer's objects from its selection before the layer goes.
    virtual void DeselectLayerObjects(CMapLayer& layer) = 0;
    virtual void SetModifiedFlag() = 0;
    // Every view of the document except the layer list gets the update.
    virtual void UpdateOtherViews(UpdateHint hint) = 0;
};

class ILayerFileDialogs {
public:
    virtual ~ILayerFileDialogs() = default;

    // Existing layer files to add; empty when cancelled.
    virtual std::vector<std::string> ChooseLayerFilesToOpen() = 0;
    // The file to export into, the proposed name offered; none when cancelled. The dialog has
    // asked before a file is overwritten.
    virtual std::optional<std::string> ChooseExportFile(const std::string& proposedName) = 0;
};
