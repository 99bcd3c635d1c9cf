// Vincenty's direct geodesic (1975): the position a distance along a geodesic that leaves a
// position at a given azimuth, on the ellipsoid of semi-major axis a and eccentricity squared es.
#pragma once

#include "coordsys/coordinate_pair.h"

// start and the result in degrees (longitude, latitude); azimuth in radians clockwise from north;
// distance in the units of a.
CoordinatePair VincentyDirect(
    double a, double es, const CoordinatePair& start, double azimuth, double distance);
