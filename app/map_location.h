// How a location names a map: by the map file type anywhere in it. A map location may carry a
// view request after the separator and, after a TAB, the name of a local file that already holds
// its content.
#pragma once

#include "app/view/view_request.h"

#include <string>

// True when the location contains either text of the map file type (case-sensitive, anywhere).
bool IsMapLocation(const std::string& location);

struct MapLocationParts {
    std::string mapLocation; // without view request and local-file part: the history key
    std::string viewRequest; // from the separator on, or empty
    std::string localFilePart; // from the TAB on, or empty
    // The location the document opens: the map location and the local-file part.
    std::string DocumentLocation() const { return mapLocation + localFilePart; }
};

// Cuts the TAB part first, then the view request from what remains.
MapLocationParts SplitMapLocation(const std::string& location);
