// The map file types (".mdmap" and ".MDMAP", messages of the table): a location that contains
// either names a map, which the program opens as a map and never hands to the desktop.
#pragma once

#include <string>

// True when the location contains either text of the map file type (case-sensitive, anywhere:
// a query part, a view request and a TAB included).
bool IsMapLocation(const std::string& location);
