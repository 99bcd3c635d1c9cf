// The map properties command's part in ui: the sheet with its pages run on copies of what a map
// stores about itself, and the edits applied to the map.
#pragma once

#include "mapmodel/access_entry.h"
#include "mapmodel/command_entry.h"
#include "mapmodel/link_definition.h"
#include "mapmodel/records/map_header.h"

#include <array>
#include <vector>

class CMapData;
class QWidget;

// Copies of a map's properties, edited in place by the sheet.
struct MapPropertiesValues {
    MapHeader header;
    // The view's visible rectangle in map coordinates (minimum x, minimum y, maximum x, maximum y).
    std::array<double, 4> visibleRect {};
    std::vector<CLinkDefinition> linkDefinitions;
    std::vector<CAccessEntry> accessEntries;
    std::vector<CCommandEntry> commandEntries;
    // The map whose selectable layers the link definitions may pair; not owned, may be none.
    CMapData* map = nullptr;
};

struct MapPropertiesResult {
    bool accepted = false;
    // The background, the initial view or the coordinate system changed.
    bool redraw = false;
};

// Copies of the map's properties.
MapPropertiesValues CollectMapProperties(CMapData& map, const std::array<double, 4>& visibleRect);

// Runs the sheet. After OK the values hold the edits: the header's title, colour and password as
// edited; its initial view and coordinate system, with the extent derived from them, when the
// view or the coordinate system's key changed and the map can be shown with them (otherwise a
// message says why and they stay as they were). After Cancel they are as they were.
MapPropertiesResult RunMapPropertiesSheet(QWidget* parent, MapPropertiesValues& values);
// The same, the values taking the map whose layers may be paired.
MapPropertiesResult RunMapPropertiesSheet(QWidget* parent, MapPropertiesValues& values, CMapData* map);

// Gives the map the edited header, link definitions, access entries and command entries.
void ApplyMapProperties(CMapData& map, const MapPropertiesValues& values);

// Collects, runs and applies after OK.
MapPropertiesResult RunMapPropertiesSheet(
    QWidget* parent, CMapData& map, const std::array<double, 4>& visibleRect);
