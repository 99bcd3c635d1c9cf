// The modified polyconic of the International Map of the World: the two bounding parallels of a
// sheet are true circles of the polyconic, the meridians straight lines between them, two
// meridians at a given longitude offset true to scale. Every length is taken times the combined
// scale.
#include <cmath>

#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

constexpr double kEquator = 1.5678588e-10; // radians: latitudes closer to 0 count as 0
// The corrections converge linearly; 11 serve inside a sheet, a point a sheet's width beyond its
// edge takes 13.
constexpr int kCorrections = 30;
constexpr double kInverseTolerance = 1e-7; // metres on the ground

// A bounding parallel: the radius of its circle and its sine, or the equator.
struct BoundingParallel {
    bool equator;
    double r; // radius of the circle
    double sinLat;
};

struct ModifiedPolyconicConstants {
    double lon0;
    double r; // a x combined scale
    double lat1, lat2;
    BoundingParallel p1, p2;
    double offset1; // y of the first parallel's crossing with the central meridian
    // The meridian of true scale between the parallels, linear in meridian distance M:
    // x(M) = x0 + M xm, y(M) = y0 + M ym.
    double x0, xm, y0, ym;
    SeriesCoefficients meridian;
};

const ModifiedPolyconicConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<ModifiedPolyconicConstants>(c);
}

BoundingParallel Parallel(double r, double es, double lat)
{
    if (std::fabs(lat) < kEquator) {
        return {true, 0.0, 0.0};
    }
    const double s = std::sin(lat);
    return {false, r * std::cos(lat) / (s * std::sqrt(1.0 - es * s * s)), s};
}

// Where meridian dlon crosses a bounding parallel, the parallel's crossing with the central
// meridian taken as y = 0.
CoordinatePair OnParallel(const ModifiedPolyconicConstants& k, const BoundingParallel& p, double dlon)
{
    if (p.equator) {
        return {k.r * dlon, 0.0};
    }
    const double f = dlon * p.sinLat;
    const double half = std::sin(f / 2.0);
    return {p.r * std::sin(f), p.r * 2.0 * half * half};
}

double MeridianDistanceOf(const ModifiedPolyconicConstants& k, double lat)
{
    return k.r * MeridianDistance(k.meridian, lat, std::sin(lat), std::cos(lat));
}

struct SheetPoint {
    double x, y;
    double yb; // the meridian's crossing with the second parallel
};

SheetPoint ModifiedPolyconicPoint(const DerivedConstants& c, double lon, double lat)
{
    const ModifiedPolyconicConstants& k = Constants(c);
    if (std::fabs(lat) < kEquator) {
        lat = 0.0;
    }
    const double dlon = LongitudeDifference(lon, k.lon0);
    CoordinatePair a = OnParallel(k, k.p1, dlon);
    a[1] += k.offset1;
    const CoordinatePair b = OnParallel(k, k.p2, dlon);
    // The meridian is the line x = xb + u (y - yb).
    const double u = (a[0] - b[0]) / (a[1] - b[1]);
    const double m = MeridianDistanceOf(k, lat);
    const double ym = k.y0 + m * k.ym;
    if (lat == 0.0) {
        // The equator's circle is the straight line through the meridian of true scale, y = y(M).
        return {b[0] + u * (ym - b[1]), ym, b[1]};
    }
    const double s = std::sin(lat);
    const double r = k.r * std::cos(lat) / (s * std::sqrt(1.0 - c.common.es * s * s));
    const double xm = k.x0 + m * k.xm;
    const double south = lat < 0.0 ? 1.0 : -1.0;
    const double h = ym - r - south * std::sqrt(r * r - xm * xm);
    const double p = b[0] + u * (h - b[1] + r);
    const double x = (p + south * u * std::sqrt((u * u + 1.0) * r * r - p * p)) / (u * u + 1.0);
    return {x, h + r + south * std::sqrt(r * r - x * x), b[1]};
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const SheetPoint p = ModifiedPolyconicPoint(c, Radians(in[0]), Radians(in[1]));
    out = {c.common.falseEasting + p.x, c.common.falseNorthing + p.y};
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const ModifiedPolyconicConstants& k = Constants(c);
    const double x = in[0] - c.common.falseEasting, y = in[1] - c.common.falseNorthing;
    const double tolerance = kInverseTolerance * std::fabs(c.common.combinedScale);
    double lon = k.lon0 + x / (k.r * std::cos(k.lat1));
    double lat = k.lat1;
    for (int i = 0;; ++i) {
        const SheetPoint p = ModifiedPolyconicPoint(c, lon, lat);
        if (std::fabs(x - p.x) <= tolerance && std::fabs(y - p.y) <= tolerance) {
            break;
        }
        if (i == kCorrections || !std::isfinite(p.x) || !std::isfinite(p.y)) {
            // No position of the sheet reaches the point.
            MarkDomainError();
            break;
        }
        if (p.x != 0.0) {
            lon = k.lon0 + (lon - k.lon0) * x / p.x;
        }
        if (p.y != p.yb) {
            lat = k.lat2 + (lat - k.lat2) * (y - p.yb) / (p.y - p.yb);
        }
    }
    out = {Degrees(lon), Degrees(lat)};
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
    return GridNorthConvergence(c, Forward, Inverse, position, ConvergenceAzimuth::ellipsoid, false);
}

} // namespace

void SetupModifiedPolyconic(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    ModifiedPolyconicConstants& k = StartFamilyConstants<ModifiedPolyconicConstants>(cs.derived);
    k.lon0 = Radians(Parameter(cs, 1));
    const double dlon1 = Radians(Parameter(cs, 2) - Parameter(cs, 1));
    k.lat1 = Radians(Parameter(cs, 3));
    k.lat2 = Radians(Parameter(cs, 4));
    k.r = common.scaledRadius;
    k.meridian = MeridianDistanceCoefficients(common.es);
    k.p1 = Parallel(k.r, common.es, k.lat1);
    k.p2 = Parallel(k.r, common.es, k.lat2);
    const CoordinatePair c1 = OnParallel(k, k.p1, dlon1), c2 = OnParallel(k, k.p2, dlon1);
    const double m1 = MeridianDistanceOf(k, k.lat1), m2 = MeridianDistanceOf(k, k.lat2);
    // The meridian of true scale is as long between the parallels as the meridian distance; its
    // first crossing lies north of the second when the first parallel does (either may be named
    // first).
    const double rise
        = (m1 > m2 ? 1.0 : -1.0) * std::sqrt((m1 - m2) * (m1 - m2) - (c1[0] - c2[0]) * (c1[0] - c2[0]));
    const double y1 = c2[1] + rise;
    k.offset1 = y1 - c1[1];
    k.x0 = (m1 * c2[0] - m2 * c1[0]) / (m1 - m2);
    k.xm = (c1[0] - c2[0]) / (m1 - m2);
    k.y0 = (m1 * c2[1] - m2 * y1) / (m1 - m2);
    k.ym = (y1 - c2[1]) / (m1 - m2);
    cs.operations = {Forward, Inverse, ParallelScale, ParallelScale, MeridianScale, Convergence};
    RequireFinite({k.offset1, k.x0, k.xm, k.y0, k.ym});
}
