// Van der Grinten (I): the world in a circle, on the sphere of radius a.
#include <algorithm>
#include <cmath>

#include "coordsys/projection_rules.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

constexpr int kLatitudeSteps = 1; // from half the digits, one Newton step restores them all
constexpr double kLatitudeStep = 1e-7; // radians
// How far past the world's circle a grid point may lie and still name its rim (r^2, 1e-9 is a
// centimetre): the authalic radius another program takes may part from ours by a tenth of a
// millimetre.
constexpr double kBeyondRim = 1e-9;

struct VanDerGrintenConstants {
    double lon0;
    double r; // a x combined scale
};

const VanDerGrintenConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<VanDerGrintenConstants>(c);
}

// The manual's numerators u + sqrt(u^2 - w) of x and p q - a sqrt(d) of y, each taken as its
// conjugate quotient where its two terms nearly cancel (near the central meridian, where a grows
// without bound, the plain sums lose every digit: 10 metres off at a decimetre from the centre).
double VanDerGrintenX(double a, double g, double p)
{
    const double p2 = p * p, a2 = a * a;
    const double u = a * (g - p2);
    const double w = (p2 + a2) * (g - p) * (g + p);
    const double root = std::sqrt(std::max(u * u - w, 0.0));
    return u >= 0.0 ? u + root : w / (u - root);
}

double VanDerGrintenY(double a, double g, double p, double q)
{
    const double p2 = p * p, a2 = a * a;
    const double u = p * q;
    const double v = a * std::sqrt(std::max((a2 + 1.0) * (p2 + a2) - q * q, 0.0));
    if (u + v > 0.0 && std::fabs(u - v) < 0.5 * std::fabs(u)) {
        // (u^2 - v^2) / (u + v), with u^2 - v^2 = (p^2 + a^2)(a^2 (2g - 1) + g^2).
        return (p2 + a2) * (a2 * (2.0 * g - 1.0) + g * g) / (u + v);
    }
    return u - v;
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const VanDerGrintenConstants& k = Constants(c);
    const double lat = Radians(in[1]);
    const double dlon = LongitudeDifference(Radians(in[0]), k.lon0);
    const double ratio = std::fabs(2.0 * lat / kPi);
    double x = 0.0, y = 0.0;
    if (lat == 0.0) {
        x = k.r * std::fabs(dlon);
    } else if (ratio >= 1.0 || dlon == 0.0) {
        y = kPi * k.r * std::tan(std::asin(std::min(ratio, 1.0)) / 2.0);
    } else {
        const double theta = std::asin(ratio);
        const double sinT = std::sin(theta), cosT = std::cos(theta);
        const double a = std::fabs(kPi / dlon - dlon / kPi) / 2.0;
        const double g = cosT / (sinT + cosT - 1.0);
        const double p = g * (2.0 / sinT - 1.0);
        const double q = a * a + g;
        const double p2 = p * p, a2 = a * a;
        x = kPi * k.r * VanDerGrintenX(a, g, p) / (p2 + a2);
        y = kPi * k.r * VanDerGrintenY(a, g, p, q) / (p2 + a2);
    }
    out[0] = c.common.falseEasting + (dlon < 0.0 ? -x : x);
    out[1] = c.common.falseNorthing + (lat < 0.0 ? -y : y);
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const VanDerGrintenConstants& k = Constants(c);
    const double x = (in[0] - c.common.falseEasting) / (kPi * k.r);
    const double y = (in[1] - c.common.falseNorthing) / (kPi * k.r);
    const double x2 = x * x, y2 = y * y, r2 = x2 + y2;
    if (r2 > 1.0 + kBeyondRim) {
        MarkDomainError(); // outside the world's circle
    }
    double lat = 0.0;
    // At the equator the cubic's coefficients vanish together (0 / 0): its latitude is 0.
    if (y != 0.0) {
        const double c1 = -std::fabs(y) * (1.0 + r2);
        const double c2 = c1 - 2.0 * y2 + x2;
        const double c3 = -2.0 * c1 + 1.0 + 2.0 * y2 + r2 * r2;
        const double d = y2 / c3 + (2.0 * c2 * c2 * c2 / (c3 * c3 * c3) - 9.0 * c1 * c2 / (c3 * c3)) / 27.0;
        const double a1 = (c1 - c2 * c2 / (3.0 * c3)) / c3;
        const double m1 = 2.0 * std::sqrt(-a1 / 3.0);
        const double theta1 = std::acos(std::clamp(3.0 * d / (a1 * m1), -1.0, 1.0)) / 3.0;
        lat = kPi * (-m1 * std::cos(theta1 + kPi / 3.0) - c2 / (3.0 * c3));
        lat = y < 0.0 ? -lat : lat;
    }
    // pi (r2 - 1 + s) / (2x) with s = sqrt(1 + 2 (x2 - y2) + r2^2), written as 2 pi x / (s - r2 + 1)
    // (s^2 - (r2 - 1)^2 = 4 x2): the same value without the cancellation near the central meridian.
    const double s = std::sqrt(std::max(1.0 + 2.0 * (x2 - y2) + r2 * r2, 0.0));
    const double dlon = s - r2 + 1.0 > 0.0 ? 2.0 * kPi * x / (s - r2 + 1.0) : 0.0;
    lat = std::clamp(lat, -kPi / 2.0, kPi / 2.0);
    // Where the cubic's arccosine meets an argument of +-1 (near the equator far from the centre)
    // it keeps only half the digits: Newton's steps on the forward's y restore them.
    const CoordinatePair target = in;
    const double lon = Degrees(k.lon0 + dlon);
    for (int i = 0; i < kLatitudeSteps; ++i) {
        // The slope towards the equator, which a pole also has.
        const double step = lat > 0.0 ? -kLatitudeStep : kLatitudeStep;
        CoordinatePair at {}, near {};
        Forward(c, at, {lon, Degrees(lat)});
        Forward(c, near, {lon, Degrees(lat + step)});
        const double slope = (near[1] - at[1]) / step;
        if (!(slope > 0.0)) {
            break;
        }
        lat = std::clamp(lat + (target[1] - at[1]) / slope, -kPi / 2.0, kPi / 2.0);
    }
    out = {Degrees(ReduceAngle(k.lon0 + dlon)), Degrees(std::clamp(lat, -kPi / 2.0, kPi / 2.0))};
}

double ParallelScale(const DerivedConstants& c, const CoordinatePair& position)
{
    return NumericalScale(c, Forward, position, ScaleDirection::parallel, false);
}

double MeridianScale(const DerivedConstants& c, const CoordinatePair& position)
{
    return NumericalScale(c, Forward, position, ScaleDirection::meridian, false);
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    return GridNorthConvergence(c, Forward, Inverse, position, ConvergenceAzimuth::sphere, false);
}

} // namespace

void SetupVanDerGrinten(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    VanDerGrintenConstants& k = StartFamilyConstants<VanDerGrintenConstants>(cs.derived);
    k.lon0 = cs.derived.common.lon0;
    k.r = cs.derived.common.scaledRadius;
    // The sphere of radius a: the scales' geodesics too.
    cs.derived.common.e = cs.derived.common.es = 0.0;
    cs.operations = {Forward, Inverse, ParallelScale, ParallelScale, MeridianScale, Convergence};
}
