// Azimuthal equidistant with the azimuthal grid frame: exact on the sphere; on the ellipsoid the
// manual's series of the normal section from the centre, meant for moderate distances.
#include <cmath>

#include "coordsys/projection_rules.h"
#include "coordsys/projections/azimuthal_frame.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/inverse_refinement.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

constexpr double kAntipodeCosine = -1.0 + 1e-12; // sphere: nearer the antipode the scale is 9.9e38

struct AzimuthalEquidistantConstants {
    AzimuthalCentre centre;
    GridFrame frame;
    double r; // a x combined scale
    double n0; // N at the centre, times the combined scale
    double g; // e sin lat0 / sqrt(1 - e^2)
};

const AzimuthalEquidistantConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<AzimuthalEquidistantConstants>(c);
}

// Direction and angular distance from the centre; on the ellipsoid those of the normal section,
// through the manual's psi, on the auxiliary sphere.
struct Bearing {
    double sinAz, cosAz; // azimuth, unnormalised as sin and cos times sin of the distance
    double distance; // radians
};

Bearing BearingOf(const DerivedConstants& c, double lon, double lat)
{
    const AzimuthalEquidistantConstants& k = Constants(c);
    const double dlon = LongitudeDifference(lon, k.centre.lon0);
    double sinPsi = SineReduced(lat), cosPsi = CosineSnapped(lat);
    if (c.common.e != 0.0) {
        const double es = c.common.es;
        const double n = c.common.scaledRadius / std::sqrt(1.0 - es * sinPsi * sinPsi);
        const double psi = std::atan2((1.0 - es) * n * sinPsi + es * k.n0 * k.centre.sinLat0, n * cosPsi);
        sinPsi = std::sin(psi);
        cosPsi = std::cos(psi);
    }
    const double east = cosPsi * SineReduced(dlon);
    const double north = k.centre.cosLat0 * sinPsi - k.centre.sinLat0 * cosPsi * CosineSnapped(dlon);
    const double cosC = k.centre.sinLat0 * sinPsi + k.centre.cosLat0 * cosPsi * CosineSnapped(dlon);
    // The distance from its sine and cosine: the manual's arcsine stops at 90 degrees.
    return {east, north, std::atan2(std::hypot(east, north), cosC)};
}

CoordinatePair Project(const DerivedConstants& c, double lon, double lat)
{
    const AzimuthalEquidistantConstants& k = Constants(c);
    const Bearing b = BearingOf(c, lon, lat);
    const double sinC = std::hypot(b.sinAz, b.cosAz);
    if (sinC == 0.0) {
        // The centre, or its antipode (which has no single point).
        return b.distance == 0.0 ? CoordinatePair {0.0, 0.0} : CoordinatePair {HUGE_VAL, HUGE_VAL};
    }
    const double sinAz = b.sinAz / sinC, cosAz = b.cosAz / sinC;
    double length = k.r * b.distance;
    if (c.common.e != 0.0) {
        const double s = b.distance;
        const double h = c.common.e * k.centre.cosLat0 * cosAz / std::sqrt(1.0 - c.common.es);
        const double g = k.g, h2 = h * h, s2 = s * s;
        length = k.n0 * s
            * (1.0 - s2 * h2 * (1.0 - h2) / 6.0 + (s * s2 / 8.0) * g * h * (1.0 - 2.0 * h2)
                + (s2 * s2 / 120.0) * (h2 * (4.0 - 7.0 * h2) - 3.0 * g * g * (1.0 - 7.0 * h2))
                - (s2 * s2 * s / 48.0) * g * h);
    }
    return {length * sinAz, length * cosAz};
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const CoordinatePair p = Project(c, Radians(in[0]), Radians(in[1]));
    out = ToGrid(Constants(c).frame, c.common, p[0], p[1]);
}

void SphereInverse(const DerivedConstants& c, CoordinatePair& out, double x, double y, double rho)
{
    const AzimuthalEquidistantConstants& k = Constants(c);
    const double cc = rho / k.r;
    if (cc > kPi) {
        MarkDomainError(); // beyond the antipode's circle
    }
    out = AzimuthalPosition(k.centre, x, y, rho, std::sin(cc), std::cos(cc));
}

// The manual's inverse series, which the forward series then refines.
void EllipsoidSeriesInverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const AzimuthalEquidistantConstants& k = Constants(c);
    const CoordinatePair p = FromGrid(k.frame, c.common, in);
    const double rho = std::hypot(p[0], p[1]);
    if (rho == 0.0) {
        out = {Degrees(k.centre.lon0), Degrees(k.centre.lat0)};
        return;
    }
    const double es = c.common.es;
    const double sinAz = p[0] / rho, cosAz = p[1] / rho;
    const double sin0 = k.centre.sinLat0, cos0 = k.centre.cosLat0;
    const double a = -es * cos0 * cos0 * cosAz * cosAz / (1.0 - es);
    const double b = 3.0 * es * (1.0 - a) * sin0 * cos0 * cosAz / (1.0 - es);
    const double d = rho / k.n0;
    const double e = d - a * (1.0 + a) * d * d * d / 6.0 - b * (1.0 + 3.0 * a) * d * d * d * d / 24.0;
    const double f = 1.0 - a * e * e / 2.0 - b * e * e * e / 6.0;
    const double sinPsi = sin0 * std::cos(e) + cos0 * std::sin(e) * cosAz;
    const double psi = std::asin(std::fmax(-1.0, std::fmin(1.0, sinPsi)));
    // Arctangents of both parts, where the manual's arcsine and tangent stop at 90 degrees and
    // at the equator.
    double dlon = std::atan2(sinAz * std::sin(e) * cos0, std::cos(e) - sin0 * sinPsi);
    if (k.centre.aspect == Aspect::northPolar || k.centre.aspect == Aspect::southPolar) {
        // Both parts vanish at a pole: the longitude is the azimuth's.
        dlon = k.centre.aspect == Aspect::northPolar ? std::atan2(sinAz, -cosAz) : std::atan2(sinAz, cosAz);
    }
    const double lat = std::atan2(sinPsi - es * f * sin0, (1.0 - es) * std::cos(psi));
    out = {Degrees(ReduceAngle(k.centre.lon0 + dlon)), Degrees(lat)};
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const AzimuthalEquidistantConstants& k = Constants(c);
    if (c.common.e != 0.0) {
        EllipsoidSeriesInverse(c, out, in);
        RefineInverse(c, Forward, EllipsoidSeriesInverse, in, out);
        return;
    }
    const CoordinatePair p = FromGrid(k.frame, c.common, in);
    const double rho = std::hypot(p[0], p[1]);
    if (rho == 0.0) {
        out = {Degrees(k.centre.lon0), Degrees(k.centre.lat0)};
        return;
    }
    SphereInverse(c, out, p[0], p[1], rho);
}

// Across the line from the centre (along the line the scale is 1).
double Scale(const DerivedConstants& c, const CoordinatePair& position)
{
    const AzimuthalEquidistantConstants& k = Constants(c);
    if (c.common.e != 0.0) {
        return ScaleAcrossLine(c, Forward, {Degrees(k.centre.lon0), Degrees(k.centre.lat0)}, position, false);
    }
    const Bearing b = BearingOf(c, Radians(position[0]), Radians(position[1]));
    const double cosC = std::cos(b.distance);
    if (cosC >= 1.0 || b.distance == 0.0) {
        return 1.0;
    }
    return cosC < kAntipodeCosine ? 9.9e38 : b.distance / std::sin(b.distance);
}

double MeridianScale(const DerivedConstants&, const CoordinatePair&)
{
    return 1.0;
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    return GridNorthConvergence(c, Forward, Inverse, position, ConvergenceAzimuth::ellipsoid, false);
}

AzimuthalEquidistantConstants& Start(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    AzimuthalEquidistantConstants& k = StartFamilyConstants<AzimuthalEquidistantConstants>(cs.derived);
    k.centre = ClassifyCentre(common.lon0, common.lat0, kAspectTolerance);
    k.r = common.scaledRadius;
    k.n0 = k.r / std::sqrt(1.0 - common.es * k.centre.sinLat0 * k.centre.sinLat0);
    k.g = common.e * k.centre.sinLat0 / std::sqrt(1.0 - common.es);
    cs.operations = {Forward, Inverse, Scale, Scale, MeridianScale, Convergence};
    return k;
}

// The grid azimuth towards a point: the direction of the point's normal section at the centre (on
// the sphere its great circle), 0 only where the point is the centre itself; due south is 180.
double GammaTowards(const DerivedConstants& c, double lon, double lat)
{
    const Bearing b = BearingOf(c, lon, lat);
    return b.distance == 0.0 ? 0.0 : std::atan2(b.sinAz, b.cosAz);
}

void SetupTowardsPoint(CoordinateSystem& cs)
{
    AzimuthalEquidistantConstants& k = Start(cs);
    k.frame = MakeGridFrame(
        GammaTowards(cs.derived, Radians(Parameter(cs, 1)), Radians(Parameter(cs, 2))), Parameter(cs, 3));
}

} // namespace

void SetupAzimuthalEquidistant(CoordinateSystem& cs)
{
    AzimuthalEquidistantConstants& k = Start(cs);
    k.frame = MakeGridFrame(Radians(Parameter(cs, 1)), Parameter(cs, 2));
}

void SetupAzimuthalEquidistantTowardsPoint(CoordinateSystem& cs)
{
    SetupTowardsPoint(cs);
}

void SetupAzimuthalEquidistantTowardsPointFirstQuadrant(CoordinateSystem& cs)
{
    cs.definition.parameters[2] = 1.0;
    SetupTowardsPoint(cs);
}
