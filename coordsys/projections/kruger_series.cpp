#include "coordsys/projections/kruger_series.h"

#include <cmath>
#include <complex>

namespace {

using Complex = std::complex<double>;

constexpr int kTauIterations = 10;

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

// Clenshaw's recurrence for sum of c_j F_j, F_j = sin or cos(2 j z), given w = 2 cos 2z: b1, b2.
template <class Number, std::size_t N>
void Recur(const std::array<double, N>& c, Number w, Number& b1, Number& b2)
{
    for (std::size_t j = N; j >= 1; --j) {
        const Number b = c[j - 1] + w * b1 - b2;
        b2 = b1;
        b1 = b;
    }
}

// sum of c_j sin(2 j z) for j = 1..6, and its derivative sum of 2 j c_j cos(2 j z), by
// Clenshaw's recurrence: one sine, cosine, sinh and cosh each in place of twelve.
struct SineSeries {
    Complex value;
    Complex derivative;
};

SineSeries SumSines(const std::array<double, 6>& c, Complex z)
{
    const double sinXi = std::sin(2.0 * z.real()), cosXi = std::cos(2.0 * z.real());
    const double sinhEta = std::sinh(2.0 * z.imag()), coshEta = std::cosh(2.0 * z.imag());
    const Complex s2 {sinXi * coshEta, cosXi * sinhEta}, c2 {cosXi * coshEta, -sinXi * sinhEta};
    const Complex w = 2.0 * c2;
    std::array<double, 6> weighted {};
    for (std::size_t j = 0; j < c.size(); ++j) {
        weighted[j] = 2.0 * static_cast<double>(j + 1) * c[j];
    }
    Complex b1 {}, b2 {}, d1 {}, d2 {};
    Recur(c, w, b1, b2);
    Recur(weighted, w, d1, d2);
    return {b1 * s2, d1 * c2 - d2};
}

// The tangent of the conformal latitude times cos(lat): tau' cos(lat), finite at the poles.
double ConformalTangentTimesCosine(double e, double sinLat)
{
    const double sigma = std::sinh(e * std::atanh(e * sinLat));
    return sinLat * std::sqrt(1.0 + sigma * sigma) - sigma;
}

// The latitude's tangent whose conformal latitude has the tangent tauPrime: Newton's method on
// tau' (tau), which converges in two or three steps from tau = tau'.
double TangentOfConformal(double e, double es, double tauPrime)
{
    double tau = tauPrime;
    for (int i = 0; i < kTauIterations; ++i) {
        const double root = std::sqrt(1.0 + tau * tau);
        const double sigma = std::sinh(e * std::atanh(e * tau / root));
        const double reached = tau * std::sqrt(1.0 + sigma * sigma) - sigma * root;
        const double step = (tauPrime - reached) * (1.0 + (1.0 - es) * tau * tau)
            / ((1.0 - es) * std::sqrt(1.0 + reached * reached) * root);
        tau += step;
        if (!(std::fabs(step) > 1e-14 * std::fmax(1.0, std::fabs(tau)))) {
            break;
        }
    }
    return tau;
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
    }
    for (int j = 0; j < 4; ++j) {
        s.rectifying[j] = PolynomialInN(kRectifying[j], n);
    }
    return s;
}

double KrugerMeridianDistance(const KrugerSeries& s, double lat, double sinLat, double cosLat)
{
    double b1 = 0.0, b2 = 0.0;
    Recur(s.rectifying, 2.0 * (cosLat - sinLat) * (cosLat + sinLat), b1, b2);
    return s.rectifyingRadius * (lat + b1 * 2.0 * sinLat * cosLat);
}

KrugerGrid KrugerForward(const KrugerSeries& s, double dlon, double lat)
{
    double tangent = 0.0, cosLat = 0.0;
    const Complex z = ConformalGrid(s, dlon, lat, tangent, cosLat);
    const Complex grid = s.rectifyingRadius * (z + SumSines(s.alpha, z).value);
    return {grid.real(), grid.imag()};
}

KrugerPosition KrugerInverse(const KrugerSeries& s, const KrugerGrid& grid)
{
    const Complex zeta = Complex(grid.northing, grid.easting) / s.rectifyingRadius;
    const Complex z = zeta - SumSines(s.beta, zeta).value;
    const double xi = z.real(), eta = z.imag();
    const double sinhEta = std::sinh(eta), cosXi = std::cos(xi);
    const double tauPrime = std::sin(xi) / std::sqrt(sinhEta * sinhEta + cosXi * cosXi);
    return {std::atan2(sinhEta, cosXi), std::atan(TangentOfConformal(s.e, s.es, tauPrime))};
}

KrugerFactors KrugerScaleAndConvergence(const KrugerSeries& s, double dlon, double lat)
{
    double tangent = 0.0, cosLat = 0.0;
    const Complex z = ConformalGrid(s, dlon, lat, tangent, cosLat);
    // The sphere's part, then the series' turn and stretch (its complex derivative).
    const double cosLon = std::cos(dlon), sinLat = std::sin(lat);
    const double sphereScale = std::sqrt(1.0 - s.es * sinLat * sinLat) / std::hypot(tangent, cosLat * cosLon);
    const double sphereTurn = std::atan2(tangent * std::sin(dlon), std::hypot(tangent, cosLat) * cosLon);
    const Complex derivative = 1.0 + SumSines(s.alpha, z).derivative;
    return {sphereScale * s.rectifyingRadius * std::abs(derivative), sphereTurn - std::arg(derivative)};
}
