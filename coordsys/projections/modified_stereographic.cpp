// Modified stereographic conformal projection: the (oblique) stereographic of the conformal sphere
// followed by a complex polynomial whose coefficients the definition gives.
#include <array>
#include <cmath>

#include "coordsys/complex_math.h"
#include "coordsys/latitude_series.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/ellipsoid_functions.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

constexpr int kMaxDegree = 12;
constexpr int kCorrections = 6;
constexpr double kCentreMetres = 1e-9; // on the ground: the centre itself
constexpr double kToleranceMetres = 1e-7; // on the ground, of the inverse's iteration

struct ModifiedStereographicConstants {
    double lon0, lat0;
    double sinChi1, cosChi1; // of the conformal latitude of the centre (its latitude on a sphere)
    double rk; // a x combined scale x k0
    SeriesCoefficients conformal;
    std::array<ComplexNumber, kMaxDegree + 1> c; // C0 = 0, C1..Cn
    int n;
};

const ModifiedStereographicConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<ModifiedStereographicConstants>(c);
}

// The stereographic of the conformal sphere (unit radius, scale 2 at the antipode's side) and its
// scale factor k'.
struct Stereo {
    ComplexNumber z;
    double k;
    double chi;
};

Stereo StereoOf(const DerivedConstants& c, const CoordinatePair& position)
{
    const ModifiedStereographicConstants& k = Constants(c);
    const double chi = ConformalLatitude(c.common.e, Radians(position[1]));
    const double dlon = LongitudeDifference(Radians(position[0]), k.lon0);
    const double sinChi = std::sin(chi), cosChi = std::cos(chi);
    const double cosDlon = CosineSnapped(dlon);
    const double s = 2.0 / (1.0 + k.sinChi1 * sinChi + k.cosChi1 * cosChi * cosDlon);
    return {
        {s * cosChi * SineReduced(dlon), s * (k.cosChi1 * sinChi - k.sinChi1 * cosChi * cosDlon)}, s, chi};
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const ModifiedStereographicConstants& k = Constants(c);
    const ComplexNumber p = ComplexPolynomial(StereoOf(c, in).z, k.c, k.n);
    out = {c.common.falseEasting + k.rk * p.re, c.common.falseNorthing + k.rk * p.im};
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const ModifiedStereographicConstants& k = Constants(c);
    const double x = in[0] - c.common.falseEasting, y = in[1] - c.common.falseNorthing;
    const double scale = std::fabs(c.common.combinedScale * c.common.scaleReduction);
    if (std::fabs(x) < kCentreMetres * scale && std::fabs(y) < kCentreMetres * scale) {
        out = {Degrees(k.lon0), Degrees(k.lat0)};
        return;
    }
    const ComplexNumber z {x / k.rk, y / k.rk};
    const double tolerance = kToleranceMetres * scale / std::fabs(k.rk);
    ComplexNumber r = z;
    for (int i = 0;; ++i) {
        const ComplexNumber miss = ComplexSubtract(ComplexPolynomial(r, k.c, k.n), z);
        if (ComplexModulus(miss) < tolerance) {
            break;
        }
        if (i == kCorrections || !std::isfinite(miss.re) || !std::isfinite(miss.im)) {
            // Newton's corrections found no point of the polynomial there.
            MarkDomainError();
            break;
        }
        r = ComplexSubtract(r, ComplexDivide(miss, ComplexPolynomialDerivative(r, k.c, k.n)));
    }
    const double rho = ComplexModulus(r);
    const double cc = 2.0 * std::atan(rho / 2.0);
    const double sinC = std::sin(cc), cosC = std::cos(cc);
    const double chi
        = std::asin(std::fmax(-1.0, std::fmin(1.0, cosC * k.sinChi1 + r.im * sinC * k.cosChi1 / rho)));
    const double dlon = std::atan2(r.re * sinC, rho * k.cosChi1 * cosC - r.im * k.sinChi1 * sinC);
    out = {Degrees(ReduceAngle(k.lon0 + dlon)), Degrees(ConformalToGeodeticLatitude(k.conformal, chi))};
}

// Point scale (the same in every direction), without k0.
double Scale(const DerivedConstants& c, const CoordinatePair& position)
{
    const ModifiedStereographicConstants& k = Constants(c);
    const Stereo s = StereoOf(c, position);
    double scale = ComplexModulus(ComplexPolynomialDerivative(s.z, k.c, k.n)) * s.k;
    if (c.common.e != 0.0) {
        // From the ellipsoid to its conformal sphere.
        scale *= std::cos(s.chi) / ParallelRadius(c.common.es, Radians(position[1]));
    }
    return scale;
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    return GridNorthConvergence(c, Forward, Inverse, position, ConvergenceAzimuth::ellipsoid, true);
}

} // namespace

void SetupModifiedStereographic(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    const CommonConstants& common = cs.derived.common;
    ModifiedStereographicConstants& k = StartFamilyConstants<ModifiedStereographicConstants>(cs.derived);
    k.lon0 = common.lon0;
    k.lat0 = common.lat0;
    const double chi1 = ConformalLatitude(common.e, common.lat0);
    k.sinChi1 = std::sin(chi1);
    k.cosChi1 = std::cos(chi1);
    k.rk = common.scaledRadiusReduced;
    k.conformal = ConformalLatitudeCoefficients(common.es);
    k.n = 0;
    for (int j = 1; j <= kMaxDegree; ++j) {
        const ComplexNumber cj {Parameter(cs, 2 * j - 1), Parameter(cs, 2 * j)};
        k.c[static_cast<std::size_t>(j)] = cj;
        // A coefficient counts unless both its parts are zero.
        if (cj.re != 0.0 || cj.im != 0.0) {
            k.n = j;
        }
    }
    cs.operations = {Forward, Inverse, Scale, Scale, Scale, Convergence};
    // Without a coefficient every position lands on the false origin.
    if (k.n == 0 || k.rk == 0.0) {
        MarkDomainError();
    }
}
