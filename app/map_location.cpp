/*
 * Separates a location from the view request it may carry.
 */
#include "app/map_location.h"

MapLocationParts SplitMapLocation(const std::string& location)
{
    LocationAndRequest split = SplitViewRequest(location);
    return {split.location, split.request};
}
