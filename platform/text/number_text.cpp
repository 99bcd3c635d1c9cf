/*
 * Works out how many decimals a number needs, by its magnitude or from its rounded text, and
 * strips the zeros that end such a text.
 */
#include "platform/text/number_text.h"

#include <charconv>
#include <cmath>

namespace {
constexpr double kShrinkFactor = 0.1;
constexpr int kMaximumSteps = 10;
} // namespace

int DecimalPlacesForValue(double value)
{
    if (value == 0 || std::isnan(value))
        return 0;
    double magnitude = std::fabs(value);
    double threshold = 10.0;
    int count = 0;
    // For 0.05 the threshold falls from 10 to 1, 0.1 and 0.01, which gives 3.
    while (threshold > magnitude) {
        threshold *= kShrinkFactor;
        if (++count > kMaximumSteps)
            break;
    }
    return count;
}

int DecimalsOfRoundedValue(double value, int maximum)
{
    // The largest double has 309 digits before the point, so with sign and point 89 decimals still
    // fit.
    char buffer[400];
    const auto written
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, maximum);
    if (written.ec != std::errc())
        return maximum;
    std::string text(buffer, written.ptr);
    StripTrailingZeros(text);
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : int(text.size() - point - 1);
}

void StripTrailingZeros(std::string& text)
{
    std::size_t point = text.rfind('.');
    if (point == std::string::npos)
        return;
    // The point is not a zero, so the search stops there at the latest: "100.00" becomes "100.".
    std::size_t last = text.find_last_not_of('0');
    text.resize(std::max(last, point) + 1);
}
