// The map properties command as the map document sees it: it is handed copies of what the map
// stores about itself and edits them in place. The document applies the edited copies when the
// command ends with OK and drops them otherwise.
#pragma once

#include "mapmodel/access_entry.h"
#include "mapmodel/command_entry.h"
#include "mapmodel/link_definition.h"
#include "mapmodel/records/map_header.h"

#include <array>
#include <vector>

class QWidget;

struct MapPropertiesEdit {
    MapHeader header;
    // The view's visible rectangle in map coordinates (minimum x, minimum y, maximum x, maximum y).
    std::array<double, 4> visibleRect {};
    std::vector<CLinkDefinition> linkDefinitions;
    std::vector<CAccessEntry> accessEntries;
    std::vector<CCommandEntry> commandEntries;
};

class IMapPropertiesCommand {
public:
    virtual ~IMapPropertiesCommand() = default;
    // Lets the user edit the copies; true when the user accepted the changes.
    virtual bool Run(MapPropertiesEdit& edit, QWidget* parent) = 0;
};
