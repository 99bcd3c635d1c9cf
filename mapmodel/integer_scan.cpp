/*
 * Walks a pattern and a text side by side and collects the integers that the pattern asks for.
 * Each pattern character either moves the text position on or ends the scan, and integers taken
 * before a mismatch stay in the output.
 */
#include "mapmodel/integer_scan.h"

#include <limits>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void SkipSpace(std::string_view text, std::size_t& at)
{
    while (at < text.size() && IsSpace(text[at]))
        ++at;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One %d field; false when no digit follows.
bool TakeInteger(std::string_view text, std::size_t& at, std::int32_t& value)
{
    SkipSpace(text, at);
    // The sign and digits are read through p, so a sign without a digit behind it is not consumed.
    std::size_t p = at;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    if (p >= text.size() || !IsDigit(text[p]))
        return false;
    // This is 2147483648, one above the largest 32-bit value, because the smallest one has that
    // magnitude.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    // Digits past the limit are consumed but no longer added, which keeps the magnitude below ten
    // times the limit and so within 64 bits.
    for (; p < text.size() && IsDigit(text[p]); ++p)
        if (magnitude < kLimit)
            magnitude = magnitude * 10 + (text[p] - '0');
    if (magnitude > kLimit)
        magnitude = kLimit;
    std::int64_t signedValue = negative ? -magnitude : magnitude;
    // Only a positive value can still be too large: 2147483648 becomes 2147483647, while
    // -2147483648 fits.
    if (signedValue > std::numeric_limits<std::int32_t>::max())
        signedValue = std::numeric_limits<std::int32_t>::max();
    value = static_cast<std::int32_t>(signedValue);
    at = p;
    return true;
}

} // namespace

int ScanIntegers(std::string_view text, std::string_view pattern, std::span<std::int32_t> out)
{
    std::size_t consumed = 0;
    return ScanIntegers(text, pattern, out, consumed);
}

int ScanIntegers(
    std::string_view text, std::string_view pattern, std::span<std::int32_t> out, std::size_t& at)
{
    at = 0;
    int count = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
            // The room in out is tested first, so out[count] is not formed past its end.
            if (static_cast<std::size_t>(count) >= out.size() || !TakeInteger(text, at, out[count]))
                break;
            ++count;
            ++i;
        } else if (IsSpace(pattern[i])) {
            SkipSpace(text, at);
        } else if (at < text.size() && text[at] == pattern[i]) {
            ++at;
        } else {
            break;
        }
    }
    return count;
}
