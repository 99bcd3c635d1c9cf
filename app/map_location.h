// How a location names a map: by the map file type anywhere in it. A map location may carry a
// view request after the separator. A TAB is a character of the location like any other: a text
// from outside never names a local file to be read in the location's place.
#pragma once

#include "app/view/view_request.h"
#include "mapmodel/map_file_type.h"

#include <string>

struct MapLocationParts {
    std::string mapLocation; // without view request: the history key
    std::string viewRequest; // from the separator on, or empty
    // The location the document opens.
    std::string DocumentLocation() const { return mapLocation; }
};

// Cuts the view request off.
MapLocationParts SplitMapLocation(const std::string& location);
