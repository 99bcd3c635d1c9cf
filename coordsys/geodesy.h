// Angle reduction, snapped sine and cosine, azimuths and distances on the sphere and the
// ellipsoid, and the normalisation of geographic positions: the numerical routines that the
// projection families share. Pure functions; angles in radians unless said otherwise.
#pragma once

#include "coordsys/coordinate_pair.h"

// Brings x by whole turns towards (-pi, pi]; -pi itself becomes pi.
double ReduceAngle(double x);
// Brings x by half turns towards (-pi/2, pi/2].
double ReduceAngleAlternate(double x);

double SineReduced(double x);
// cos x, exactly 0 where |cos x| is below kCosineSnapTolerance (so that the poles give 0).
double CosineSnapped(double x);
inline constexpr double kCosineSnapTolerance = 1e-15;

// Azimuth from position 1 to position 2 (longitude, latitude in degrees) on the sphere,
// radians clockwise from north.
double SphericalAzimuth(const CoordinatePair& position1, const CoordinatePair& position2);

// Vincenty's inverse geodesic on the ellipsoid of semi-major axis a and eccentricity squared
// es: returns the forward azimuth at position 1 in degrees and writes the distance in the
// units of a. The iteration is capped: a pair that does not converge (nearly antipodal) gives
// NaN for both and sets errno to EDOM.
double VincentyInverse(
    double a, double es, const CoordinatePair& position1, const CoordinatePair& position2, double& distance);
inline constexpr int kVincentyIterationLimit = 200;

// Latitude into [-90, 90] (crossing a pole turns the longitude by 180) and longitude into
// (-180, 180], in degrees, in place.
void NormalizeGeographicPoint(CoordinatePair& position);

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kDegreesToRadians = kPi / 180.0;
inline constexpr double kRadiansToDegrees = 180.0 / kPi;
