// Cassini (Cassini-Soldner): the manual's series on the ellipsoid, the exact formulas on the sphere.
#include <cerrno>
#include <cmath>

#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/ellipsoid_functions.h"
#include "coordsys/projections/geodesic_direct.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/inverse_refinement.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

constexpr int kFootIterations = 40;
// The series serve within 1.5 degrees of the central meridian, where they part from the
// Cassini-Soldner's geodesics by under a millimetre; beyond it (world-wide maps) the geodesics themselves do.
constexpr double kSeriesReach = 1.5 * kPi / 180.0;

struct CassiniConstants {
    double lon0; // central meridian
    double lat0;
    double r; // a x combined scale
    double ep2; // e'^2
    SeriesCoefficients meridian;
    double m0; // meridian distance of lat0, times r
    SeriesCoefficients footpoint;
    double mp; // meridian distance of the pole, unit semi-major axis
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

// The Cassini-Soldner itself, for positions beyond the series' reach (world-wide maps): x is the
// length of the geodesic from the position that meets the central meridian at a right angle, y
// the meridian distance of its foot. Beyond 90 degrees from the central meridian the foot lies on
// the opposite meridian, past the pole, as on the sphere.
double MeridianDistanceTo(const CassiniConstants& k, double lat)
{
    return MeridianDistance(k.meridian, lat, std::sin(lat), std::cos(lat));
}

// The foot's latitude: where the geodesic from the central meridian towards the position (at a
// longitude difference 0 < near <= pi/2) leaves due east. The azimuth's excess over 90 degrees
// runs from near - 90 at the south pole to 90 - near at the north pole, so the root is bracketed;
// secant steps that leave the bracket fall back to halving it. Writes the geodesic's length.
double FootLatitude(const DerivedConstants& c, double near, double lat, double& length)
{
    const CassiniConstants& k = Constants(c);
    const CoordinatePair position {Degrees(near), Degrees(lat)};
    const auto miss = [&](double foot) {
        return VincentyInverse(k.r, c.common.es, {0.0, Degrees(foot)}, position, length) - 90.0;
    };
    double low = -kPi / 2.0, high = kPi / 2.0;
    double foot = std::atan2(std::sin(lat), std::cos(lat) * std::cos(near)); // the sphere's foot
    double previous = foot + 1e-6;
    double previousMiss = miss(previous);
    for (int i = 0; i < kFootIterations && std::isfinite(foot); ++i) {
        const double m = miss(foot);
        if (m == 0.0 || !std::isfinite(m)) {
            break;
        }
        (m < 0.0 ? low : high) = foot;
        double next = m == previousMiss ? foot : foot - m * (foot - previous) / (m - previousMiss);
        if (!(next > low && next < high)) {
            next = 0.5 * (low + high);
        }
        previous = foot;
        previousMiss = m;
        foot = next;
        if (std::fabs(foot - previous) <= 1e-14 || high - low <= 1e-14) {
            break;
        }
    }
    miss(foot);
    return foot;
}

// The Cassini-Soldner is symmetric about the central meridian: the work is done east of it.
void ExactForward(const DerivedConstants& c, CoordinatePair& out, double dlon, double lat)
{
    const CassiniConstants& k = Constants(c);
    const bool far = std::fabs(dlon) > kPi / 2.0;
    const double near = far ? kPi - std::fabs(dlon) : std::fabs(dlon);
    double foot = lat, length = 0.0; // a pole, or the central meridian's own great circle
    if (CosineSnapped(lat) != 0.0 && near != 0.0) {
        foot = FootLatitude(c, near, lat, length);
    }
    double m = MeridianDistanceTo(k, foot);
    if (far) {
        m = std::copysign(2.0 * k.mp, foot >= 0.0 ? 1.0 : -1.0) - m;
    }
    out = {c.common.falseEasting + (dlon < 0.0 ? -length : length), c.common.falseNorthing + k.r * m - k.m0};
}

void ExactInverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const CassiniConstants& k = Constants(c);
    double m = (in[1] - c.common.falseNorthing + k.m0) / k.r;
    const bool far = std::fabs(m) > k.mp;
    if (far) {
        m = std::copysign(2.0 * k.mp, m) - m;
    }
    if (std::fabs(m) > k.mp * (1.0 + 1e-12)) {
        MarkDomainError(); // beyond both poles
    }
    const double foot = LatitudeOfMeridianDistance(k.meridian, k.footpoint, c.common.es, m);
    const double x = in[0] - c.common.falseEasting;
    const CoordinatePair p = VincentyDirect(
        k.r, c.common.es, {0.0, Degrees(foot)}, x < 0.0 ? -kPi / 2.0 : kPi / 2.0, std::fabs(x));
    double dlon = Radians(p[0]);
    if (std::fabs(dlon) > kPi / 2.0 + 1e-12) {
        MarkDomainError(); // past the band the quarter meridians on either side bound
    }
    if (far) {
        dlon = std::copysign(kPi, dlon) - dlon;
    }
    out = {Degrees(ReduceAngle(k.lon0 + dlon)), p[1]};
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
    if (std::fabs(x) > kPi / 2.0 * (1.0 + 1e-12) || std::fabs(d) > kPi * (1.0 + 1e-12)) {
        MarkDomainError(); // off the band: a quarter circle either side, a whole circle long
    }
    out[1] = Degrees(std::asin(std::sin(d) * std::cos(x)));
    out[0] = Degrees(k.lon0 + std::atan2(std::tan(x), std::cos(d)));
}

// Whether a longitude difference lies where the series serve.
bool WithinSeries(double dlon)
{
    return std::fabs(dlon) <= kSeriesReach;
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const double dlon = LongitudeDifference(Radians(in[0]), Constants(c).lon0);
    const double lat = Radians(in[1]);
    if (c.common.e == 0.0) {
        SphereForward(c, out, dlon, lat);
        return;
    }
    if (WithinSeries(dlon)) {
        EllipsoidForward(c, out, dlon, lat);
    } else {
        ExactForward(c, out, dlon, lat);
    }
}

// Whether the forward of a position (within the series' reach) comes back to the grid point.
bool Reproduces(const DerivedConstants& c, const CoordinatePair& position, const CoordinatePair& grid)
{
    CoordinatePair again {};
    Forward(c, again, position);
    return std::hypot(again[0] - grid[0], again[1] - grid[1]) <= 1e-6;
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    if (c.common.e == 0.0) {
        SphereInverse(c, out, in);
    } else {
        // Within their reach the series serve, as they do forward; what they make of points
        // far beyond it (past a pole, or wrapped back into their reach) the forward gives away.
        const int error = errno;
        EllipsoidSeriesInverse(c, out, in);
        if (std::fabs(out[1]) <= 90.0
            && WithinSeries(LongitudeDifference(Radians(out[0]), Constants(c).lon0))) {
            RefineInverse(c, Forward, EllipsoidSeriesInverse, in, out);
            if (Reproduces(c, out, in)) {
                return;
            }
        }
        errno = error;
        ExactInverse(c, out, in);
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
    Forward(c, grid, position);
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
    k.mp = MeridianDistanceTo(k, kPi / 2.0);
    cs.operations = {Forward, Inverse, Scale, ParallelScale, Scale, Convergence};
}
