// How a location names a map: by the map file type anywhere in it. A map location may carry a
// view request after the separator and, after a TAB, the name of a local file that already holds
// its content.
#pragma once

#include <string>

// What follows a map location to ask the next update of its view for a place and width.
inline constexpr const char* kViewRequestSeparator = "#view:";

// The view request (from the separator on) that the next update of a map view applies and
// clears; set by opening a location that carries one, by home and by favourites.
extern std::string g_pendingViewRequest;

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

// Splits an entry (home entry, favourite location) at the separator: the text before it and the
// request from the separator on.
void SplitViewRequest(const std::string& entry, std::string& location, std::string& viewRequest);
