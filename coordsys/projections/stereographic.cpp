// The stereographic in every aspect, on the conformal sphere of the ellipsoid, with a scale
// reduction and the azimuthal grid frame. The sphere is the case e = 0 of the same formulas.
#include <cmath>

#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/azimuthal_frame.h"
#include "coordsys/projections/ellipsoid_functions.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

// Projects positions by way of the conformal latitude chi, with separate formulas for polar
// centres and one shared formula for equatorial and oblique ones. Start derives these constants
// and registers the operations, and each of the two setups then adds the frame, without which
// Forward and Inverse cannot run. Forward passes the result of Project through the frame; Inverse
// leaves the frame first and then solves for chi and the longitude difference.
struct StereographicConstants {
    AzimuthalCentre centre;
    GridFrame frame;
    double k0;
    double twoRk; // 2 a s k0
    double twoRkM1; // 2 a s k0 m1
    double chi1, sinChi1, cosChi1;
    // On the sphere, where e = 0, this is 1.
    double polarDivisor; // sqrt((1 + e)^(1 + e) (1 - e)^(1 - e))
    SeriesCoefficients conformal;
};

const StereographicConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<StereographicConstants>(c);
}

// The projection's own x, y and the radius factor A (oblique and equatorial) of a position.
struct Plane {
    double x, y;
};

// Takes radians and returns coordinates before the grid frame and false origin are applied, so
// Scale can measure rho from the centre directly.
Plane Project(const DerivedConstants& c, double lon, double lat)
{
    const StereographicConstants& k = Constants(c);
    const double e = c.common.e;
    const double dlon = LongitudeDifference(lon, k.centre.lon0);
    const double sinDlon = SineReduced(dlon), cosDlon = CosineSnapped(dlon);
    switch (k.centre.aspect) {
    case Aspect::northPolar: {
        const double rho = k.twoRk * ConformalT(e, lat) / k.polarDivisor;
        return {rho * sinDlon, -rho * cosDlon};
    }
    case Aspect::southPolar: {
        // The negated latitude lets the south reuse the north's function. The sign of y turns over
        // as well: the central meridian runs down from a north polar centre and up from a south
        // polar one.
        const double rho = k.twoRk * ConformalT(e, -lat) / k.polarDivisor;
        return {rho * sinDlon, rho * cosDlon};
    }
    case Aspect::equatorial:
    case Aspect::oblique:
        break;
    }
    const double chi = ConformalLatitude(e, lat);
    const double sinChi = std::sin(chi), cosChi = std::cos(chi);
    // The bracket is 2 at the centre and falls to 0 at its antipode, so the factor grows without
    // bound in that direction.
    const double a = k.twoRkM1 / (k.cosChi1 * (1.0 + k.sinChi1 * sinChi + k.cosChi1 * cosChi * cosDlon));
    return {a * cosChi * sinDlon, a * (k.cosChi1 * sinChi - k.sinChi1 * cosChi * cosDlon)};
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const Plane p = Project(c, Radians(in[0]), Radians(in[1]));
    out = ToGrid(Constants(c).frame, c.common, p.x, p.y);
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const StereographicConstants& k = Constants(c);
    const CoordinatePair p = FromGrid(k.frame, c.common, in);
    const double x = p[0], y = p[1];
    const double rho = std::hypot(x, y);
    // The oblique branch divides by rho, so the centre has to leave here.
    if (rho == 0.0) {
        out = {Degrees(k.centre.lon0), Degrees(k.centre.lat0)};
        return;
    }
    double chi = 0.0, dlon = 0.0;
    switch (k.centre.aspect) {
    case Aspect::northPolar:
        // When rho x polarDivisor equals twoRk the arctangent is 45 degrees and chi is 0, the
        // equator.
        chi = kPi / 2.0 - 2.0 * std::atan(rho * k.polarDivisor / k.twoRk);
        // Project gives y = -rho cos dlon in this aspect, hence the minus sign; the southern case
        // has none.
        dlon = std::atan2(x, -y);
        break;
    case Aspect::southPolar:
        chi = -(kPi / 2.0 - 2.0 * std::atan(rho * k.polarDivisor / k.twoRk));
        dlon = std::atan2(x, y);
        break;
    case Aspect::equatorial:
    case Aspect::oblique: {
        // The angular distance from the centre on the conformal sphere; the steps below turn it
        // and the direction of x, y into chi and the longitude difference.
        const double ce = 2.0 * std::atan(rho * k.cosChi1 / k.twoRkM1);
        const double sinCe = std::sin(ce), cosCe = std::cos(ce);
        // Rounding can carry the sine just past 1 or -1, where asin would return NaN.
        chi = std::asin(std::fmax(-1.0, std::fmin(1.0, cosCe * k.sinChi1 + y * sinCe * k.cosChi1 / rho)));
        dlon = std::atan2(x * sinCe, rho * k.cosChi1 * cosCe - y * k.sinChi1 * sinCe);
        break;
    }
    }
    // Up to here the latitude is conformal; the series turns it into the geodetic one.
    out = {
        Degrees(ReduceAngle(k.centre.lon0 + dlon)), Degrees(ConformalToGeodeticLatitude(k.conformal, chi))};
}

// The point scale, the same in every direction; includes k0.
double Scale(const DerivedConstants& c, const CoordinatePair& position)
{
    const StereographicConstants& k = Constants(c);
    const double lat = Radians(position[1]);
    const double m = ParallelRadius(c.common.es, lat);
    const Plane p = Project(c, Radians(position[0]), lat);
    const double rho = std::hypot(p.x, p.y);
    if (m == 0.0) {
        // A pole: k0 where it is the centre, no finite scale where it is the centre's antipode.
        return rho == 0.0 ? k.k0 : HUGE_VAL;
    }
    if (k.centre.aspect == Aspect::northPolar || k.centre.aspect == Aspect::southPolar) {
        // The divisor leaves out k0 while rho contains it, so the quotient includes it. On the
        // sphere with k0 = 1 and a polar centre, a point on the equator has rho = 2 a s and m = 1,
        // which gives a scale of 2.
        return rho / (c.common.scaledRadius * m);
    }
    // A cos chi / (a m), with A from the oblique formula.
    const double chi = ConformalLatitude(c.common.e, lat);
    const double dlon = LongitudeDifference(Radians(position[0]), k.centre.lon0);
    const double a = k.twoRkM1
        / (k.cosChi1 * (1.0 + k.sinChi1 * std::sin(chi) + k.cosChi1 * std::cos(chi) * CosineSnapped(dlon)));
    return a * std::cos(chi) / (c.common.scaledRadius * m);
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    return GridNorthConvergence(c, Forward, Inverse, position, ConvergenceAzimuth::ellipsoid, true);
}

// The part common to both setups. It leaves the frame unset and returns a reference into
// cs.derived for the caller to complete.
StereographicConstants& Start(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    StereographicConstants& k = StartFamilyConstants<StereographicConstants>(cs.derived);
    const double e = common.e;
    k.centre = ClassifyCentre(common.lon0, common.lat0, kAspectTolerance);
    k.k0 = common.scaleReduction;
    k.twoRk = 2.0 * common.scaledRadiusReduced;
    k.twoRkM1 = k.twoRk * ParallelRadius(common.es, common.lat0);
    k.chi1 = ConformalLatitude(e, common.lat0);
    k.sinChi1 = std::sin(k.chi1);
    k.cosChi1 = std::cos(k.chi1);
    // A centre classed as equatorial gets the exact sine 0 and cosine 1, and m1 counts as 1. All
    // three change together, so that Project, Inverse and Scale use one consistent centre.
    if (k.centre.aspect == Aspect::equatorial) {
        k.chi1 = k.sinChi1 = 0.0;
        k.cosChi1 = 1.0;
        k.twoRkM1 = k.twoRk;
    }
    k.polarDivisor = std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e));
    k.conformal = ConformalLatitudeCoefficients(common.es);
    cs.operations = {Forward, Inverse, Scale, Scale, Scale, Convergence};
    // A k0 of 0 would shrink the whole map to a point and leave Inverse dividing by zero. The
    // setup is marked as failed but still runs to its end.
    if (k.k0 == 0.0) {
        MarkDomainError();
    }
    return k;
}

} // namespace

void SetupStereographicTowardsPoint(CoordinateSystem& cs)
{
    // Start comes first because the azimuth below is computed from the common constants it fills.
    StereographicConstants& k = Start(cs);
    const CommonConstants& common = cs.derived.common;
    const double gamma = AzimuthTowards(common, {cs.definition.originLongitude, cs.definition.originLatitude},
        {Parameter(cs, 1), Parameter(cs, 2)});
    // The azimuth goes in as it is, whereas SetupStereographic reads its angle in degrees and
    // converts it to radians.
    k.frame = MakeGridFrame(gamma, Parameter(cs, 3));
}

void SetupStereographic(CoordinateSystem& cs)
{
    StereographicConstants& k = Start(cs);
    k.frame = MakeGridFrame(Radians(Parameter(cs, 1)), Parameter(cs, 2));
}
