// New Zealand Map Grid: the published complex-polynomial conformal projection, its coefficients
// constants of the family; origin, false origin, scale and ellipsoid come from the definition.
#include <array>
#include <cmath>

#include "coordsys/complex_math.h"
#include "coordsys/projection_rules.h"
#include "coordsys/projections/grid_convergence.h"
#include "coordsys/projections/longitude_difference.h"
#include "coordsys/projections/setup_checks.h"

namespace {

constexpr double kSeriesUnit = 0.036; // a latitude difference in degrees in units of 10^5 arc seconds

// The latitude series A1..A10, the forward's B0..B6, the inverse start's C0..C6 and the inverse
// latitude series D1..D9.
constexpr std::array<double, 10> kA = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
    -0.0055161, 0.0026906, -0.001333, 0.00067, -0.00034};
constexpr std::array<ComplexNumber, 7> kB
    = {{{0.0, 0.0}, {0.7557853228, 0.0}, {0.249204646, 0.003371507}, {-0.001541739, 0.041058560},
        {-0.10162907, 0.01727609}, {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967}}};
constexpr std::array<ComplexNumber, 7> kC
    = {{{0.0, 0.0}, {1.3231270439, 0.0}, {-0.577245789, -0.007809598}, {0.508307513, -0.112208952},
        {-0.15094762, 0.18200602}, {1.01418179, 1.64497696}, {1.9660549, 2.5127645}}};
constexpr std::array<double, 9> kD
    = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594, 0.007317, 0.01220, 0.00394, -0.0013};

constexpr int kDegree = 6;
constexpr int kNewtonSteps = 2;

struct NewZealandMapGridConstants {
    double lon0, lat0; // degrees, used as they stand
    double rk; // a x combined scale x k0
};

const NewZealandMapGridConstants& Constants(const DerivedConstants& c)
{
    return FamilyConstants<NewZealandMapGridConstants>(c);
}

// Sum of t[n-1] x^n for n = 1 .. size, by Horner's scheme.
template <std::size_t N> double PowerSeries(const std::array<double, N>& t, double x)
{
    double sum = 0.0;
    for (std::size_t n = N; n > 0; --n) {
        sum = (sum + t[n - 1]) * x;
    }
    return sum;
}

void Forward(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const NewZealandMapGridConstants& k = Constants(c);
    const double dpsi = PowerSeries(kA, (in[1] - k.lat0) * kSeriesUnit);
    const double dlon = LongitudeDifference(Radians(in[0]), Radians(k.lon0));
    const ComplexNumber z = ComplexPolynomial({dpsi, dlon}, kB, kDegree);
    out = {c.common.falseEasting + k.rk * z.im, c.common.falseNorthing + k.rk * z.re};
}

void Inverse(const DerivedConstants& c, CoordinatePair& out, const CoordinatePair& in)
{
    const NewZealandMapGridConstants& k = Constants(c);
    const ComplexNumber z {(in[1] - c.common.falseNorthing) / k.rk, (in[0] - c.common.falseEasting) / k.rk};
    ComplexNumber theta = ComplexPolynomial(z, kC, kDegree);
    for (int i = 0; i < kNewtonSteps; ++i) {
        theta = ComplexDivide(ComplexAdd(z, ComplexWeightedPowerSum(theta, kB, kDegree)),
            ComplexPolynomialDerivative(theta, kB, kDegree));
    }
    out = {k.lon0 + Degrees(theta.im), k.lat0 + PowerSeries(kD, theta.re) / kSeriesUnit};
}

// Point scale (the same in every direction), without k0.
double Scale(const DerivedConstants& c, const CoordinatePair& position)
{
    return NumericalScale(c, Forward, position, ScaleDirection::meridian, true);
}

double Convergence(const DerivedConstants& c, const CoordinatePair& position)
{
    return GridNorthConvergence(c, Forward, Inverse, position, ConvergenceAzimuth::ellipsoid, true);
}

} // namespace

void SetupNewZealandMapGrid(CoordinateSystem& cs)
{
    cs.derived.common = MakeCommonConstants(cs);
    NewZealandMapGridConstants& k = StartFamilyConstants<NewZealandMapGridConstants>(cs.derived);
    k.lon0 = cs.definition.originLongitude;
    k.lat0 = cs.definition.originLatitude;
    k.rk = cs.derived.common.scaledRadiusReduced;
    cs.operations = {Forward, Inverse, Scale, Scale, Scale, Convergence};
    if (k.rk == 0.0) {
        MarkDomainError();
    }
}
