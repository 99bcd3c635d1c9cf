// Cassini (Cassini-Soldner): the manual's series on the ellipsoid, the exact formulas on the sphere.
#include <cmath>

#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/ellipsoid_functions.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/inverse_refinement.h"
#include "coordsys/projections/longitude_difference.h"

namespace {

struct CassiniConstants {
    double lon0; // central meridian
    double lat0;
    double r; // a x combined scale
    double ep2; // e'^2
    SeriesCoefficients meridian;
    double m0; // meridian distance of lat0, times r
    SeriesCoefficients footpoint;
};

const CassiniConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<CassiniConstants>(c);
}

void EllipsoidForward(const DerivedConstants& c, CoordinatePair& out, double dlon, double lat)
{
    const CassiniConstants& k = Constants(c);
    const double sinLat = SineReduced(lat), cosLat = CosineSnapped(lat);
    const double m = k.r * MeridianDistance(k.meridian, lat, sinLat, cosLat);
    if (cosLat == 0.0) {
        // A pole: every term of the longitude vanishes.
        out = {c.common.falseEasting, c.common.falseNorthing + m - k.m0};
        return;
    }
    const double tanLat = sinLat / cosLat;
    const double t = tanLat * tanLat, cc = k.ep2 * cosLat * cosLat;
    const double a = dlon * cosLat, a2 = a * a;
    const double n = k.r / std::sqrt(1.0 - c.common.es * sinLat * sinLat);
    out[0] = c.common.falseEasting + n * (a - t * a * a2 * (1.0 / 6.0 + (8.0 - t + 8.0 * cc) * a2 / 120.0));
    out[1] = c.common.falseNorthing + m - k.m0 + n * tanLat * a2 * (0.5 + (5.0 - t + 6.0 * cc) * a2 / 24.0);
}

void EllipsoidSeriesInverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const CassiniConstants& k = Constants(c);
    const double es = c.common.es;
    const double lat1 = LatitudeOfMeridianDistance(
        k.meridian, k.footpoint, es, (k.m0 + in[1] - c.common.falseNorthing) / k.r);
    const double sin1 = SineReduced(lat1), cos1 = CosineSnapped(lat1);
    if (cos1 == 0.0) {
        out = {Degrees(k.lon0), Degrees(lat1)};
        return;
    }
    const double tan1 = sin1 / cos1, t1 = tan1 * tan1;
    const double w = 1.0 - es * sin1 * sin1;
    const double n1 = k.r / std::sqrt(w);
    const double r1 = k.r * (1.0 - es) / (w * std::sqrt(w));
    const double d = (in[0] - c.common.falseEasting) / n1, d2 = d * d;
    out[1] = Degrees(lat1 - (n1 * tan1 / r1) * d2 * (0.5 - (1.0 + 3.0 * t1) * d2 / 24.0));
    out[0] = Degrees(
        ReduceAngle(k.lon0 + d * (1.0 - t1 * d2 / 3.0 + (1.0 + 3.0 * t1) * t1 * d2 * d2 / 15.0) / cos1));
}

void SphereForward(const DerivedConstants& c, CoordinatePair& out, double dlon, double lat)
{
    const CassiniConstants& k = Constants(c);
    const double cosLat = CosineSnapped(lat);
    out[0] = c.common.falseEasting + k.r * std::asin(cosLat * SineReduced(dlon));
    // atan2 keeps the far side of the central meridian's great circle apart from the near side.
    out[1] = c.common.falseNorthing
        + k.r * (std::atan2(SineReduced(lat), cosLat * CosineSnapped(dlon)) - k.lat0);
}

void SphereInverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const CassiniConstants& k = Constants(c);
    const double d = (in[1] - c.common.falseNorthing) / k.r + k.lat0;
    const double x = (in[0] - c.common.falseEasting) / k.r;
    out[1] = Degrees(std::asin(std::sin(d) * std::cos(x)));
    out[0] = Degrees(k.lon0 + std::atan2(std::tan(x), std::cos(d)));
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const double dlon = LongitudeDifference(Radians(in[0]), Constants(c).lon0);
    if (c.common.e == 0.0) {
        SphereForward(c, out, dlon, Radians(in[1]));
    } else {
        EllipsoidForward(c, out, dlon, Radians(in[1]));
    }
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    if (c.common.e == 0.0) {
        SphereInverse(c, out, in);
    } else {
        EllipsoidSeriesInverse(c, out, in);
        RefineInverse(c, Forward, EllipsoidSeriesInverse, in, out);
    }
}

// The scale in the direction of the central meridian (the largest); 1 across it.
double Scale(const DerivedConstants& c, const CoordinatePair& position)
{
    const CassiniConstants& k = Constants(c);
    const double lat = Radians(position[1]);
    const double dlon = LongitudeDifference(Radians(position[0]), k.lon0);
    if (c.common.e == 0.0) {
        const double b = CosineSnapped(lat) * SineReduced(dlon);
        return 1.0 / std::sqrt(1.0 - b * b);
    }
    CoordinatePair grid {};
    EllipsoidForward(c, grid, dlon, lat);
    const double x = grid[0] - c.common.falseEasting;
    const double w = 1.0 - c.common.es * std::pow(SineReduced(lat), 2);
    return 1.0 + x * x * w * w / (2.0 * (1.0 - c.common.es) * k.r * k.r);
}

double ParallelScale(const DerivedConstants&, const CoordinatePair&)
{
    return 1.0;
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    const ConvergenceAzimuth azimuth
        = c.common.e == 0.0 ? ConvergenceAzimuth::sphere : ConvergenceAzimuth::ellipsoid;
    return GridNorthConvergence(c, Forward, Inverse, position, azimuth, false);
}

} // namespace

void SetupCassini(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    CassiniConstants& k = StartFamilyConstants<CassiniConstants>(cs.derived);
    k.lon0 = Radians(Parameter(cs, 1));
    k.lat0 = common.lat0;
    k.r = common.scaledRadius;
    k.ep2 = common.es / (1.0 - common.es);
    k.meridian = MeridianDistanceCoefficients(common.es);
    k.m0 = k.r * MeridianDistance(k.meridian, k.lat0, SineReduced(k.lat0), CosineSnapped(k.lat0));
    k.footpoint = FootpointLatitudeCoefficients(common.e);
    cs.operations = {Forward, Inverse, Scale, ParallelScale, Scale, Convergence};
}
