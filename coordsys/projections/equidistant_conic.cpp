// Equidistant conic with two standard parallels. The spherical forms are the ellipsoidal ones
// with e = 0 (the meridian distance is then a lat), to which these formulas reduce exactly.
#include <algorithm>
#include <cmath>

#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/cone.h"
#include "coordsys/projections/ellipsoid_functions.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

constexpr double kEqualParallels = 1e-10; // radians
// How far past a pole a grid point may lie and still name it (6 mm): another program's meridian
// arc may part from ours by millimetres there.
constexpr double kBeyondPole = 1e-9; // radians

struct EquidistantConicConstants {
    double lon0;
    double n;
    double g; // G of the manual
    double rho0;
    double r; // a x combined scale
    SeriesCoefficients meridian;
    SeriesCoefficients footpoint;
};

const EquidistantConicConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<EquidistantConicConstants>(c);
}

// Meridian distance on a unit semi-major axis.
double M(const EquidistantConicConstants& k, double lat)
{
    return MeridianDistance(k.meridian, lat, SineReduced(lat), CosineSnapped(lat));
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const EquidistantConicConstants& k = Constants(c);
    const double rho = k.r * (k.g - M(k, Radians(in[1])));
    const double theta = k.n * LongitudeDifference(Radians(in[0]), k.lon0);
    out[0] = c.common.falseEasting + rho * SineReduced(theta);
    out[1] = c.common.falseNorthing + k.rho0 - rho * CosineSnapped(theta);
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const EquidistantConicConstants& k = Constants(c);
    const ConePoint p
        = ConeInverse(k.n, k.rho0, in[0] - c.common.falseEasting, in[1] - c.common.falseNorthing);
    const double lat = LatitudeOfMeridianDistance(k.meridian, k.footpoint, c.common.es, k.g - p.rho / k.r);
    if (std::fabs(lat) > kPi / 2.0 + kBeyondPole) {
        // Beyond a pole: no position of the map.
        MarkDomainError();
    }
    out = {Degrees(k.lon0 + p.theta / k.n), Degrees(std::clamp(lat, -kPi / 2.0, kPi / 2.0))};
}

double ParallelScale(const DerivedConstants& c, const CoordinatePair& position)
{
    const EquidistantConicConstants& k = Constants(c);
    const double lat = Radians(position[1]);
    return (k.g - M(k, lat)) * k.n / ParallelRadius(c.common.es, lat);
}

double MeridianScale(const DerivedConstants&, const CoordinatePair&)
{
    return 1.0;
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    const EquidistantConicConstants& k = Constants(c);
    return ConeConvergence(k.n, k.lon0, position[0]);
}

} // namespace

void SetupEquidistantConic(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    EquidistantConicConstants& k = StartFamilyConstants<EquidistantConicConstants>(cs.derived);
    const double lat1 = Radians(Parameter(cs, 1)), lat2 = Radians(Parameter(cs, 2));
    k.lon0 = common.lon0;
    k.r = common.scaledRadius;
    k.meridian = MeridianDistanceCoefficients(common.es);
    k.footpoint = FootpointLatitudeCoefficients(common.e);
    const double m1 = ParallelRadius(common.es, lat1), m2 = ParallelRadius(common.es, lat2);
    const double mm1 = M(k, lat1), mm2 = M(k, lat2);
    k.n = std::fabs(lat1 - lat2) <= kEqualParallels ? SineReduced(lat1) : (m1 - m2) / (mm2 - mm1);
    k.g = m1 / k.n + mm1;
    k.rho0 = k.r * (k.g - M(k, common.lat0));
    cs.operations = {Forward, Inverse, ParallelScale, ParallelScale, MeridianScale, Convergence};
    if (k.n == 0.0) {
        MarkDomainError();
    }
    RequireFinite({k.n, k.g, k.rho0});
}
