/*
 * Does complex arithmetic on plain value pairs and evaluates three sums over a coefficient list.
 * The polynomial and its derivative share one recurrence and differ in the weight and the first
 * index; the weighted power sum builds its powers directly. The degree is first cut to the
 * coefficients present, so a short or empty list is never read past its end.
 */
#include "coordsys/complex_math.h"

#include <algorithm>
#include <cmath>

namespace {

int BoundedDegree(std::span<const ComplexNumber> coefficients, int n)
{
    // An empty list gives -1, which the evaluators turn into a zero result.
    return std::min(n, static_cast<int>(coefficients.size()) - 1);
}

// Evaluates sum of weight(k) C[k] z^(k - shift) for k = shift..n with the real-multiplier
// recurrence (r = 2 Re z, s = |z|^2), which needs one complex product in all.
template <class Weight>
ComplexNumber WeightedPolynomial(
    ComplexNumber z, std::span<const ComplexNumber> c, int n, int shift, Weight weight)
{
    const int degree = n - shift;
    auto term = [&](int k) { return ComplexScale(c[static_cast<size_t>(k + shift)], weight(k + shift)); };
    if (degree < 0) {
        return {};
    }
    if (degree == 0) {
        return term(0);
    }
    // Since z^2 = r z - s, the terms taken so far can be held as a z + b. Multiplying by z and
    // adding the next term gives (b + r a) z + (term - s a). For coefficients 1, 2, 3 at z = 2, r
    // and s are 4; a, b go from 3, 2 to 14, -11, and the result is 28 - 11 = 17.
    const double r = 2.0 * z.re;
    const double s = z.re * z.re + z.im * z.im;
    ComplexNumber a = term(degree);
    ComplexNumber b = term(degree - 1);
    for (int k = degree - 2; k >= 0; --k) {
        // The old a is needed for both updates.
        const ComplexNumber t = a;
        a = ComplexAdd(b, ComplexScale(t, r));
        b = ComplexSubtract(term(k), ComplexScale(t, s));
    }
    return ComplexAdd(ComplexMultiply(z, a), b);
}

} // namespace

ComplexNumber ComplexAdd(ComplexNumber a, ComplexNumber b)
{
    return {a.re + b.re, a.im + b.im};
}

ComplexNumber ComplexSubtract(ComplexNumber a, ComplexNumber b)
{
    return {a.re - b.re, a.im - b.im};
}

ComplexNumber ComplexMultiply(ComplexNumber a, ComplexNumber b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

ComplexNumber ComplexDivide(ComplexNumber a, ComplexNumber b)
{
    if (b.re == 0.0 && b.im == 0.0) {
        return {1e37, 1e37};
    }
    const double d = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}

ComplexNumber ComplexScale(ComplexNumber a, double factor)
{
    return {a.re * factor, a.im * factor};
}

double ComplexModulus(ComplexNumber a)
{
    return std::sqrt(a.re * a.re + a.im * a.im);
}

ComplexNumber ComplexPolynomial(ComplexNumber z, std::span<const ComplexNumber> coefficients, int n)
{
    return WeightedPolynomial(z, coefficients, BoundedDegree(coefficients, n), 0, [](int) { return 1.0; });
}

ComplexNumber ComplexPolynomialDerivative(ComplexNumber z, std::span<const ComplexNumber> coefficients, int n)
{
    // Shift 1 drops the constant term: 1, 2, 3 at z = 2 gives 2 + 6 * 2 = 14.
    return WeightedPolynomial(
        z, coefficients, BoundedDegree(coefficients, n), 1, [](int k) { return static_cast<double>(k); });
}

ComplexNumber ComplexWeightedPowerSum(ComplexNumber z, std::span<const ComplexNumber> coefficients, int n)
{
    const int degree = BoundedDegree(coefficients, n);
    ComplexNumber sum;
    // Starts at z so that the first pass, k = 2, already holds z^2. Degrees below 2 give zero.
    ComplexNumber power = z;
    for (int k = 2; k <= degree; ++k) {
        power = ComplexMultiply(power, z);
        sum = ComplexAdd(
            sum, ComplexScale(ComplexMultiply(coefficients[static_cast<size_t>(k)], power), k - 1.0));
    }
    return sum;
}
