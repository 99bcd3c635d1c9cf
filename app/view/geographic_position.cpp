/*
 * Converts between map coordinates and latitude and longitude, and from view pixels by way of map
 * coordinates. MapToGeographic projects its result forward again and accepts it only if it lands
 * on the starting point; PixelToGeographic adds a range check to that. The caller's result is
 * written only on success, so after false it holds what it held before.
 */
#include "app/view/geographic_position.h"

#include "app/view/view_geometry.h"
#include "coordsys/map_projection.h"
#include "coordsys/projection_settings.h"

#include <cmath>

namespace {

constexpr double kMinLatitude = -90;
constexpr double kMaxLatitude = 90;
constexpr double kMinLongitude = -180;
constexpr double kMaxLongitude = 180;
// Relative to the size of the coordinates.
constexpr double kRoundTripTolerance = 1e-7;

bool Finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

// The library folds every inverse into the geographic range, so a point beyond the map's domain
// (past a pole, beyond the antimeridian) gives a place that projects somewhere else.
bool ProjectsBackOnto(const CMapProjection& projection, MapPoint point, const GeographicPosition& position)
{
    double x = 0, y = 0;
    if (projection.Forward(position.latitude, position.longitude, x, y) != 0 || !Finite(x, y))
        return false;
    // At (500000, 4000000) the tolerance is about 0.45 map units; the 1 keeps it at 1e-7 at the
    // origin, where it would otherwise be zero.
    const double tolerance = kRoundTripTolerance * (1 + std::fabs(point.x) + std::fabs(point.y));
    return std::fabs(x - point.x) <= tolerance && std::fabs(y - point.y) <= tolerance;
}

} // namespace

bool GeographicToMap(const CProjectionSettings& settings, GeographicPosition position, MapPoint& point)
{
    if (!Finite(position.latitude, position.longitude))
        return false;
    int result = 0;
    CMapProjection projection(settings, result);
    double x = 0, y = 0;
    // The order counts: Forward is not called on a projection whose construction reported an
    // error.
    if (result != 0 || projection.Forward(position.latitude, position.longitude, x, y) != 0 || !Finite(x, y))
        return false;
    point = {x, y};
    return true;
}

bool MapToGeographic(const CProjectionSettings& settings, MapPoint point, GeographicPosition& position)
{
    if (!Finite(point.x, point.y))
        return false;
    int result = 0;
    CMapProjection projection(settings, result);
    double latitude = 0, longitude = 0;
    if (result != 0 || projection.Inverse(point.x, point.y, latitude, longitude) != 0
        || !Finite(latitude, longitude))
        return false;
    if (!ProjectsBackOnto(projection, point, {latitude, longitude}))
        return false;
    position = {latitude, longitude};
    return true;
}

bool PixelToGeographic(const CViewGeometry& geometry, const CProjectionSettings& settings, int x, int y,
    GeographicPosition& position)
{
    // A local result, because the range check can still refuse a position that MapToGeographic has
    // accepted.
    GeographicPosition found;
    if (!MapToGeographic(settings, geometry.ClientToMap(x, y), found))
        return false;
    // The limits themselves pass: longitude 180 is accepted, 180.5 is not.
    if (found.latitude < kMinLatitude || found.latitude > kMaxLatitude || found.longitude < kMinLongitude
        || found.longitude > kMaxLongitude)
        return false;
    position = found;
    return true;
}
