// PROJ's `proj` program as the independent oracle of the projection families, and a builder
// of projection settings for the tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "coordsys/coordinate_pair.h"
#include "coordsys/projection_settings.h"
#include "tests/main/test_support.h"

namespace coordsystest {

// Runs `proj` (or `proj -I` when inverse) with the given PROJ arguments on the points; a point
// PROJ cannot convert comes back as NaN. A failure of the test when proj fails or does not answer
// with one row per point.
std::vector<CoordinatePair> RunProj(
    const std::string& arguments, const std::vector<CoordinatePair>& points, bool inverse);

bool HaveProj();

// PROJ's `geod -I` on the ellipsoid the arguments name (say "+ellps=WGS84"): the length in metres
// of the geodesic between each pair of positions (longitude, latitude in degrees); NaN where geod
// gives none.
std::vector<double> RunGeod(
    const std::string& ellipsoid, const std::vector<std::pair<CoordinatePair, CoordinatePair>>& pairs);

inline constexpr double kGrs80A = 6378137.0;
inline constexpr double kGrs80B = 6356752.314140348;

// Settings for a projection key with parameters 1..n, origin, false origin, k0, axes; combined
// scale 1.
CProjectionSettings MakeSettings(const std::string& projectionKey, std::vector<double> parameters,
    double lon0, double lat0, double falseEasting, double falseNorthing, double k0, double a, double b);

// A grid of positions covering a longitude and latitude range (corners included).
std::vector<CoordinatePair> PositionGrid(
    double lonMin, double lonMax, double latMin, double latMax, int steps);

// Positions up to 0.6 m either side of a meridian (8e-6 degrees) at the given latitudes.
std::vector<CoordinatePair> AcrossTheMeridian(double lon, std::initializer_list<double> latitudes);

} // namespace coordsystest
