#include "coordsys/latitude_series.h"

#include <cmath>

namespace {

// Coefficients of x + sin 2x (c0 + c1 cos 2x + c2 cos^2 2x + c3 cos^3 2x) that equal
// x + j1 sin 2x + j2 sin 4x + j3 sin 6x + j4 sin 8x.
SeriesCoefficients FromSineSeries(double j1, double j2, double j3, double j4)
{
    return {j1 - j3, 2.0 * j2 - 4.0 * j4, 4.0 * j3, 8.0 * j4};
}

double EvaluateSineSeries(const SeriesCoefficients& s, double x)
{
    const double c = std::cos(2.0 * x);
    return x + std::sin(2.0 * x) * (s.c0 + c * (s.c1 + c * (s.c2 + c * s.c3)));
}

} // namespace

SeriesCoefficients MeridianDistanceCoefficients(double es)
{
    const double e4 = es * es, e6 = e4 * es;
    const double a0 = 1.0 - es / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0;
    const double a2 = 3.0 * es / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0;
    const double a4 = 15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0;
    const double a6 = 35.0 * e6 / 3072.0;
    // -a2 sin 2x + a4 sin 4x - a6 sin 6x = sin x cos x (2 (a6 - a2) + 4 a4 w - 8 a6 w^2), w = cos 2x.
    return {a0, a6 - a2, 4.0 * a4, -8.0 * a6};
}

double MeridianDistance(const SeriesCoefficients& s, double lat, double sinLat, double cosLat)
{
    const double w = cosLat * cosLat - sinLat * sinLat;
    return s.c0 * lat + sinLat * cosLat * (2.0 * s.c1 + s.c2 * w + s.c3 * w * w);
}

SeriesCoefficients FootpointLatitudeCoefficients(double e)
{
    const double root = std::sqrt(1.0 - e * e);
    const double e1 = (1.0 - root) / (1.0 + root);
    const double e2 = e1 * e1, e3 = e2 * e1, e4 = e3 * e1;
    return FromSineSeries(3.0 * e1 / 2.0 - 27.0 * e3 / 32.0, 21.0 * e2 / 16.0 - 55.0 * e4 / 32.0,
        151.0 * e3 / 96.0, 1097.0 * e4 / 512.0);
}

double FootpointLatitude(const SeriesCoefficients& series, double mu)
{
    return EvaluateSineSeries(series, mu);
}

SeriesCoefficients ConformalLatitudeCoefficients(double es)
{
    const double e4 = es * es, e6 = e4 * es, e8 = e6 * es;
    return FromSineSeries(es / 2.0 + 5.0 * e4 / 24.0 + e6 / 12.0 + 13.0 * e8 / 360.0,
        7.0 * e4 / 48.0 + 29.0 * e6 / 240.0 + 811.0 * e8 / 11520.0, 7.0 * e6 / 120.0 + 81.0 * e8 / 1120.0,
        4279.0 * e8 / 161280.0);
}

double ConformalToGeodeticLatitude(const SeriesCoefficients& series, double chi)
{
    return EvaluateSineSeries(series, chi);
}

AuthalicConstants MakeAuthalicConstants(double e)
{
    return {e, e == 0.0 ? 0.0 : 1.0 / (2.0 * e), 1.0 - e * e};
}

double AuthalicQ(const AuthalicConstants& k, double sinLat, double& oneMinusEsSin2)
{
    const double a = k.e * sinLat;
    oneMinusEsSin2 = 1.0 - a * a;
    if (k.e == 0.0) {
        return 2.0 * sinLat;
    }
    return k.oneMinusEs * (sinLat / oneMinusEsSin2 - k.halfInverseE * std::log((1.0 - a) / (1.0 + a)));
}
