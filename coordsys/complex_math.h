// Complex arithmetic and complex polynomials for the conformal projections defined by them.
#pragma once

#include <span>

struct ComplexNumber {
    double re = 0.0;
    double im = 0.0;
};

ComplexNumber ComplexAdd(ComplexNumber a, ComplexNumber b);
ComplexNumber ComplexSubtract(ComplexNumber a, ComplexNumber b);
ComplexNumber ComplexMultiply(ComplexNumber a, ComplexNumber b);
// A divisor of zero (either sign) gives 1e37 + 1e37 i instead of dividing.
ComplexNumber ComplexDivide(ComplexNumber a, ComplexNumber b);
ComplexNumber ComplexScale(ComplexNumber a, double factor);
double ComplexModulus(ComplexNumber a);

// P(z) = sum of C[k] z^k for k = 0..n; n is bounded by the coefficients given.
ComplexNumber ComplexPolynomial(ComplexNumber z, std::span<const ComplexNumber> coefficients, int n);
// P'(z) = sum of k C[k] z^(k-1) for k = 1..n.
ComplexNumber ComplexPolynomialDerivative(
    ComplexNumber z, std::span<const ComplexNumber> coefficients, int n);
// Sum of (k - 1) C[k] z^k for k = 2..n.
ComplexNumber ComplexWeightedPowerSum(ComplexNumber z, std::span<const ComplexNumber> coefficients, int n);
