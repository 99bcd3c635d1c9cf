// Functions of the latitude on the ellipsoid that several conformal and conic families share.
// Each reduces to its spherical form when e = 0.
#pragma once

#include "coordsys/latitude_series.h"

// cos(lat) / sqrt(1 - e^2 sin^2(lat)): the radius of the parallel on a unit semi-major axis.
double ParallelRadius(double es, double lat);

// tan(pi/4 - lat/2) / ((1 - e sin lat) / (1 + e sin lat))^(e/2), the manual's t.
double ConformalT(double e, double lat);

// The conformal latitude chi of lat.
double ConformalLatitude(double e, double lat);

// 1 - e^2 sin^2(lat).
double EllipsoidFactor(double es, double lat);

// The latitude whose meridian distance (on a unit semi-major axis) is m: the footpoint series,
// then one Newton step on the meridian series itself. The two series are truncated at different
// orders and disagree by up to a millimetre; the step makes the inverses return what the
// forward projections put in.
double LatitudeOfMeridianDistance(
    const SeriesCoefficients& meridian, const SeriesCoefficients& footpoint, double es, double m);

// The authalic latitude's series back to the geodetic latitude (three terms of e^2), and the
// latitude whose q is given: the series of asin(q / qp), then one Newton step on q itself, which
// leaves the series' last 0.1 mm behind.
struct AuthalicSeries {
    double c1 = 0.0, c2 = 0.0, c3 = 0.0;
    double qp = 2.0; // q at the pole
};
AuthalicSeries MakeAuthalicSeries(const AuthalicConstants& constants);
double LatitudeOfAuthalicQ(const AuthalicConstants& constants, const AuthalicSeries& series, double q);
