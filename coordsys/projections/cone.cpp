/*
 * Turns grid offsets into a cone's polar coordinates, and longitudes into convergence.
 */
#include "coordsys/projections/cone.h"

#include <cmath>

#include "coordsys/geodesy.h"
#include "coordsys/projections/longitude_difference.h"

ConePoint ConeInverse(double n, double rho0, double x, double y)
{
    const double sign = n < 0.0 ? -1.0 : 1.0;
    const double across = sign * x;
    // A southern cone with rho0 = -10 gives along = 10 at x = y = 0, so theta is 0 there, not pi.
    const double along = sign * (rho0 - y);
    return {sign * std::hypot(across, along), std::atan2(across, along)};
}

double ConeConvergence(double n, double lon0, double longitudeDegrees)
{
    return n * LongitudeDifference(longitudeDegrees * kDegreesToRadians, lon0) * kRadiansToDegrees;
}
