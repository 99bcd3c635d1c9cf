/*
 * Computes azimuths and distances between two positions and brings angles and positions back into
 * their standard ranges. One private reduction serves both angle periods; SineReduced builds on it
 * and, with CosineSnapped, feeds the reduced latitudes of the geodesic. Position pairs hold
 * longitude first, in degrees. No state is kept between calls; a geodesic that does not converge
 * reports through errno and NaN.
 */
#include "coordsys/geodesy.h"

#include <cerrno>
#include <cmath>
#include <limits>

namespace {

constexpr double kVincentyTolerance = 0.5e-13;

// Inputs within one period of zero land in (-half, half]: with half 180, 190 gives -170 and -180
// gives 180. Farther inputs get an equivalent angle that can lie outside, as 450 gives -270.
double ReduceByPeriod(double x, double half)
{
    const double period = 2.0 * half;
    if (x <= -half) {
        return x - period * std::floor(x / period);
    }
    if (x > half) {
        return x - period * std::ceil(x / period);
    }
    return x;
}

} // namespace

double ReduceAngle(double x)
{
    return ReduceByPeriod(x, kPi);
}

double ReduceAngleAlternate(double x)
{
    return ReduceByPeriod(x, kPi / 2.0);
}

double SineReduced(double x)
{
    return std::sin(ReduceAngle(x));
}

double CosineSnapped(double x)
{
    const double c = std::cos(x);
    // In double precision the cosine of pi/2 comes out near 6e-17, not 0; the snap removes that
    // residue.
    return std::fabs(c) < kCosineSnapTolerance ? 0.0 : c;
}

double SphericalAzimuth(const CoordinatePair& position1, const CoordinatePair& position2)
{
    const double dlon = ReduceAngle((position2[0] - position1[0]) * kDegreesToRadians);
    const double lat1 = position1[1] * kDegreesToRadians;
    const double lat2 = position2[1] * kDegreesToRadians;
    return std::atan2(std::cos(lat2) * std::sin(dlon),
        std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon));
}

double VincentyInverse(
    double a, double es, const CoordinatePair& position1, const CoordinatePair& position2, double& distance)
{
    const double f = 1.0 - std::sqrt(1.0 - es);
    const double r = 1.0 - f;
    const double lat1 = position1[1] * kDegreesToRadians;
    const double lat2 = position2[1] * kDegreesToRadians;
    // Left unreduced, so 179 to -179 gives -358 degrees: x enters the formulas only through its
    // sine and cosine.
    const double dlon = (position2[0] - position1[0]) * kDegreesToRadians;

    // Reduced latitudes through atan2, so that a pole gives +-pi/2 instead of an infinite tangent.
    const double u1 = std::atan2(r * SineReduced(lat1), CosineSnapped(lat1));
    const double u2 = std::atan2(r * SineReduced(lat2), CosineSnapped(lat2));
    const double su1 = std::sin(u1), cu1 = std::cos(u1);
    const double su2 = std::sin(u2), cu2 = std::cos(u2);
    double s = cu1 * cu2;
    const double baz = cu1 * su2;
    const double faz = su1 * su2;

    double x = dlon;
    double tu1 = 0, tu2 = 0, sy = 0, cy = 0, y = 0, c2a = 0, cz = 0, e = 0, c = 0;
    bool converged = false;
    for (int i = 0; i < kVincentyIterationLimit; ++i) {
        const double sx = std::sin(x), cx = std::cos(x);
        tu1 = cu2 * sx;
        tu2 = baz - su1 * cu2 * cx;
        sy = std::sqrt(tu1 * tu1 + tu2 * tu2);
        cy = s * cx + faz;
        y = std::atan2(sy, cy);
        if (sy == 0.0) {
            // The two positions coincide: no direction, no distance.
            distance = 0.0;
            return 0.0;
        }
        const double sa = s * sx / sy;
        c2a = 1.0 - sa * sa;
        cz = 2.0 * faz;
        // Along the equator c2a is 0 and so is faz; skipping the division then leaves cz at 0.
        if (c2a > 0.0) {
            cz = cy - cz / c2a;
        }
        e = 2.0 * cz * cz - 1.0;
        c = ((4.0 - 3.0 * c2a) * f + 4.0) * c2a * f / 16.0;
        const double d = x;
        x = (1.0 - c) * ((e * cy * c + cz) * sy * c + y) * sa * f + dlon;
        if (std::fabs(d - x) <= kVincentyTolerance) {
            converged = true;
            break;
        }
    }
    // A NaN never passes the tolerance test, so NaN input also ends here, after the full number of
    // passes.
    if (!converged || !std::isfinite(x)) {
        errno = EDOM;
        distance = std::numeric_limits<double>::quiet_NaN();
        return distance;
    }
    const double azimuth = std::atan2(tu1, tu2) * kRadiansToDegrees;

    // From here x, c, d and s are reused for the distance series. On a sphere r is 1, so x becomes
    // 0, c 1 and d 0, and the distance is just y * a.
    x = std::sqrt((1.0 / (r * r) - 1.0) * c2a + 1.0) + 1.0;
    x = (x - 2.0) / x;
    c = (x * x / 4.0 + 1.0) / (1.0 - x);
    const double d = (0.375 * x * x - 1.0) * x;
    x = e * cy;
    s = 1.0 - 2.0 * e;
    distance = ((((4.0 * sy * sy - 3.0) * s * cz * d / 6.0 - x) * d / 4.0 + cz) * sy * d + y) * c * a * r;
    return azimuth;
}

void NormalizeGeographicPoint(CoordinatePair& position)
{
    double& lon = position[0];
    double& lat = position[1];
    if (lat >= -90.0 && lat <= 90.0 && lon > -180.0 && lon <= 180.0) {
        return; // already normal: the common case spares two fmod calls
    }
    lat = std::fmod(lat, 360.0);
    lon = std::fmod(lon, 360.0);
    if (lat > 180.0) {
        lat -= 360.0;
    } else if (lat <= -180.0) {
        lat += 360.0;
    }
    // Past a pole the latitude folds back on the opposite meridian: (10, 100) becomes (190, 80),
    // and the longitude step below then gives -170.
    if (lat > 90.0) {
        lat = 180.0 - lat;
        lon += 180.0;
    } else if (lat < -90.0) {
        lat = -180.0 - lat;
        lon += 180.0;
    }
    if (lon <= -180.0) {
        lon += 360.0;
    } else if (lon > 180.0) {
        lon -= 360.0;
    }
}
