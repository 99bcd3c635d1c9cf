// Transverse Mercator: the manual's series on the ellipsoid near the central meridian, Krueger's
// series beyond it, the exact formulas on the sphere.
#include <cerrno>
#include <cmath>

#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/inverse_refinement.h"
#include "coordsys/projections/kruger_series.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

// The manual's series, in powers of the longitude difference, serve within 3 degrees of the
// central meridian, where they part from the exact projection by up to 0.1 mm (their easting
// stops at the fifth power: 0.9 mm at 4 degrees, metres at 20); beyond it Krueger's series do.
// Where the two meet the grid jumps by 0.1 mm, the scale by 1e-10 and grid north by 1e-7 degrees.
constexpr double kSeriesReach = 3.0 * kPi / 180.0;
// tan^2(lat) d^2 of the inverse series: sin^2(lat) dlon^2, at most 0.0027, within their reach.
constexpr double kLargestSeriesTerm = 0.003;
// Within this easting (unit semi-major axis, 3800 km) Krueger's series are nanometres off the
// exact projection both ways, and their inverse needs no refinement on their forward.
constexpr double kKrugerExactEasting = 0.6;

struct TransverseMercatorConstants {
    double lon0; // central meridian
    double lat0;
    double k; // a x combined scale x k0
    double k0;
    double ep2; // e'^2
    // Krueger's series. The meridian distance (unit semi-major axis) comes with them, from the
    // rectifying latitude in n: the manual's four-term series in e^2 part from the true arc by
    // up to half a millimetre. The footpoint series in n invert it.
    KrugerSeries kruger;
    double m0; // meridian distance of lat0
    SeriesCoefficients footpoint;
};

const TransverseMercatorConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<TransverseMercatorConstants>(c);
}

// The longitude difference from the central meridian. Reduced (where the manual leaves it as it
// is) so that a zone next to the date line is not torn at 180 degrees.
double FromCentralMeridian(const TransverseMercatorConstants& t, double lon)
{
    return LongitudeDifference(lon, t.lon0);
}

// Whether a longitude difference lies where the manual's series serve.
bool WithinSeries(double dlon)
{
    return std::fabs(dlon) <= kSeriesReach;
}

// The series terms of a position on the ellipsoid: T, C, A, N (unit semi-major axis).
struct SeriesTerms {
    double sinLat, cosLat, tanLat;
    double t, c, a, n;
};

SeriesTerms Terms(const DerivedConstants& c, double lon, double lat)
{
    const TransverseMercatorConstants& tm = Constants(c);
    SeriesTerms s {};
    s.sinLat = std::sin(lat);
    s.cosLat = std::cos(lat);
    s.tanLat = s.sinLat / s.cosLat;
    s.t = s.tanLat * s.tanLat;
    s.c = tm.ep2 * s.cosLat * s.cosLat;
    s.a = FromCentralMeridian(tm, lon) * s.cosLat;
    s.n = 1.0 / std::sqrt(1.0 - c.common.es * s.sinLat * s.sinLat);
    return s;
}

void EllipsoidForward(const DerivedConstants& c, CoordinatePair& out, double lon, double lat)
{
    const TransverseMercatorConstants& tm = Constants(c);
    const SeriesTerms s = Terms(c, lon, lat);
    const double a2 = s.a * s.a;
    const double t = s.t, cc = s.c, ep2 = tm.ep2;
    const double x = s.n
        * (s.a
            + s.a * a2
                * ((1.0 - t + cc) * (1.0 / 6)
                    + (5.0 - 18.0 * t + t * t + 72.0 * cc - 58.0 * ep2) * a2 * (1.0 / 120)));
    const double m = KrugerMeridianDistance(tm.kruger, lat, s.sinLat, s.cosLat);
    const double y = m - tm.m0
        + s.n * s.tanLat * a2
            * (0.5
                + a2
                    * ((5.0 - t + 9.0 * cc + 4.0 * cc * cc) * (1.0 / 24)
                        + (61.0 - 58.0 * t + t * t + 600.0 * cc - 330.0 * ep2) * a2 * (1.0 / 720)));
    out[0] = c.common.falseEasting + tm.k * x;
    out[1] = c.common.falseNorthing + tm.k * y;
}

// The series inverse to the seventh power of d (Redfearn's terms beyond the manual's fifth),
// which leaves it within a hundredth of a millimetre of the exact inverse at 3 degrees from
// the central meridian, and so within the forward's own tenth of a millimetre of the forward.
// False where the series do not serve: a position beyond their reach, or one whose terms are
// not small (a grid point near the poles far from the central meridian, where they diverge).
bool EllipsoidSeriesInverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const TransverseMercatorConstants& tm = Constants(c);
    const double es = c.common.es, ep2 = tm.ep2;
    const double lat1 = FootpointLatitude(
        tm.footpoint, ((in[1] - c.common.falseNorthing) / tm.k + tm.m0) / tm.kruger.rectifyingRadius);
    const double sin1 = std::sin(lat1), cos1 = std::cos(lat1), tan1 = sin1 / cos1;
    const double c1 = ep2 * cos1 * cos1, t1 = tan1 * tan1;
    const double w = 1.0 - es * sin1 * sin1;
    const double n1 = 1.0 / std::sqrt(w);
    const double r1 = (1.0 - es) / (w * std::sqrt(w));
    const double d = (in[0] - c.common.falseEasting) / (n1 * tm.k);
    const double d2 = d * d;
    if (!(t1 * d2 <= kLargestSeriesTerm)) {
        return false;
    }
    const double lat = lat1
        - (n1 * tan1 / r1) * d2
            * (0.5
                - d2
                    * ((5.0 + 3.0 * t1 + 10.0 * c1 - 4.0 * c1 * c1 - 9.0 * ep2) * (1.0 / 24)
                        - d2
                            * ((61.0 + 90.0 * t1 + 298.0 * c1 + 45.0 * t1 * t1 - 252.0 * ep2 - 3.0 * c1 * c1)
                                    * (1.0 / 720)
                                - d2 * (1385.0 + t1 * (3633.0 + t1 * (4095.0 + t1 * 1575.0)))
                                    * (1.0 / 40320))));
    const double dlon = d
        * (1.0
            - d2
                * ((1.0 + 2.0 * t1 + c1) * (1.0 / 6)
                    - d2
                        * ((5.0 - 2.0 * c1 + 28.0 * t1 - 3.0 * c1 * c1 + 8.0 * ep2 + 24.0 * t1 * t1)
                                * (1.0 / 120)
                            - d2 * (61.0 + t1 * (662.0 + t1 * (1320.0 + t1 * 720.0))) * (1.0 / 5040))))
        / cos1;
    out[0] = Degrees(tm.lon0 + dlon);
    out[1] = Degrees(lat);
    return WithinSeries(dlon);
}

void SphereForward(const DerivedConstants& c, CoordinatePair& out, double lon, double lat)
{
    const TransverseMercatorConstants& tm = Constants(c);
    const double dlon = FromCentralMeridian(tm, lon);
    const double b = std::cos(lat) * std::sin(dlon);
    out[0] = c.common.falseEasting + tm.k / 2.0 * std::log((1.0 + b) / (1.0 - b));
    // atan2 keeps the hemisphere beyond 90 degrees from the central meridian apart from the near one.
    out[1] = c.common.falseNorthing
        + tm.k * (std::atan2(std::sin(lat), std::cos(lat) * std::cos(dlon)) - tm.lat0);
}

void SphereInverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const TransverseMercatorConstants& tm = Constants(c);
    const double d = (in[1] - c.common.falseNorthing) / tm.k + tm.lat0;
    const double x = (in[0] - c.common.falseEasting) / tm.k;
    out[0] = Degrees(tm.lon0 + std::atan2(std::sinh(x), std::cos(d)));
    out[1] = Degrees(std::asin(std::sin(d) / std::cosh(x)));
}

void KrugerEllipsoidForward(const DerivedConstants& c, CoordinatePair& out, double dlon, double lat)
{
    const TransverseMercatorConstants& tm = Constants(c);
    const KrugerGrid grid = KrugerForward(tm.kruger, dlon, lat);
    out[0] = c.common.falseEasting + tm.k * grid.easting;
    out[1] = c.common.falseNorthing + tm.k * (grid.northing - tm.m0);
}

void KrugerEllipsoidInverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const TransverseMercatorConstants& tm = Constants(c);
    const KrugerPosition position = KrugerInverse(
        tm.kruger, {(in[1] - c.common.falseNorthing) / tm.k + tm.m0, (in[0] - c.common.falseEasting) / tm.k});
    out[0] = Degrees(ReduceAngle(tm.lon0 + position.dlon));
    out[1] = Degrees(position.lat);
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const double lon = Radians(in[0]), lat = Radians(in[1]);
    if (c.common.e == 0.0) {
        SphereForward(c, out, lon, lat);
        return;
    }
    const double dlon = FromCentralMeridian(Constants(c), lon);
    if (WithinSeries(dlon)) {
        EllipsoidForward(c, out, lon, lat);
    } else {
        KrugerEllipsoidForward(c, out, dlon, lat);
    }
}

// Whether an easting may belong to a position within the series' reach: on the sphere no
// position within it lies farther from the central meridian than atanh(sin reach) = 0.05238, and
// on the ellipsoid a few parts in a thousand less.
bool EastingWithinSeries(const DerivedConstants& c, double x)
{
    constexpr double kFarthest = 0.0530;
    return std::fabs(x - c.common.falseEasting) <= kFarthest * std::fabs(Constants(c).k);
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    if (c.common.e == 0.0) {
        SphereInverse(c, out, in);
        return;
    }
    // Within their reach the series' inverse, in one pass; beyond it Krueger's, refined on the
    // forward only far out (beyond 3800 km of the central meridian it loses accuracy: 1e-4
    // degrees at 80).
    const int error = errno;
    if (EastingWithinSeries(c, in[0]) && EllipsoidSeriesInverse(c, out, in)) {
        return;
    }
    errno = error;
    KrugerEllipsoidInverse(c, out, in);
    if (!(std::fabs(in[0] - c.common.falseEasting) <= kKrugerExactEasting * std::fabs(Constants(c).k))) {
        RefineInverse(c, Forward, KrugerEllipsoidInverse, in, out);
    }
}

// Point scale, the same in every direction; includes k0.
double Scale(const DerivedConstants& c, const CoordinatePair& position)
{
    const TransverseMercatorConstants& tm = Constants(c);
    const double lon = Radians(position[0]), lat = Radians(position[1]);
    const double dlon = FromCentralMeridian(tm, lon);
    if (c.common.e == 0.0) {
        const double b = std::cos(lat) * std::sin(dlon);
        return tm.k0 / std::sqrt(1.0 - b * b);
    }
    if (!WithinSeries(dlon)) {
        return tm.k0 * KrugerScaleAndConvergence(tm.kruger, dlon, lat).scale;
    }
    const SeriesTerms s = Terms(c, lon, lat);
    const double a2 = s.a * s.a, t = s.t, cc = s.c;
    return tm.k0
        * (1.0
            + a2
                * ((1.0 + cc) / 2.0
                    + a2
                        * ((5.0 - 4.0 * t + 42.0 * cc + 13.0 * cc * cc - 28.0 * tm.ep2) / 24.0
                            + (61.0 - 148.0 * t + 16.0 * t * t) * a2 / 720.0)));
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    const TransverseMercatorConstants& tm = Constants(c);
    const double lat = Radians(position[1]);
    const double dlon = FromCentralMeridian(tm, Radians(position[0]));
    if (c.common.e == 0.0) {
        // The sphere's exact value: the series that serves the ellipsoid near its central
        // meridian is degrees off where the sphere's formulas still hold.
        return Degrees(std::atan2(std::sin(dlon) * std::sin(lat), std::cos(dlon)));
    }
    if (!WithinSeries(dlon)) {
        return Degrees(KrugerScaleAndConvergence(tm.kruger, dlon, lat).convergence);
    }
    const double cosLat = std::cos(lat), tanLat = std::tan(lat);
    const double cc = tm.ep2 * cosLat * cosLat;
    const double l2 = dlon * dlon * cosLat * cosLat;
    return Degrees(dlon * std::sin(lat)
        * (1.0 + l2 * (1.0 + 3.0 * cc) / 3.0 + l2 * l2 * (2.0 - tanLat * tanLat) / 15.0));
}

} // namespace

void SetupTransverseMercator(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    TransverseMercatorConstants& tm = StartFamilyConstants<TransverseMercatorConstants>(cs.derived);
    tm.lon0 = Radians(Parameter(cs, 1));
    tm.lat0 = common.lat0;
    tm.k0 = common.scaleReduction;
    tm.k = common.scaledRadiusReduced;
    tm.ep2 = common.es / (1.0 - common.es);
    tm.kruger = MakeKrugerSeries(common.e);
    tm.m0 = KrugerMeridianDistance(tm.kruger, tm.lat0, std::sin(tm.lat0), std::cos(tm.lat0));
    tm.footpoint = FootpointLatitudeCoefficients(common.e);
    cs.operations = {Forward, Inverse, Scale, Scale, Scale, Convergence};
    if (tm.k0 == 0.0) {
        MarkDomainError();
    }
}
