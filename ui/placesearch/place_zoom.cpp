/*
 * Projects a place's corners to map coordinates, first to filter a reply by the map's extent and
 * later to build the rectangle for the place chosen. Both uses go through Project, so a corner
 * that is not finite counts as a failed projection in either.
 */
#include "ui/placesearch/place_zoom.h"

#include "coordsys/map_projection.h"

#include <cmath>

namespace {

bool Project(const CMapProjection& projection, double latitude, double longitude, double& x, double& y)
{
    return projection.Forward(latitude, longitude, x, y) == 0 && std::isfinite(x) && std::isfinite(y);
}

} // namespace

PlaceFilter PlacesOnTheMap(const CMapProjection& projection, const PlaceBox& extent, bool& projectionFailed)
{
    // The projection and the flag are captured by reference and must outlive the filter; the
    // extent is copied.
    return [&projection, extent, &projectionFailed](const PlaceSearchResult& place, bool& stop) {
        double westX = 0, northY = 0, eastX = 0, southY = 0;
        if (!Project(projection, place.north, place.west, westX, northY)
            || !Project(projection, place.south, place.east, eastX, southY)) {
            projectionFailed = true;
            stop = true;
            return false;
        }
        return eastX >= extent[0] && westX <= extent[2] && northY >= extent[1] && southY <= extent[3];
    };
}

std::optional<PlaceBox> PlaceZoomRectangle(
    const CMapProjection& projection, const PlaceSearchResult& place, double baseValue, double unitsFactor)
{
    double xA = 0, yA = 0, xB = 0, yB = 0;
    if (!Project(projection, place.south, place.west, xA, yA)
        || !Project(projection, place.north, place.east, xB, yB))
        return std::nullopt;
    const bool point = xA == xB && yA == yB;
    if (!point && yA == yB) {
        // A box with no height borrows one from its width: x from 0 to 100 at y 50 becomes y 12.5
        // to 87.5, and the margin then gives 125 by 93.75.
        yB += kUpperHeightFraction * (xB - xA);
        yA += kLowerHeightFraction * (xB - xA);
    }
    const double cx = (xA + xB) / 2;
    const double cy = (yA + yB) / 2;
    double width = 0;
    double height = 0;
    if (point) {
        // A base value of 1000 at 10 base units per map unit gives a width of 100; a factor of
        // zero or less gives 0 instead of a division.
        width = unitsFactor > 0 ? baseValue / unitsFactor : 0;
    } else {
        width = std::fabs(xB - xA) * kPlaceMarginFactor;
        height = std::fabs(yB - yA) * kPlaceMarginFactor;
    }
    if (!std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    return PlaceBox {cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2};
}
