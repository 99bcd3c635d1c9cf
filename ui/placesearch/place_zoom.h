// Where the map view goes for a place found: which places lie on the map, and the rectangle in
// map coordinates that shows a place (a box with a margin, or a point with the search extent).
#pragma once

#include "datasource/place_search.h"

#include <array>
#include <optional>

class CMapProjection;

// Minimum x, minimum y, maximum x, maximum y in map coordinates.
using PlaceBox = std::array<double, 4>;

// How much room a box gets around it, and the height a box of no height gets from its width.
inline constexpr double kPlaceMarginFactor = 1.25;
inline constexpr double kUpperHeightFraction = 0.375;
inline constexpr double kLowerHeightFraction = -0.375;

// The filter of the reply reader: a place is kept when its box meets the extent; a corner that
// cannot be projected ends the reading and sets projectionFailed.
PlaceFilter PlacesOnTheMap(const CMapProjection& projection, const PlaceBox& extent, bool& projectionFailed);

// The rectangle that shows the place: its box with the margin, or for a point a rectangle of
// the base value's width (in the base unit; unitsFactor base units per map unit) and no height,
// which the view widens to its window. None when a corner cannot be projected.
std::optional<PlaceBox> PlaceZoomRectangle(
    const CMapProjection& projection, const PlaceSearchResult& place, double baseValue, double unitsFactor);
