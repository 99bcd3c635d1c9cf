/*
 * Solves the direct geodesic problem by Vincenty's method: the start latitude is reduced to an
 * auxiliary sphere, the arc length sigma is iterated there, and the end point is carried back to
 * the ellipsoid. Positions are longitude and latitude in degrees, the azimuth is in radians
 * clockwise from north, and the distance shares the unit of a.
 */
#include "coordsys/projections/geodesic_direct.h"

#include <cmath>

#include "coordsys/geodesy.h"

namespace {

constexpr double kTolerance = 1e-13; // radians of the auxiliary sphere's arc
constexpr int kIterations = 100;

} // namespace

CoordinatePair VincentyDirect(
    double a, double es, const CoordinatePair& start, double azimuth, double distance)
{
    const double f = 1.0 - std::sqrt(1.0 - es);
    const double b = a * (1.0 - f);
    const double lat1 = start[1] * kDegreesToRadians;
    const double u1 = std::atan2((1.0 - f) * std::sin(lat1), std::cos(lat1));
    const double sinU1 = std::sin(u1), cosU1 = std::cos(u1);
    const double sinAz = std::sin(azimuth), cosAz = std::cos(azimuth);
    const double sigma1 = std::atan2(sinU1, cosU1 * cosAz);
    const double sinAlpha = cosU1 * sinAz;
    // Due east along the equator this is 0, so u2 and bigB vanish, bigA is 1 and sigma is simply
    // distance / b.
    const double cos2Alpha = 1.0 - sinAlpha * sinAlpha;
    const double u2 = cos2Alpha * (a * a - b * b) / (b * b);
    const double bigA = 1.0 + u2 / 16384.0 * (4096.0 + u2 * (-768.0 + u2 * (320.0 - 175.0 * u2)));
    const double bigB = u2 / 1024.0 * (256.0 + u2 * (-128.0 + u2 * (74.0 - 47.0 * u2)));
    double sigma = distance / (b * bigA);
    double cos2Mid = 0.0, sinSigma = 0.0, cosSigma = 0.0;
    for (int i = 0; i < kIterations; ++i) {
        cos2Mid = std::cos(2.0 * sigma1 + sigma);
        sinSigma = std::sin(sigma);
        cosSigma = std::cos(sigma);
        const double delta = bigB * sinSigma
            * (cos2Mid
                + bigB / 4.0
                    * (cosSigma * (-1.0 + 2.0 * cos2Mid * cos2Mid)
                        - bigB / 6.0 * cos2Mid * (-3.0 + 4.0 * sinSigma * sinSigma)
                            * (-3.0 + 4.0 * cos2Mid * cos2Mid)));
        const double next = distance / (b * bigA) + delta;
        const bool done = std::fabs(next - sigma) <= kTolerance;
        sigma = next;
        if (done) {
            break;
        }
    }
    // The loop changes sigma after computing these, so they are renewed for its final value, also
    // when the iterations run out.
    cos2Mid = std::cos(2.0 * sigma1 + sigma);
    sinSigma = std::sin(sigma);
    cosSigma = std::cos(sigma);
    const double t = sinU1 * sinSigma - cosU1 * cosSigma * cosAz;
    // The root is the cosine of the end's reduced latitude; the factor 1 - f turns that back into
    // geodetic latitude.
    const double lat2 = std::atan2(
        sinU1 * cosSigma + cosU1 * sinSigma * cosAz, (1.0 - f) * std::sqrt(sinAlpha * sinAlpha + t * t));
    const double lambda = std::atan2(sinSigma * sinAz, cosU1 * cosSigma - sinU1 * sinSigma * cosAz);
    const double c = f / 16.0 * cos2Alpha * (4.0 + f * (4.0 - 3.0 * cos2Alpha));
    const double l = lambda
        - (1.0 - c) * f * sinAlpha
            * (sigma + c * sinSigma * (cos2Mid + c * cosSigma * (-1.0 + 2.0 * cos2Mid * cos2Mid)));
    // The longitude is not reduced: a start at 179 moved 2 degrees east returns 181.
    return {start[0] + l * kRadiansToDegrees, lat2 * kRadiansToDegrees};
}
