/*
 * Finds round class intervals and the colours between the two ends of a ramp. A raw interval is
 * split into a power of ten and a mantissa, the mantissa is rounded up, and the bounds are set on
 * multiples of the result; the covering variant repeats this with wider intervals until the
 * classes reach the maximum.
 */
#include "ui/layerprops/class_intervals.h"

#include "graphics/color_table.h"

#include <cfloat>
#include <cmath>

namespace {

// Mantissas within this share of a step are taken as on it (0.3 is 2.9999999999999996 x 10^-1).
constexpr double kStepTolerance = 1e-9;
// The smallest power of ten that keeps the mantissa arithmetic in normal doubles.
constexpr int kSmallestExponent = -300;
constexpr int kLargestExponent = 300;
// Each widening multiplies the interval by at least 1.05, so this is far beyond any range.
constexpr int kMaxWidenings = 200;

// The next half step not below m (1.5 for 1.1, 7.5 for 7.5).
double HalfStepAbove(double m)
{
    return std::ceil(m * 2.0 * (1.0 - kStepTolerance)) / 2.0;
}

} // namespace

int RoundMantissa(double m)
{
    if (m <= 1.0 + kStepTolerance)
        return 1;
    for (int k = 2; k <= 9; ++k)
        if (m <= k * (1.0 + kStepTolerance))
            return k;
    return 10;
}

double RoundIntervalForClasses(double x, int n)
{
    // Needs x > 0 for the logarithm; ComputeClassInterval makes sure of it.
    const int e = static_cast<int>(std::floor(std::log10(x)));
    const double scale = std::pow(10.0, e);
    const double m = x / scale;
    double r = RoundMantissa(m);
    // Over n classes the rounding would add more than one raw interval. For 72 and ten classes 8 -
    // 7.2 exceeds 0.72, so 7.5 is taken and the result is 75.
    if (r - m > m / n)
        r = HalfStepAbove(m);
    return scale * r;
}

bool ComputeClassInterval(int n, double minimum, double maximum, ClassInterval& result)
{
    if (n < 1 || !std::isfinite(minimum) || !std::isfinite(maximum) || minimum > maximum)
        return false;
    if (minimum == maximum) {
        result = {minimum, maximum, 0.0};
        return true;
    }
    const double raw = (maximum - minimum) / n;
    // The difference can overflow, and the division can underflow to 0.
    if (!std::isfinite(raw) || raw <= 0.0)
        return false;
    const double exponent = std::floor(std::log10(raw));
    if (exponent < kSmallestExponent || exponent > kLargestExponent)
        return false;
    const double d = RoundIntervalForClasses(raw, n);
    result = {std::floor(minimum / d) * d, std::ceil(maximum / d) * d, d};
    return std::isfinite(result.lower) && std::isfinite(result.upper);
}

bool ComputeCoveringClassInterval(int n, double minimum, double maximum, ClassInterval& result)
{
    if (!ComputeClassInterval(n, minimum, maximum, result))
        return false;
    for (int i = 0; i < kMaxWidenings && result.interval > 0.0; ++i) {
        if (result.lower + n * result.interval >= maximum)
            return true;
        // The factor has to exceed the step tolerance, or rounding would return the same interval.
        // For 7 .. 26 in two classes, 10 from 0 reaches only 20; the next interval, 15, reaches
        // 30.
        const double wider = RoundIntervalForClasses(result.interval * (1.0 + 1e-6), n);
        if (!std::isfinite(wider))
            return false;
        result.interval = wider;
        result.lower = std::floor(minimum / wider) * wider;
        result.upper = std::ceil(maximum / wider) * wider;
    }
    return result.interval == 0.0;
}

int InterpolateRampColor(const CColorTable& table, int from, int to, int n, int i)
{
    if (i <= 0 || i >= n || n < 2)
        return from;
    // The end colour is returned as it is, since cut steps may miss it: 0 to 255 over five classes
    // steps by 63 and would stop at 252.
    if (i == n - 1)
        return to;
    const ColorEntry a = table.GetEntry(from);
    const ColorEntry b = table.GetEntry(to);
    auto channel = [&](int x, int y) {
        const int step = (y - x) / (n - 1);
        return static_cast<std::uint8_t>(i * step + x);
    };
    const ColorEntry mixed {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue)};
    return table.FindNearest(mixed, kFirstPickerColor);
}
