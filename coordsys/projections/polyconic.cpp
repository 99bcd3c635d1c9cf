// The (American) polyconic: every parallel a circle of its own cone, true to scale, its centre on
// the central meridian. The spherical forms are the ellipsoidal ones with e = 0.
#include <algorithm>
#include <cmath>

#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/ellipsoid_functions.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

constexpr double kEquator = 1.5678588e-10; // radians: latitudes closer to 0 count as 0
constexpr double kEquatorDistance = 1e-10; // of the inverse, on a unit semi-major axis
constexpr int kNewtonIterations = 100;

struct PolyconicConstants {
    double lon0;
    double r; // a x combined scale
    SeriesCoefficients meridian;
    SeriesCoefficients footpoint;
    double m0; // meridian distance of the origin latitude, unit semi-major axis
};

const PolyconicConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<PolyconicConstants>(c);
}

double M(const PolyconicConstants& k, double lat)
{
    return MeridianDistance(k.meridian, lat, std::sin(lat), std::cos(lat));
}

double LatitudeOf(double lat)
{
    return std::fabs(lat) < kEquator ? 0.0 : lat;
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const PolyconicConstants& k = Constants(c);
    const double lat = LatitudeOf(Radians(in[1]));
    // Whole turns: brought by half turns into [-90, 90] degrees as the manual's programs do, a
    // position beyond 90 degrees from the central meridian would land on the other side of it.
    const double dlon = LongitudeDifference(Radians(in[0]), k.lon0);
    if (lat == 0.0) {
        out = {c.common.falseEasting + k.r * dlon, c.common.falseNorthing - k.r * k.m0};
        return;
    }
    const double sinLat = SineReduced(lat);
    const double e = dlon * sinLat;
    const double nCot = k.r * CosineSnapped(lat) / (sinLat * std::sqrt(1.0 - c.common.es * sinLat * sinLat));
    const double halfE = std::sin(e / 2.0);
    out[0] = c.common.falseEasting + nCot * std::sin(e);
    out[1] = c.common.falseNorthing + k.r * (M(k, lat) - k.m0) + nCot * 2.0 * halfE * halfE;
}

// The latitude whose parallel's circle passes through the point: the root of the manual's
// equation C (x^2 + d^2) - 2 d = 0 (d = A - M(lat), C = sqrt(1 - e^2 sin^2 lat) tan lat), by
// Newton's steps kept inside a bracket. The root lies between the equator and the latitude whose
// meridian distance is A (or the pole, where the arcs of a world map rise above it): the manual's
// plain iteration from lat = A leaves that interval and diverges for positions far from the
// central meridian (86 degrees away at latitude 60).
bool SolveLatitude(const DerivedConstants& c, double x, double a, double& lat)
{
    const PolyconicConstants& k = Constants(c);
    const double es = c.common.es;
    const double sign = a < 0.0 ? -1.0 : 1.0;
    a *= sign;
    double hi = std::min(LatitudeOfMeridianDistance(k.meridian, k.footpoint, es, a), kPi / 2.0);
    double lo = 0.0;
    lat = hi;
    for (int i = 0; i < kNewtonIterations && std::isfinite(lat); ++i) {
        const double s = std::sin(lat), cosLat = std::cos(lat);
        const double w = 1.0 - es * s * s;
        const double cc = std::sqrt(w) * s / cosLat;
        const double d = a - M(k, lat);
        const double g = cc * (x * x + d * d) - 2.0 * d;
        (g > 0.0 ? hi : lo) = lat;
        const double slope = (1.0 - es) / (w * std::sqrt(w));
        const double ccSlope = std::sqrt(w) / (cosLat * cosLat) - es * s * s / std::sqrt(w);
        const double newton = lat - g / (ccSlope * (x * x + d * d) - 2.0 * cc * d * slope + 2.0 * slope);
        // Next to the pole C has no bound and Newton's steps shrink to nothing: halve there.
        const bool nearPole = lat >= kPi / 2.0 - kEquator;
        if (g == 0.0 || (!nearPole && std::fabs(newton - lat) <= kEquator)) {
            lat = sign * (g == 0.0 ? lat : newton);
            return true;
        }
        if (hi - lo <= kEquator) {
            lat = sign * (lo + hi) / 2.0;
            return true;
        }
        // A Newton step that leaves the bracket is replaced by halving it.
        lat = !nearPole && newton > lo && newton < hi ? newton : (lo + hi) / 2.0;
    }
    return false;
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const PolyconicConstants& k = Constants(c);
    const double x = (in[0] - c.common.falseEasting) / k.r;
    const double a = k.m0 + (in[1] - c.common.falseNorthing) / k.r;
    if (std::fabs(a) <= kEquatorDistance) {
        out = {Degrees(k.lon0 + x), 0.0};
        return;
    }
    double lat = 0.0;
    if (!SolveLatitude(c, x, a, lat)) {
        MarkDomainError();
        out = {Degrees(k.lon0), Degrees(lat)};
        return;
    }
    if (std::fabs(lat) >= kPi / 2.0 - kEquator) {
        out = {Degrees(k.lon0), lat > 0.0 ? 90.0 : -90.0};
        return;
    }
    // The arc's angle from both of its sines and cosines: the manual's arcsine alone stops at 90
    // degrees of arc and cannot return the far ends of a world map's parallels.
    const double s = std::sin(lat);
    const double cc = std::sqrt(1.0 - c.common.es * s * s) * std::tan(lat);
    const double e = std::atan2(x * cc, 1.0 - (a - M(k, lat)) * cc);
    const double dlon = e / s;
    if (std::fabs(dlon) > kPi + 1e-9) {
        // The parallel's arc ends at the antimeridian before it reaches the point.
        MarkDomainError();
    }
    out = {Degrees(k.lon0 + dlon), Degrees(lat)};
}

// Along the meridian; the parallels are true to scale.
double MeridianScale(const DerivedConstants& c, const CoordinatePair& position)
{
    const PolyconicConstants& k = Constants(c);
    const double es = c.common.es;
    const double lat = LatitudeOf(Radians(position[1]));
    const double dlon = LongitudeDifference(Radians(position[0]), k.lon0);
    if (lat == 0.0) {
        return 1.0 + dlon * dlon / (2.0 * (1.0 - es));
    }
    const double s = SineReduced(lat), cosLat = CosineSnapped(lat);
    const double e = dlon * s;
    const double w = 1.0 - es * s * s;
    const double halfE = std::sin(e / 2.0);
    const double cot2 = cosLat * cosLat / (s * s);
    const double d = std::atan((e - std::sin(e)) / (1.0 / (cosLat * cosLat) - std::cos(e) - es * s * s / w));
    return (1.0 - es + 2.0 * w * halfE * halfE * cot2) / ((1.0 - es) * std::cos(d));
}

double ParallelScale(const DerivedConstants&, const CoordinatePair&)
{
    return 1.0;
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    return GridNorthConvergence(c, Forward, Inverse, position, ConvergenceAzimuth::ellipsoid, false);
}

} // namespace

void SetupPolyconic(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    PolyconicConstants& k = StartFamilyConstants<PolyconicConstants>(cs.derived);
    k.lon0 = Radians(Parameter(cs, 1));
    k.r = common.scaledRadius;
    k.meridian = MeridianDistanceCoefficients(common.es);
    k.footpoint = FootpointLatitudeCoefficients(common.e);
    k.m0 = M(k, common.lat0);
    cs.operations = {Forward, Inverse, MeridianScale, ParallelScale, MeridianScale, Convergence};
}
