// Lambert azimuthal equal-area in every aspect, on the authalic sphere of the ellipsoid, with the
// azimuthal grid frame. The sphere is the case e = 0 of the same formulas (q = 2 sin lat, D = 1).
#include <algorithm>
#include <cmath>

#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/azimuthal_frame.h"
#include "coordsys/projections/ellipsoid_functions.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

// Start fills everything but frame, which each setup function sets afterwards from its own
// parameters.
struct LambertAzimuthalConstants {
    AzimuthalCentre centre;
    GridFrame frame;
    double r; // a x combined scale
    AuthalicConstants authalic;
    AuthalicSeries series; // with qp
    double sinBeta1, cosBeta1;
    double rq; // radius of the authalic sphere, times the combined scale
    double d; // D of the manual
};

const LambertAzimuthalConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<LambertAzimuthalConstants>(c);
}

double Q(const LambertAzimuthalConstants& k, double lat)
{
    double unused = 0.0;
    return AuthalicQ(k.authalic, SineReduced(lat), unused);
}

// Rounding can carry q / qp just past 1 at a pole, where asin would give NaN, so the ratio is held
// to the range -1 to 1.
double AuthalicLatitude(const LambertAzimuthalConstants& k, double q)
{
    const double ratio = q / k.series.qp;
    return std::asin(std::fabs(ratio) > 1.0 ? (ratio > 0.0 ? 1.0 : -1.0) : ratio);
}

// Takes radians and returns coordinates about the centre, before the frame and false origin that
// Forward applies. Scale uses it directly for that reason: its length is the distance from the
// centre.
CoordinatePair Project(const DerivedConstants& c, double lon, double lat)
{
    const LambertAzimuthalConstants& k = Constants(c);
    const double dlon = LongitudeDifference(lon, k.centre.lon0);
    const double sinDlon = SineReduced(dlon), cosDlon = CosineSnapped(dlon);
    const double q = Q(k, lat);
    switch (k.centre.aspect) {
    case Aspect::northPolar: {
        // On the sphere qp is 2, so latitude 30 has q = 1 and rho = r. The floor at zero keeps
        // rounding at the pole from putting a negative number under the root.
        const double rho = k.r * std::sqrt(std::max(k.series.qp - q, 0.0));
        return {rho * sinDlon, -rho * cosDlon};
    }
    case Aspect::southPolar: {
        const double rho = k.r * std::sqrt(std::max(k.series.qp + q, 0.0));
        return {rho * sinDlon, rho * cosDlon};
    }
    case Aspect::equatorial:
    case Aspect::oblique:
        break;
    }
    const double beta = AuthalicLatitude(k, q);
    const double sinBeta = std::sin(beta), cosBeta = std::cos(beta);
    // The denominator is 2 at the centre, where b equals rq, and falls towards 0 at the antipode,
    // whose circle has radius 2 rq on the sphere.
    const double b = k.rq * std::sqrt(2.0 / (1.0 + k.sinBeta1 * sinBeta + k.cosBeta1 * cosBeta * cosDlon));
    // Stretching x by d and shrinking y by d leaves areas unchanged while making the scale at the
    // centre the same in every direction.
    return {b * k.d * cosBeta * sinDlon, (b / k.d) * (k.cosBeta1 * sinBeta - k.sinBeta1 * cosBeta * cosDlon)};
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const CoordinatePair p = Project(c, Radians(in[0]), Radians(in[1]));
    out = ToGrid(Constants(c).frame, c.common, p[0], p[1]);
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const LambertAzimuthalConstants& k = Constants(c);
    const CoordinatePair p = FromGrid(k.frame, c.common, in);
    const double x = p[0], y = p[1];
    // The centre has to be taken out first: the oblique branch divides by rho, and at a pole the
    // longitude would be arbitrary.
    if (x == 0.0 && y == 0.0) {
        out = {Degrees(k.centre.lon0), Degrees(k.centre.lat0)};
        return;
    }
    double q = 0.0, dlon = 0.0;
    switch (k.centre.aspect) {
    case Aspect::northPolar:
        // Project's polar radius solved for q: on the sphere, rho = r gives q = 2 - 1 = 1,
        // latitude 30 again. The sign of y in the atan2 follows the aspect, as in Project.
        q = k.series.qp - (x * x + y * y) / (k.r * k.r);
        dlon = std::atan2(x, -y);
        break;
    case Aspect::southPolar:
        q = -(k.series.qp - (x * x + y * y) / (k.r * k.r));
        dlon = std::atan2(x, y);
        break;
    case Aspect::equatorial:
    case Aspect::oblique: {
        // Taking d out of x and y restores the chord on the authalic sphere, 2 rq sin(ce / 2),
        // where ce is the angle from the centre. A rho of 1.41421 rq gives half = 0.70711 and ce =
        // 90 degrees.
        const double rho = std::hypot(x / k.d, k.d * y);
        double half = rho / (2.0 * k.rq);
        if (half > 1.0 && half < 1.0 + 1e-12) {
            half = 1.0; // the antipode's circle, within rounding
        }
        const double ce = 2.0 * std::asin(half);
        const double sinCe = std::sin(ce), cosCe = std::cos(ce);
        q = k.series.qp * (cosCe * k.sinBeta1 + k.d * y * sinCe * k.cosBeta1 / rho);
        dlon = std::atan2(x * sinCe, k.d * rho * k.cosBeta1 * cosCe - k.d * k.d * y * k.sinBeta1 * sinCe);
        break;
    }
    }
    // In the polar aspects a squared radius above 2 qp r^2 carries q past the opposite pole; on
    // the sphere that is a radius above 2 r. The margin lets rounding on the circle itself
    // through.
    if (std::fabs(q) > k.series.qp * (1.0 + 1e-12)) {
        MarkDomainError(); // beyond the antipode's circle
    }
    // lon0 + dlon can pass a half turn, as 170 + 20 does, so the sum is reduced before conversion.
    out = {Degrees(ReduceAngle(k.centre.lon0 + dlon)), Degrees(LatitudeOfAuthalicQ(k.authalic, k.series, q))};
}

CoordinatePair Centre(const LambertAzimuthalConstants& k)
{
    return {Degrees(k.centre.lon0), Degrees(k.centre.lat0)};
}

// Across the line from the centre (along the parallel in the polar aspects); the scale along the
// line is its reciprocal.
double Scale(const DerivedConstants& c, const CoordinatePair& position)
{
    const LambertAzimuthalConstants& k = Constants(c);
    const double lat = Radians(position[1]);
    if (k.centre.aspect == Aspect::northPolar || k.centre.aspect == Aspect::southPolar) {
        // The scale along a parallel is its radius on the map over its radius on the ground. At
        // latitude 30 on the sphere about a pole it is 1 / 0.86603 = 1.1547, and MeridianScale
        // gives 0.86603.
        const double m = ParallelRadius(c.common.es, lat);
        const CoordinatePair p = Project(c, Radians(position[0]), lat);
        const double rho = std::hypot(p[0], p[1]);
        // A parallel of no radius is a pole: the centre has scale 1, while the opposite pole is
        // drawn as a whole circle, so its scale is infinite and MeridianScale returns 0.
        if (m == 0.0) {
            return rho == 0.0 ? 1.0 : HUGE_VAL;
        }
        return rho / (k.r * m);
    }
    // The sphere has a closed form, 1 at the centre and 1.41421 at 90 degrees from it; the
    // ellipsoid is measured through Forward instead.
    if (c.common.e == 0.0) {
        const double dlon = LongitudeDifference(Radians(position[0]), k.centre.lon0);
        return std::sqrt(2.0
            / (1.0 + k.centre.sinLat0 * SineReduced(lat)
                + k.centre.cosLat0 * CosineSnapped(lat) * CosineSnapped(dlon)));
    }
    return ScaleAcrossLine(c, Forward, Centre(k), position, false);
}

double MeridianScale(const DerivedConstants& c, const CoordinatePair& position)
{
    return 1.0 / Scale(c, position);
}

// Forward and Inverse both include the frame, so its rotation is part of the angle returned.
double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    return GridNorthConvergence(c, Forward, Inverse, position, ConvergenceAzimuth::ellipsoid, false);
}

// The order matters: the centre and authalic series must be set before beta1, which needs qp, and
// rq and beta1 before d. The returned reference points into cs.derived, so callers can complete
// the frame there.
LambertAzimuthalConstants& Start(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    LambertAzimuthalConstants& k = StartFamilyConstants<LambertAzimuthalConstants>(cs.derived);
    k.centre = ClassifyCentre(common.lon0, common.lat0, kAspectTolerance);
    k.r = common.scaledRadius;
    k.authalic = MakeAuthalicConstants(common.e);
    k.series = MakeAuthalicSeries(k.authalic);
    // An equatorial centre is within a tolerance of the equator, and is treated as lying exactly
    // on it here and in d.
    const double beta1 = k.centre.aspect == Aspect::equatorial ? 0.0 : AuthalicLatitude(k, Q(k, common.lat0));
    k.sinBeta1 = std::sin(beta1);
    k.cosBeta1 = std::cos(beta1);
    k.rq = k.r * std::sqrt(k.series.qp / 2.0);
    // On the equator of an ellipsoid this comes to r / rq. In the polar aspects it divides two
    // numbers near zero and carries no meaning, but the polar branches of Project and Inverse
    // never read it.
    k.d = k.centre.aspect == Aspect::equatorial && common.e == 0.0
        ? 1.0
        : k.r * ParallelRadius(common.es, k.centre.aspect == Aspect::equatorial ? 0.0 : common.lat0)
            / (k.rq * k.cosBeta1);
    cs.operations = {Forward, Inverse, Scale, Scale, MeridianScale, Convergence};
    return k;
}

} // namespace

void SetupLambertAzimuthalTowardsPoint(CoordinateSystem& cs)
{
    // Start comes first because AzimuthTowards reads the common constants it derives.
    LambertAzimuthalConstants& k = Start(cs);
    const double gamma = AzimuthTowards(cs.derived.common,
        {cs.definition.originLongitude, cs.definition.originLatitude}, {Parameter(cs, 1), Parameter(cs, 2)});
    k.frame = MakeGridFrame(gamma, Parameter(cs, 3));
}

void SetupLambertAzimuthal(CoordinateSystem& cs)
{
    LambertAzimuthalConstants& k = Start(cs);
    // Parameter 1 is an angle in degrees here, whereas the azimuth computed from a point goes into
    // the frame unconverted.
    k.frame = MakeGridFrame(Radians(Parameter(cs, 1)), Parameter(cs, 2));
}
