// The latitude series of the ellipsoid (meridian distance, footpoint latitude, conformal
// latitude), rearranged so that each evaluation takes one sine, one cosine and a cubic, and
// the authalic q function.
#pragma once

struct SeriesCoefficients {
    double c0 = 0.0;
    double c1 = 0.0;
    double c2 = 0.0;
    double c3 = 0.0;
};

SeriesCoefficients MeridianDistanceCoefficients(double es);
// Meridian distance from the equator on a unit semi-major axis.
double MeridianDistance(const SeriesCoefficients& series, double lat, double sinLat, double cosLat);

SeriesCoefficients FootpointLatitudeCoefficients(double e);
// Latitude of the rectifying latitude mu.
double FootpointLatitude(const SeriesCoefficients& series, double mu);

SeriesCoefficients ConformalLatitudeCoefficients(double es);
// Geodetic latitude of the conformal latitude chi.
double ConformalToGeodeticLatitude(const SeriesCoefficients& series, double chi);

// What a family keeps for AuthalicQ.
struct AuthalicConstants {
    double e = 0.0;
    double halfInverseE = 0.0; // 1 / (2e)
    double oneMinusEs = 1.0; // 1 - e^2
};
AuthalicConstants MakeAuthalicConstants(double e);

// q of the authalic latitude for sin(lat); writes 1 - e^2 sin^2(lat) to oneMinusEsSin2.
// A sphere (e = 0) gives 2 sin(lat).
double AuthalicQ(const AuthalicConstants& constants, double sinLat, double& oneMinusEsSin2);
