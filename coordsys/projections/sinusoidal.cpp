// Sinusoidal: the parallels straight and true to scale, the meridians sine curves. The sphere is
// the case e = 0 of the ellipsoid's formulas.
#include <cmath>

#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/ellipsoid_functions.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

constexpr double kPolarCosine = 1e-12; // of the inverse: closer to a pole the longitude is lon0
constexpr double kPolarLatitude = 90.0 - 1e-6; // degrees: beyond it scale and convergence take limits

struct SinusoidalConstants {
    double lon0;
    double r; // a x combined scale
    SeriesCoefficients meridian;
    SeriesCoefficients footpoint;
};

const SinusoidalConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<SinusoidalConstants>(c);
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const SinusoidalConstants& k = Constants(c);
    const double lat = Radians(in[1]);
    const double s = SineReduced(lat), cosLat = CosineSnapped(lat);
    const double dlon = LongitudeDifference(Radians(in[0]), k.lon0);
    out[0] = c.common.falseEasting + dlon * k.r * cosLat / std::sqrt(1.0 - c.common.es * s * s);
    out[1] = c.common.falseNorthing + k.r * MeridianDistance(k.meridian, lat, s, cosLat);
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const SinusoidalConstants& k = Constants(c);
    const double lat = LatitudeOfMeridianDistance(
        k.meridian, k.footpoint, c.common.es, (in[1] - c.common.falseNorthing) / k.r);
    const double s = std::sin(lat), cosLat = std::cos(lat);
    double dlon = 0.0;
    if (std::fabs(cosLat) >= kPolarCosine) {
        dlon = (in[0] - c.common.falseEasting) * std::sqrt(1.0 - c.common.es * s * s) / (k.r * cosLat);
    }
    // Beyond a pole or beyond the outline the grid holds no position.
    if (std::fabs(lat) > kPi / 2.0 + 1e-12 || std::fabs(dlon) > kPi * (1.0 + 1e-12)) {
        MarkDomainError();
    }
    out = {Degrees(ReduceAngle(k.lon0 + dlon)), Degrees(lat)};
}

CoordinatePair Normalized(const CoordinatePair& position)
{
    CoordinatePair p = position;
    NormalizeGeographicPoint(p);
    return p;
}

double ParallelScale(const DerivedConstants&, const CoordinatePair&)
{
    return 1.0;
}

double MeridianScale(const DerivedConstants& c, const CoordinatePair& position)
{
    const SinusoidalConstants& k = Constants(c);
    const CoordinatePair p = Normalized(position);
    const double dlon = LongitudeDifference(Radians(p[0]), k.lon0);
    if (std::fabs(p[1]) > kPolarLatitude) {
        return std::sqrt(1.0 + dlon * dlon); // the limit at the pole
    }
    if (c.common.e == 0.0) {
        const double s = std::sin(Radians(p[1]));
        return std::sqrt(1.0 + dlon * dlon * s * s);
    }
    return NumericalScale(c, Forward, p, ScaleDirection::meridian, false);
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    const SinusoidalConstants& k = Constants(c);
    const CoordinatePair p = Normalized(position);
    if (std::fabs(p[1]) > kPolarLatitude) {
        // The meridian's limit at the pole, atan(dlon sin lat): it leans by atan(dlon) towards the
        // central meridian (the manual's programs give 90 degrees there, and the wrong way).
        const double dlon = LongitudeDifference(Radians(p[0]), k.lon0);
        return Degrees(std::atan(dlon * std::sin(Radians(p[1]))));
    }
    return GridNorthConvergence(c, Forward, Inverse, p, ConvergenceAzimuth::ellipsoid, false);
}

} // namespace

void SetupSinusoidal(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    SinusoidalConstants& k = StartFamilyConstants<SinusoidalConstants>(cs.derived);
    k.lon0 = Radians(Parameter(cs, 1));
    k.r = common.scaledRadius;
    k.meridian = MeridianDistanceCoefficients(common.es);
    k.footpoint = FootpointLatitudeCoefficients(common.e);
    cs.operations = {Forward, Inverse, MeridianScale, ParallelScale, MeridianScale, Convergence};
}
