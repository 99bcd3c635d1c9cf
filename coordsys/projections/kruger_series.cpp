#include "coordsys/projections/kruger_series.h"

#include <cmath>
#include <complex>

#include "coordsys/geodesy.h"

namespace {

using Complex = std::complex<double>;

// Coefficients of n^1 .. n^6 in each alpha_j and beta_j (Krueger 1912; Karney 2011, eqs. 35, 36).
constexpr double kAlpha[6][6] = {
    {1.0 / 2, -2.0 / 3, 5.0 / 16, 41.0 / 180, -127.0 / 288, 7891.0 / 37800},
    {0, 13.0 / 48, -3.0 / 5, 557.0 / 1440, 281.0 / 630, -1983433.0 / 1935360},
    {0, 0, 61.0 / 240, -103.0 / 140, 15061.0 / 26880, 167603.0 / 181440},
    {0, 0, 0, 49561.0 / 161280, -179.0 / 168, 6601661.0 / 7257600},
    {0, 0, 0, 0, 34729.0 / 80640, -3418889.0 / 1995840},
    {0, 0, 0, 0, 0, 212378941.0 / 319334400},
};
constexpr double kBeta[6][6] = {
    {1.0 / 2, -2.0 / 3, 37.0 / 96, -1.0 / 360, -81.0 / 512, 96199.0 / 604800},
    {0, 1.0 / 48, 1.0 / 15, -437.0 / 1440, 46.0 / 105, -1118711.0 / 3870720},
    {0, 0, 17.0 / 480, -37.0 / 840, -209.0 / 4480, 5569.0 / 90720},
    {0, 0, 0, 4397.0 / 161280, -11.0 / 504, -830251.0 / 7257600},
    {0, 0, 0, 0, 4583.0 / 161280, -108847.0 / 3991680},
    {0, 0, 0, 0, 0, 20648693.0 / 638668800},
};

// The geodetic latitude of the conformal latitude chi: coefficients of n^1 .. n^6 in those of
// sin 2j chi (Krueger 1912; Karney 2011, eq. 8), good to 1e-15 radians where Newton's method on
// the conformal latitude took three sinh and atanh each.
constexpr double kGeodetic[6][6] = {
    {2.0, -2.0 / 3, -2.0, 116.0 / 45, 26.0 / 45, -2854.0 / 675},
    {0, 7.0 / 3, -8.0 / 5, -227.0 / 45, 2704.0 / 315, 2323.0 / 945},
    {0, 0, 56.0 / 15, -136.0 / 35, -1262.0 / 105, 73814.0 / 2835},
    {0, 0, 0, 4279.0 / 630, -332.0 / 35, -399572.0 / 14175},
    {0, 0, 0, 0, 4174.0 / 315, -144838.0 / 6237},
    {0, 0, 0, 0, 0, 601676.0 / 22275},
};

// The rectifying latitude mu (the meridian distance over A) of lat: coefficients of n^1 .. n^4 in
// those of sin 2j lat (Helmert 1880), good to n^5, a tenth of a micrometre.
constexpr double kRectifying[4][6] = {
    {-3.0 / 2, 0, 9.0 / 16, 0, 0, 0},
    {0, 15.0 / 16, 0, -15.0 / 32, 0, 0},
    {0, 0, -35.0 / 48, 0, 0, 0},
    {0, 0, 0, 315.0 / 512, 0, 0},
};

// sum of powers[k] n^(k+1), k = 0..5, by Horner's rule.
double PolynomialInN(const double (&powers)[6], double n)
{
    double sum = 0.0;
    for (int k = 5; k >= 0; --k) {
        sum = (sum + powers[k]) * n;
    }
    return sum;
}

// Clenshaw's recurrence for sum of c_j sin(2 j x) of a real x, given w = 2 cos 2x: b1 (the sum
// is b1 sin 2x).
template <std::size_t N> double RecurReal(const std::array<double, N>& c, double w)
{
    double b1 = 0.0, b2 = 0.0;
    for (std::size_t j = N; j >= 1; --j) {
        const double b = c[j - 1] + w * b1 - b2;
        b2 = b1;
        b1 = b;
    }
    return b1;
}

// sin 2z and cos 2z of z = xi + i eta: one sine, cosine and exponential in place of the twelve
// of the series' terms.
struct DoubleAngle {
    Complex sine, cosine;
    double sin2Xi, cos2Xi, growth; // sin 2 xi, cos 2 xi, exp(2 eta)
};

DoubleAngle DoubleAngleOf(Complex z)
{
    DoubleAngle a {};
    a.sin2Xi = std::sin(2.0 * z.real());
    a.cos2Xi = std::cos(2.0 * z.real());
    a.growth = std::exp(2.0 * z.imag());
    const double shrink = 1.0 / a.growth;
    const double sinhEta = (a.growth - shrink) * 0.5, coshEta = (a.growth + shrink) * 0.5;
    a.sine = {a.sin2Xi * coshEta, a.cos2Xi * sinhEta};
    a.cosine = {a.cos2Xi * coshEta, -a.sin2Xi * sinhEta};
    return a;
}

// Below this a shift's sine, cosine, sinh and cosh are their series to the seventh power, good
// to 1e-21 (the inverse's shifts are below 0.003 within 3800 km of the central meridian).
constexpr double kSmallShift = 0.01;

// sin and cos of xi - delta, from those of 2 xi (by the half-angle formula that keeps its
// digits, for |xi| <= pi/2) and a small delta: one sine and cosine in place of two.
void ShiftedSineAndCosine(double xi, const DoubleAngle& a, double delta, double& sinOut, double& cosOut)
{
    if (!(std::fabs(xi) <= kPi / 2.0 && std::fabs(delta) < kSmallShift)) {
        sinOut = std::sin(xi - delta);
        cosOut = std::cos(xi - delta);
        return;
    }
    double sinXi = 0.0, cosXi = 0.0;
    if (a.cos2Xi >= 0.0) {
        cosXi = std::sqrt((1.0 + a.cos2Xi) / 2.0);
        sinXi = a.sin2Xi / (2.0 * cosXi);
    } else {
        sinXi = std::copysign(std::sqrt((1.0 - a.cos2Xi) / 2.0), xi);
        cosXi = a.sin2Xi / (2.0 * sinXi);
    }
    const double d2 = delta * delta;
    const double sinD = delta * (1.0 - d2 * (1.0 / 6) * (1.0 - d2 * (1.0 / 20) * (1.0 - d2 * (1.0 / 42))));
    const double cosD = 1.0 - d2 * 0.5 * (1.0 - d2 * (1.0 / 12) * (1.0 - d2 * (1.0 / 30)));
    sinOut = sinXi * cosD - cosXi * sinD;
    cosOut = cosXi * cosD + sinXi * sinD;
}

// sinh of eta - epsilon, from exp(2 eta) and a small epsilon.
double ShiftedSinh(double eta, const DoubleAngle& a, double epsilon)
{
    if (!(std::fabs(epsilon) < kSmallShift)) {
        return std::sinh(eta - epsilon);
    }
    const double g = std::sqrt(a.growth), shrink = 1.0 / g;
    const double sinhEta = (g - shrink) * 0.5, coshEta = (g + shrink) * 0.5;
    const double e2 = epsilon * epsilon;
    const double sinhE = epsilon * (1.0 + e2 * (1.0 / 6) * (1.0 + e2 * (1.0 / 20) * (1.0 + e2 * (1.0 / 42))));
    const double coshE = 1.0 + e2 * 0.5 * (1.0 + e2 * (1.0 / 12) * (1.0 + e2 * (1.0 / 30)));
    return sinhEta * coshE - coshEta * sinhE;
}

// Clenshaw's recurrence b = c_j + w b1 - b2 down from j = 6, with w = 2 cos 2z, in real parts:
// std::complex's product checks for infinities and NaN by a library call at every step.
Complex Recur(const std::array<double, 6>& c, Complex cosine, Complex& b2)
{
    const double wr = 2.0 * cosine.real(), wi = 2.0 * cosine.imag();
    double r1 = 0.0, i1 = 0.0, r2 = 0.0, i2 = 0.0;
    for (std::size_t j = c.size(); j >= 1; --j) {
        const double r = c[j - 1] + wr * r1 - wi * i1 - r2;
        const double i = wr * i1 + wi * r1 - i2;
        r2 = r1;
        i2 = i1;
        r1 = r;
        i1 = i;
    }
    b2 = {r2, i2};
    return {r1, i1};
}

Complex Times(Complex a, Complex b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// sum of c_j sin(2 j z) for j = 1..6.
Complex SineSum(const std::array<double, 6>& c, const DoubleAngle& angle)
{
    Complex b2 {};
    return Times(Recur(c, angle.cosine, b2), angle.sine);
}

// Its derivative, sum of 2 j c_j cos(2 j z).
Complex SineSumDerivative(const std::array<double, 6>& c, const DoubleAngle& angle)
{
    std::array<double, 6> weighted {};
    for (std::size_t j = 0; j < c.size(); ++j) {
        weighted[j] = 2.0 * static_cast<double>(j + 1) * c[j];
    }
    Complex b2 {};
    const Complex b1 = Recur(weighted, angle.cosine, b2);
    return Times(b1, angle.cosine) - b2;
}

// The tangent of the conformal latitude times cos(lat): tau' cos(lat), finite at the poles.
double ConformalTangentTimesCosine(double e, double sinLat)
{
    const double sigma = std::sinh(e * std::atanh(e * sinLat));
    return sinLat * std::sqrt(1.0 + sigma * sigma) - sigma;
}

// The conformal sphere's transverse Mercator of a position, as xi' + i eta'.
Complex ConformalGrid(const KrugerSeries& s, double dlon, double lat, double& tangent, double& cosLat)
{
    const double sinLat = std::sin(lat);
    cosLat = std::cos(lat);
    tangent = ConformalTangentTimesCosine(s.e, sinLat);
    const double cosLon = std::cos(dlon);
    const double xi = std::atan2(tangent, cosLat * cosLon);
    const double eta = std::asinh(
        cosLat * std::sin(dlon) / std::sqrt(tangent * tangent + cosLat * cosLat * cosLon * cosLon));
    return {xi, eta};
}

} // namespace

KrugerSeries MakeKrugerSeries(double e)
{
    KrugerSeries s;
    s.e = e;
    s.es = e * e;
    const double f = 1.0 - std::sqrt(1.0 - s.es);
    const double n = f / (2.0 - f), n2 = n * n;
    s.rectifyingRadius = (1.0 + n2 * (1.0 / 4 + n2 * (1.0 / 64 + n2 / 256))) / (1.0 + n);
    for (int j = 0; j < 6; ++j) {
        s.alpha[j] = PolynomialInN(kAlpha[j], n);
        s.beta[j] = PolynomialInN(kBeta[j], n);
        s.geodetic[j] = PolynomialInN(kGeodetic[j], n);
    }
    for (int j = 0; j < 4; ++j) {
        s.rectifying[j] = PolynomialInN(kRectifying[j], n);
    }
    return s;
}

double KrugerMeridianDistance(const KrugerSeries& s, double lat, double sinLat, double cosLat)
{
    const double b1 = RecurReal(s.rectifying, 2.0 * (cosLat - sinLat) * (cosLat + sinLat));
    return s.rectifyingRadius * (lat + b1 * 2.0 * sinLat * cosLat);
}

KrugerGrid KrugerForward(const KrugerSeries& s, double dlon, double lat)
{
    double tangent = 0.0, cosLat = 0.0;
    const Complex z = ConformalGrid(s, dlon, lat, tangent, cosLat);
    const Complex grid = s.rectifyingRadius * (z + SineSum(s.alpha, DoubleAngleOf(z)));
    return {grid.real(), grid.imag()};
}

KrugerPosition KrugerInverse(const KrugerSeries& s, const KrugerGrid& grid)
{
    const Complex zeta = Complex(grid.northing, grid.easting) * (1.0 / s.rectifyingRadius);
    const DoubleAngle angle = DoubleAngleOf(zeta);
    // The sphere's grid zeta - shift; its sine, cosine and sinh from those of zeta's double angle.
    const Complex shift = SineSum(s.beta, angle);
    double sinXi = 0.0, cosXi = 0.0;
    ShiftedSineAndCosine(zeta.real(), angle, shift.real(), sinXi, cosXi);
    const double sinhEta = ShiftedSinh(zeta.imag(), angle, shift.imag());
    // The conformal latitude chi, whose tangent is sin xi / r, and its double angle from the
    // same two numbers (finite at the poles, where r is 0).
    const double r2 = sinhEta * sinhEta + cosXi * cosXi, r = std::sqrt(r2);
    const double inverseNorm = 1.0 / (sinXi * sinXi + r2);
    const double sin2Chi = 2.0 * sinXi * r * inverseNorm, cos2Chi = (r2 - sinXi * sinXi) * inverseNorm;
    const double b1 = RecurReal(s.geodetic, 2.0 * cos2Chi);
    return {std::atan2(sinhEta, cosXi), std::atan2(sinXi, r) + b1 * sin2Chi};
}

KrugerFactors KrugerScaleAndConvergence(const KrugerSeries& s, double dlon, double lat)
{
    double tangent = 0.0, cosLat = 0.0;
    const Complex z = ConformalGrid(s, dlon, lat, tangent, cosLat);
    // The sphere's part, then the series' turn and stretch (its complex derivative).
    const double cosLon = std::cos(dlon), sinLat = std::sin(lat);
    const double sphereScale = std::sqrt(1.0 - s.es * sinLat * sinLat) / std::hypot(tangent, cosLat * cosLon);
    const double sphereTurn = std::atan2(tangent * std::sin(dlon), std::hypot(tangent, cosLat) * cosLon);
    const Complex derivative = 1.0 + SineSumDerivative(s.alpha, DoubleAngleOf(z));
    return {sphereScale * s.rectifyingRadius * std::abs(derivative), sphereTurn - std::arg(derivative)};
}
