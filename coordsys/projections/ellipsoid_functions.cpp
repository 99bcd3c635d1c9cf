#include "coordsys/projections/ellipsoid_functions.h"

#include <cmath>

#include "coordsys/geodesy.h"

double EllipsoidFactor(double es, double lat)
{
    const double s = SineReduced(lat);
    return 1.0 - es * s * s;
}

double ParallelRadius(double es, double lat)
{
    return CosineSnapped(lat) / std::sqrt(EllipsoidFactor(es, lat));
}

double ConformalT(double e, double lat)
{
    const double s = SineReduced(lat);
    const double t = std::tan(kPi / 4.0 - lat / 2.0);
    return e == 0.0 ? t : t / std::pow((1.0 - e * s) / (1.0 + e * s), e / 2.0);
}

double ConformalLatitude(double e, double lat)
{
    if (e == 0.0) {
        return lat;
    }
    const double s = SineReduced(lat);
    return 2.0 * std::atan(std::tan(kPi / 4.0 + lat / 2.0) * std::pow((1.0 - e * s) / (1.0 + e * s), e / 2.0))
        - kPi / 2.0;
}

double LatitudeOfMeridianDistance(
    const SeriesCoefficients& meridian, const SeriesCoefficients& footpoint, double es, double m)
{
    const double lat = FootpointLatitude(footpoint, m / meridian.c0);
    const double s = std::sin(lat), c = std::cos(lat);
    const double w = 1.0 - es * s * s;
    const double slope = (1.0 - es) / (w * std::sqrt(w));
    return lat + (m - MeridianDistance(meridian, lat, s, c)) / slope;
}
