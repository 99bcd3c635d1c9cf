// The place search after its sheet, from the request to the rectangle the view shows: the
// places that lie on the map are read from the reply, the user chooses one when there are
// several, and the view is handed the rectangle that shows it.
#pragma once

#include "ui/placesearch/place_zoom.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class CMapProjection;
class CPlaceSearchSheet;

// What the search needs of the map view it runs for.
struct PlaceSearchTarget {
    const CMapProjection* projection = nullptr; // none: the map has no usable projection
    PlaceBox extent {}; // the map's full extent
    double baseValue = 0; // the search extent, in the base unit
    double unitsFactor = 1; // base units per map unit
    // Chooses one of several places (the list choice dialog); none when the user cancels.
    std::function<std::optional<std::size_t>(const std::vector<PlaceSearchResult>&)> choose;
    // Shows the rectangle in map coordinates (the view keeps its zoom history).
    std::function<void(const PlaceBox&)> show;
};

// True when a place was shown; otherwise a message said why, or the user cancelled, or there
// was nothing to search.
bool FindPlace(const CPlaceSearchSheet& sheet, std::optional<int> profileCount, std::string_view version,
    const PlaceSearchTarget& target);
