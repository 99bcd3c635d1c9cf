// Albers equal-area conic with two standard parallels. The spherical forms are the ellipsoidal
// ones with e = 0 (q = 2 sin lat), to which these formulas reduce exactly.
#include <cmath>

#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/cone.h"
#include "coordsys/projections/ellipsoid_functions.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

// Values fixed at setup and only read by the operations. The letters follow the usual formulas: n
// is the cone constant, rho0 the cone radius at the origin latitude, signed like n.
struct AlbersConstants {
    double lon0;
    double n;
    double c; // C of the manual
    double rho0;
    double r; // a x combined scale
    AuthalicConstants authalic;
    AuthalicSeries series;
};

const AlbersConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<AlbersConstants>(c);
}

double Q(const AlbersConstants& k, double lat)
{
    double unused = 0.0;
    return AuthalicQ(k.authalic, SineReduced(lat), unused);
}

// A position at the origin gives theta 0 and rho equal to rho0, so it lands on the false origin.
// In a southern cone n is negative; rho and theta then both change sign, and the same two lines
// serve without a special case.
void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const AlbersConstants& k = Constants(c);
    const double theta = k.n * LongitudeDifference(Radians(in[0]), k.lon0);
    const double rho = k.r / k.n * std::sqrt(k.c - k.n * Q(k, Radians(in[1])));
    out[0] = c.common.falseEasting + rho * std::sin(theta);
    out[1] = c.common.falseNorthing + k.rho0 - rho * std::cos(theta);
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const AlbersConstants& k = Constants(c);
    const ConePoint p
        = ConeInverse(k.n, k.rho0, in[0] - c.common.falseEasting, in[1] - c.common.falseNorthing);
    // The forward radius equation solved for q. Since rho enters squared, its sign does not matter
    // here.
    const double q = (k.c - p.rho * p.rho * k.n * k.n / (k.r * k.r)) / k.n;
    out[0] = Degrees(k.lon0 + p.theta / k.n);
    out[1] = Degrees(LatitudeOfAuthalicQ(k.authalic, k.series, q));
}

// Along the parallel; the meridian's scale is its reciprocal.
double ParallelScale(const DerivedConstants& c, const CoordinatePair& position)
{
    const AlbersConstants& k = Constants(c);
    const double lat = Radians(position[1]);
    // Built without the radius, so the combined scale does not enter. On a standard parallel the
    // root equals the parallel's radius and the result is 1.
    return std::sqrt(k.c - k.n * Q(k, lat)) / ParallelRadius(c.common.es, lat);
}

double MeridianScale(const DerivedConstants& c, const CoordinatePair& position)
{
    return 1.0 / ParallelScale(c, position);
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    const AlbersConstants& k = Constants(c);
    return ConeConvergence(k.n, k.lon0, position[0]);
}

} // namespace

// The order matters: Q needs the authalic constants, n needs q1 and q2, C needs n, and rho0 needs
// both.
void SetupAlbersEqualArea(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    AlbersConstants& k = StartFamilyConstants<AlbersConstants>(cs.derived);
    const double lat1 = Radians(Parameter(cs, 1)), lat2 = Radians(Parameter(cs, 2));
    k.lon0 = common.lon0;
    k.r = common.scaledRadius;
    k.authalic = MakeAuthalicConstants(common.e);
    k.series = MakeAuthalicSeries(k.authalic);
    const double m1 = ParallelRadius(common.es, lat1), m2 = ParallelRadius(common.es, lat2);
    const double q1 = Q(k, lat1), q2 = Q(k, lat2);
    // Equal parallels would give 0/0, so the limit, the sine of the latitude, is used. On a sphere
    // with parallels 30 and 60, n = (0.75 - 0.25) / (1.732 - 1) = 0.683, the mean of the two
    // sines.
    k.n = lat1 == lat2 ? SineReduced(lat1) : (m1 * m1 - m2 * m2) / (q2 - q1);
    k.c = m1 * m1 + k.n * q1;
    k.rho0 = k.r / k.n * std::sqrt(k.c - k.n * Q(k, common.lat0));
    cs.operations = {Forward, Inverse, ParallelScale, ParallelScale, MeridianScale, Convergence};
    // n = 0: parallels mirrored about the equator make a cylinder.
    if (k.n == 0.0) {
        MarkDomainError();
    }
    // Catches what the test for 0 does not, such as a NaN that came in with a parameter.
    RequireFinite({k.n, k.c, k.rho0});
}
