// Hotine oblique Mercator: centre and azimuth of the central line, or two points on it; grid
// coordinates rotated to the central line's azimuth (rectified) or the projection's own u, v (skew).
// The sphere takes the same formulas with e = 0, which are exact there: the manual's separate
// spherical equations count v the other way and, for a line running south-east, u from the other
// node, which would mirror the rectified grid of a sphere against that of an ellipsoid.
#include <cmath>

#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/ellipsoid_functions.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

constexpr double kPoleTolerance = 1e-10; // radians
constexpr double kULimit = 1.0 - 1e-10; // |U| at which a position lies on the line's poles

struct ObliqueMercatorConstants {
    bool skew;
    double lon0; // longitude where the central line crosses the aposphere's equator
    double alphac, sinAlpha, cosAlpha; // azimuth of the central line at the centre (grid rotation)
    double k0;
    double b, a, aOverB, e, gamma0, sinGamma, cosGamma, vNorthPole, vSouthPole;
    SeriesCoefficients conformal;
};

const ObliqueMercatorConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<ObliqueMercatorConstants>(c);
}

// The projection's own u (along the central line) and v (across it).
struct Skew {
    double u, v;
};

// A position on the aposphere, the sphere the ellipsoid maps onto conformally: the sinh and cosh
// of its isometric latitude, the sine and cosine of its longitude from the line's node, and U,
// the sine of its distance from the central line.
struct Aposphere {
    double s, t, sinBl, cosBl, uu;
};

Aposphere ApospherePosition(const DerivedConstants& c, double dlon, double lat)
{
    const ObliqueMercatorConstants& k = Constants(c);
    const double q = k.e / std::pow(ConformalT(c.common.e, lat), k.b);
    Aposphere p {};
    p.s = (q - 1.0 / q) / 2.0;
    p.t = (q + 1.0 / q) / 2.0;
    p.sinBl = std::sin(k.b * dlon);
    p.cosBl = std::cos(k.b * dlon);
    p.uu = (-p.sinBl * k.cosGamma + p.s * k.sinGamma) / p.t;
    return p;
}

Skew EllipsoidSkew(const DerivedConstants& c, double dlon, double lat)
{
    const ObliqueMercatorConstants& k = Constants(c);
    if (std::fabs(lat) + kPoleTolerance >= kPi / 2.0) {
        return {k.aOverB * lat, lat > 0.0 ? k.vNorthPole : k.vSouthPole};
    }
    const Aposphere p = ApospherePosition(c, dlon, lat);
    Skew out {};
    out.v = std::fabs(p.uu) >= kULimit ? 1e37 : k.aOverB / 2.0 * std::log((1.0 - p.uu) / (1.0 + p.uu));
    // atan2 takes the limit where the cosine vanishes (90 degrees of the aposphere from the
    // line's node, the centre itself when the azimuth is 90): no special case is needed there.
    out.u = k.aOverB * std::atan2(p.s * k.cosGamma + p.sinBl * k.sinGamma, p.cosBl);
    return out;
}

Skew SkewOf(const DerivedConstants& c, const CoordinatePair& position)
{
    const double dlon = LongitudeDifference(Radians(position[0]), Constants(c).lon0);
    const double lat = Radians(position[1]);
    return EllipsoidSkew(c, dlon, lat);
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const ObliqueMercatorConstants& k = Constants(c);
    const Skew p = SkewOf(c, in);
    if (k.skew) {
        out = {p.u, p.v};
        return;
    }
    out[0] = c.common.falseEasting + p.v * k.cosAlpha + p.u * k.sinAlpha;
    out[1] = c.common.falseNorthing + p.u * k.cosAlpha - p.v * k.sinAlpha;
}

void EllipsoidInverse(const DerivedConstants& c, CoordinatePair& out, const Skew& p)
{
    const ObliqueMercatorConstants& k = Constants(c);
    const double q = std::exp(-k.b * p.v / k.a);
    const double s = (q - 1.0 / q) / 2.0, t = (q + 1.0 / q) / 2.0;
    const double v = std::sin(k.b * p.u / k.a);
    const double uu = (v * k.cosGamma + s * k.sinGamma) / t;
    if (std::fabs(uu) >= kULimit) {
        // A pole: any longitude names it; the central one is given.
        out = {Degrees(k.lon0), uu > 0.0 ? 90.0 : -90.0};
        return;
    }
    const double tt = std::pow(k.e / std::sqrt((1.0 + uu) / (1.0 - uu)), 1.0 / k.b);
    const double chi = kPi / 2.0 - 2.0 * std::atan(tt);
    out[1] = Degrees(ConformalToGeodeticLatitude(k.conformal, chi));
    out[0] = Degrees(
        ReduceAngle(k.lon0 - std::atan2(s * k.cosGamma - v * k.sinGamma, std::cos(k.b * p.u / k.a)) / k.b));
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const ObliqueMercatorConstants& k = Constants(c);
    Skew p {in[0], in[1]};
    if (!k.skew) {
        const double x = in[0] - c.common.falseEasting, y = in[1] - c.common.falseNorthing;
        p = {y * k.cosAlpha + x * k.sinAlpha, x * k.cosAlpha - y * k.sinAlpha};
    }
    EllipsoidInverse(c, out, p);
}

// Point scale, the same in every direction; includes k0. That of the map onto the aposphere,
// A / (T nu cos(lat)), times that of the oblique Mercator there, 1 / sqrt(1 - U^2): the manual's
// cos(B u / A) / cos(B dlon) is the same ratio, but 0 / 0 on the meridian 90 degrees of the
// aposphere from the node (the centre's own at an azimuth of 90).
double Scale(const DerivedConstants& c, const CoordinatePair& position)
{
    const ObliqueMercatorConstants& k = Constants(c);
    const double dlon = LongitudeDifference(Radians(position[0]), k.lon0);
    const double lat = Radians(position[1]);
    const Aposphere p = ApospherePosition(c, dlon, lat);
    const double sinLat = std::sin(lat);
    return k.a * std::sqrt(1.0 - c.common.es * sinLat * sinLat)
        / (c.common.scaledRadius * std::cos(lat) * p.t * std::sqrt((1.0 - p.uu) * (1.0 + p.uu)));
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    return GridNorthConvergence(c, Forward, Inverse, position, ConvergenceAzimuth::ellipsoid, true);
}

// The central line's definition.
struct CentralLine {
    bool twoPoints;
    double lonc, latc, alphac; // centre and azimuth
    double lon1, lat1, lon2, lat2, lat0; // two points and the origin latitude
};

double SignOf(double x)
{
    return x < 0.0 ? -1.0 : 1.0;
}

void SetupCentralLine(const CommonConstants& common, const CentralLine& line, ObliqueMercatorConstants& k)
{
    const double e = common.e, es = common.es;
    const double lat0 = line.twoPoints ? line.lat0 : line.latc;
    const double sin0 = std::sin(lat0), cos0 = std::cos(lat0);
    k.b = std::sqrt(1.0 + es * std::pow(cos0, 4) / (1.0 - es));
    k.a = common.scaledRadiusReduced * k.b * std::sqrt(1.0 - es) / (1.0 - es * sin0 * sin0);
    k.aOverB = k.a / k.b;
    const double t0 = ConformalT(e, lat0);
    const double d = k.b * std::sqrt(1.0 - es) / (cos0 * std::sqrt(1.0 - es * sin0 * sin0));
    const double d2 = std::max(d * d, 1.0);
    const double f = d + SignOf(lat0) * std::sqrt(d2 - 1.0);
    k.e = f * std::pow(t0, k.b);
    if (line.twoPoints) {
        // H and L are the points' t^B, and G comes from the first point's Q = E / H: the two
        // points then lie on the central line (U = 0 at both).
        const double h = std::pow(ConformalT(e, line.lat1), k.b);
        const double l = std::pow(ConformalT(e, line.lat2), k.b);
        const double j = (k.e * k.e - l * h) / (k.e * k.e + l * h);
        const double p = (l - h) / (l + h);
        const double q1 = k.e / h;
        const double g1 = (q1 - 1.0 / q1) / 2.0;
        // The midpoint of the two longitudes on the short way between them.
        const double dlon12 = LongitudeDifference(line.lon1, line.lon2);
        const double mid = line.lon1 - dlon12 / 2.0;
        k.lon0 = ReduceAngle(mid - std::atan(j * std::tan(k.b * dlon12 / 2.0) / p) / k.b);
        k.gamma0 = std::atan(std::sin(k.b * LongitudeDifference(line.lon1, k.lon0)) / g1);
        k.alphac = std::asin(d * std::sin(k.gamma0));
    } else {
        const double g = (f - 1.0 / f) / 2.0;
        k.alphac = line.alphac;
        k.gamma0 = std::asin(std::sin(k.alphac) / d);
        // asin(G tan gamma0) as an arctangent: at an azimuth of 90 degrees the sine's argument
        // is 1, where asin turns a rounding error of 1e-16 into 1e-8 radians (centimetres).
        k.lon0 = line.lonc - std::atan2(g * std::sin(k.alphac), d * std::fabs(std::cos(k.alphac))) / k.b;
    }
    k.sinGamma = std::sin(k.gamma0);
    k.cosGamma = std::cos(k.gamma0);
    k.vNorthPole = k.aOverB * std::log(std::tan(kPi / 4.0 - k.gamma0 / 2.0));
    k.vSouthPole = k.aOverB * std::log(std::tan(kPi / 4.0 + k.gamma0 / 2.0));
    k.conformal = ConformalLatitudeCoefficients(es);
}

void SetupObliqueMercator(CoordinateSystem& cs, bool twoPoints, bool skew)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    ObliqueMercatorConstants& k = StartFamilyConstants<ObliqueMercatorConstants>(cs.derived);
    k.skew = skew;
    k.k0 = common.scaleReduction;
    CentralLine line {};
    line.twoPoints = twoPoints;
    if (twoPoints) {
        line.lon1 = Radians(Parameter(cs, 1));
        line.lat1 = Radians(Parameter(cs, 2));
        line.lon2 = Radians(Parameter(cs, 3));
        line.lat2 = Radians(Parameter(cs, 4));
        line.lat0 = common.lat0;
    } else {
        line.lonc = Radians(Parameter(cs, 1));
        line.latc = Radians(Parameter(cs, 2));
        line.alphac = Radians(Parameter(cs, 3));
    }
    SetupCentralLine(common, line, k);
    k.sinAlpha = std::sin(k.alphac);
    k.cosAlpha = std::cos(k.alphac);
    cs.operations = {Forward, Inverse, Scale, Scale, Scale, Convergence};
    if (k.k0 == 0.0) {
        MarkDomainError();
    }
    RequireFinite({k.lon0, k.alphac, k.b, k.a, k.e, k.gamma0});
}

} // namespace

void SetupObliqueMercatorCentre(CoordinateSystem& cs)
{
    SetupObliqueMercator(cs, false, false);
}

void SetupObliqueMercatorCentreSkew(CoordinateSystem& cs)
{
    SetupObliqueMercator(cs, false, true);
}

void SetupObliqueMercatorTwoPoints(CoordinateSystem& cs)
{
    SetupObliqueMercator(cs, true, false);
}

void SetupObliqueMercatorTwoPointsSkew(CoordinateSystem& cs)
{
    SetupObliqueMercator(cs, true, true);
}
