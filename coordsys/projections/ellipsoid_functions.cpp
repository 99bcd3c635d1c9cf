/*
 * Latitude functions for the ellipsoid, in radians and on a unit semi-major axis. The inverses
 * start from a truncated series and correct it with one Newton step against the forward function,
 * so both must be given coefficients built for the same ellipsoid.
 */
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

// The tangent here is the reciprocal of the one in ConformalT, so the eccentricity factor
// multiplies instead of dividing: the result equals pi/2 - 2 atan(t).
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
    // Derivative of the meridian distance by latitude; it stays positive for es < 1, so the step
    // needs no guard at the poles.
    const double slope = (1.0 - es) / (w * std::sqrt(w));
    return lat + (m - MeridianDistance(meridian, lat, s, c)) / slope;
}

AuthalicSeries MakeAuthalicSeries(const AuthalicConstants& constants)
{
    const double es = constants.e * constants.e, e4 = es * es, e6 = e4 * es;
    AuthalicSeries s;
    s.c1 = es / 3.0 + 31.0 * e4 / 180.0 + 517.0 * e6 / 5040.0;
    s.c2 = 23.0 * e4 / 360.0 + 251.0 * e6 / 3780.0;
    s.c3 = 761.0 * e6 / 45360.0;
    double unused = 0.0;
    s.qp = AuthalicQ(constants, 1.0, unused);
    return s;
}

double LatitudeOfAuthalicQ(const AuthalicConstants& constants, const AuthalicSeries& series, double q)
{
    double ratio = q / series.qp;
    // Rounding at the poles may carry the ratio a hair past 1.
    if (std::fabs(ratio) > 1.0 && std::fabs(ratio) < 1.0 + 1e-12) {
        // A ratio of 1 + 1e-13 becomes 1 and yields the pole; 1.001 is left alone, and asin makes
        // it NaN.
        ratio = ratio > 0.0 ? 1.0 : -1.0;
    }
    const double beta = std::asin(ratio);
    double lat = beta + series.c1 * std::sin(2.0 * beta) + series.c2 * std::sin(4.0 * beta)
        + series.c3 * std::sin(6.0 * beta);
    const double cosLat = std::cos(lat);
    // On the sphere the series is already exact; near a pole the step would divide by a vanishing
    // cosine.
    if (constants.e == 0.0 || std::fabs(cosLat) < 1e-9) {
        return lat;
    }
    double w = 1.0;
    const double reached = AuthalicQ(constants, std::sin(lat), w);
    return lat + (q - reached) * w * w / (2.0 * constants.oneMinusEs * cosLat);
}
