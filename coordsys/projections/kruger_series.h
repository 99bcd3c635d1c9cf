// The transverse Mercator on the ellipsoid by Krueger's series in the third flattening n, to
// n^6: a few nanometres off the exact projection within 3900 km of the central meridian, where
// the classic series in powers of the longitude difference part from it by metres.
#pragma once

#include <array>

struct KrugerSeries {
    double e = 0.0; // eccentricity
    double es = 0.0;
    double rectifyingRadius = 1.0; // A / a: the meridian quadrant is A pi / 2
    std::array<double, 6> alpha {}; // conformal sphere to the grid
    std::array<double, 6> beta {}; // and back
    std::array<double, 6> geodetic {}; // conformal latitude to latitude
    std::array<double, 4> rectifying {}; // latitude to rectifying latitude
};

KrugerSeries MakeKrugerSeries(double e);

// The grid of a position on a unit semi-major axis and a scale of 1: northing xi (the meridian
// distance on the central meridian) and easting eta. dlon is the longitude difference, radians.
struct KrugerGrid {
    double northing = 0.0;
    double easting = 0.0;
};
KrugerGrid KrugerForward(const KrugerSeries& series, double dlon, double lat);

// The meridian distance from the equator on a unit semi-major axis, KrugerForward's northing on
// the central meridian to a tenth of a micrometre, without its cost: rectifyingRadius times the
// rectifying latitude.
double KrugerMeridianDistance(const KrugerSeries& series, double lat, double sinLat, double cosLat);

// The position (longitude difference, latitude; radians) of a grid point as KrugerForward gives it.
struct KrugerPosition {
    double dlon = 0.0;
    double lat = 0.0;
};
KrugerPosition KrugerInverse(const KrugerSeries& series, const KrugerGrid& grid);

// The point scale (for k0 = 1) and the meridian convergence (radians) at a position.
struct KrugerFactors {
    double scale = 1.0;
    double convergence = 0.0;
};
KrugerFactors KrugerScaleAndConvergence(const KrugerSeries& series, double dlon, double lat);
