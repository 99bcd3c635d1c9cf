// Lambert conformal conic with one standard parallel (and a scale reduction) or two. The
// spherical forms are the ellipsoidal ones with e = 0, to which these formulas reduce exactly.
#include <cmath>

#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/cone.h"
#include "coordsys/projections/ellipsoid_functions.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

constexpr double kLatitudeTolerance = 1e-12; // radians, of the one-parallel inverse's iteration
constexpr int kLatitudeIterations = 30;
constexpr double kOppositePole = kPi / 2.0 - 1e-10;

struct LambertConformalConicConstants {
    double lon0;
    double n; // cone constant
    double aF; // a x combined scale x F (x k0 for one parallel)
    double rho0;
    double f; // F of the scale formula
    SeriesCoefficients conformal;
};

const LambertConformalConicConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<LambertConformalConicConstants>(c);
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const LambertConformalConicConstants& k = Constants(c);
    const double lat = Radians(in[1]);
    if (lat * (k.n < 0.0 ? -1.0 : 1.0) <= -kOppositePole) {
        // The pole away from the apex lies at infinity.
        MarkDomainError();
    }
    const double rho = k.aF * std::pow(ConformalT(c.common.e, lat), k.n);
    // Reduced before the cone constant scales it: unreduced, a map across the date line would
    // take a longitude difference of 340 degrees for one of 20.
    const double theta = k.n * LongitudeDifference(Radians(in[0]), k.lon0);
    out[0] = c.common.falseEasting + rho * std::sin(theta);
    out[1] = c.common.falseNorthing + k.rho0 - rho * std::cos(theta);
}

// Polar coordinates of a grid point, or the apex's pole where rho is 0.
bool ConeOf(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in, ConePoint& p)
{
    const LambertConformalConicConstants& k = Constants(c);
    p = ConeInverse(k.n, k.rho0, in[0] - c.common.falseEasting, in[1] - c.common.falseNorthing);
    if (p.rho == 0.0) {
        out = {Degrees(k.lon0), k.n > 0.0 ? 90.0 : -90.0};
        return false;
    }
    return true;
}

double Longitude(const LambertConformalConicConstants& k, const ConePoint& p)
{
    return Degrees(k.lon0 + p.theta / k.n);
}

void InverseByIteration(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const LambertConformalConicConstants& k = Constants(c);
    ConePoint p {};
    if (!ConeOf(c, out, in, p)) {
        return;
    }
    const double e = c.common.e;
    const double t = std::pow(p.rho / k.aF, 1.0 / k.n);
    double lat = kPi / 2.0 - 2.0 * std::atan(t);
    for (int i = 0;; ++i) {
        const double s = std::sin(lat);
        const double next = kPi / 2.0 - 2.0 * std::atan(t * std::pow((1.0 - e * s) / (1.0 + e * s), e / 2.0));
        const double step = std::fabs(next - lat);
        lat = next;
        if (step <= kLatitudeTolerance) {
            break;
        }
        if (i == kLatitudeIterations || !std::isfinite(lat)) {
            MarkDomainError();
            break;
        }
    }
    out = {Longitude(k, p), Degrees(lat)};
}

void InverseBySeries(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const LambertConformalConicConstants& k = Constants(c);
    ConePoint p {};
    if (!ConeOf(c, out, in, p)) {
        return;
    }
    const double t = std::pow(p.rho / k.aF, 1.0 / k.n);
    out = {
        Longitude(k, p), Degrees(ConformalToGeodeticLatitude(k.conformal, kPi / 2.0 - 2.0 * std::atan(t)))};
}

// The scale of the two-parallel form, the same in every direction.
double Scale(const DerivedConstants& c, const CoordinatePair& position)
{
    const LambertConformalConicConstants& k = Constants(c);
    const double lat = Radians(position[1]);
    return k.f * k.n * std::pow(ConformalT(c.common.e, lat), k.n) / ParallelRadius(c.common.es, lat);
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    const LambertConformalConicConstants& k = Constants(c);
    return ConeConvergence(k.n, k.lon0, position[0]);
}

// The one-parallel form measures its scales and convergence numerically; its scales exclude k0.
double NumericalMeridianScale(const DerivedConstants& c, const CoordinatePair& position)
{
    return NumericalScale(c, Forward, position, ScaleDirection::meridian, true);
}

double NumericalParallelScale(const DerivedConstants& c, const CoordinatePair& position)
{
    return NumericalScale(c, Forward, position, ScaleDirection::parallel, true);
}

double NumericalConvergenceOf(const DerivedConstants& c, const CoordinatePair& position)
{
    return GridNorthConvergence(
        c, Forward, InverseByIteration, position, ConvergenceAzimuth::ellipsoid, true);
}

LambertConformalConicConstants& Start(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    return StartFamilyConstants<LambertConformalConicConstants>(cs.derived);
}

void Finish(const LambertConformalConicConstants& k)
{
    // n = 0 (a parallel on the equator, or two parallels mirrored about it) is a cylinder.
    if (k.n == 0.0) {
        MarkDomainError();
    }
    RequireFinite({k.n, k.aF, k.rho0, k.f});
}

} // namespace

void SetupLambertConformalConicOneParallel(CoordinateSystem& cs)
{
    LambertConformalConicConstants& k = Start(cs);
    const CommonConstants& common = cs.derived.common;
    const double lat0 = common.lat0;
    k.lon0 = common.lon0;
    k.n = std::sin(lat0);
    k.rho0 = common.scaledRadiusReduced * ParallelRadius(common.es, lat0) / k.n;
    k.aF = k.rho0 / std::pow(ConformalT(common.e, lat0), k.n);
    k.f = k.aF / common.scaledRadius;
    cs.operations = {Forward, InverseByIteration, NumericalMeridianScale, NumericalParallelScale,
        NumericalMeridianScale, NumericalConvergenceOf};
    Finish(k);
    if (common.scaleReduction == 0.0) {
        MarkDomainError();
    }
}

void SetupLambertConformalConicTwoParallels(CoordinateSystem& cs)
{
    LambertConformalConicConstants& k = Start(cs);
    const CommonConstants& common = cs.derived.common;
    const double lat1 = Radians(Parameter(cs, 1)), lat2 = Radians(Parameter(cs, 2));
    const double e = common.e, es = common.es;
    const double m1 = ParallelRadius(es, lat1), m2 = ParallelRadius(es, lat2);
    const double t1 = ConformalT(e, lat1), t2 = ConformalT(e, lat2);
    k.lon0 = common.lon0;
    k.n = lat1 == lat2 ? std::sin(lat1) : (std::log(m1) - std::log(m2)) / (std::log(t1) - std::log(t2));
    k.f = m1 / (k.n * std::pow(t1, k.n));
    k.aF = common.scaledRadius * k.f;
    k.rho0 = k.aF * std::pow(ConformalT(e, common.lat0), k.n);
    k.conformal = ConformalLatitudeCoefficients(es);
    cs.operations = {Forward, InverseBySeries, Scale, Scale, Scale, Convergence};
    Finish(k);
}
