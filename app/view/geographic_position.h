// Map coordinates to and from geographic positions through the map's coordinate system: one
// projection object per conversion, as the coordinate-system library expects.
#pragma once

#include "app/view/viewport_mapping.h"

class CProjectionSettings;
class CViewGeometry;

struct GeographicPosition {
    double latitude = 0;
    double longitude = 0;
};

// False when the coordinate system cannot be built, the conversion fails or a value is not
// finite; a map point outside the system's domain (one that its position does not project back
// onto) has no position.
bool GeographicToMap(const CProjectionSettings& settings, GeographicPosition position, MapPoint& point);
bool MapToGeographic(const CProjectionSettings& settings, MapPoint point, GeographicPosition& position);
// A client pixel of the view; false also outside [-90, 90] x [-180, 180].
bool PixelToGeographic(const CViewGeometry& geometry, const CProjectionSettings& settings, int x, int y,
    GeographicPosition& position);
