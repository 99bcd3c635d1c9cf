/*
 * Turns numbers, dates and times into stored texts and reads a number back, with the same result
 * under any user locale. Reals are written by std::to_chars, which ignores the locale, and read by
 * strtod_l with the C locale, so the point is '.' both ways. Dates and times share one snprintf
 * helper that pads the fields but checks no ranges.
 */
#include "datasource/protocol/stored_value.h"

#include "datasource/protocol/sql_text.h"
#include "platform/locale/locale_guard.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Printed forms of the stored date, time and timestamp; the scan patterns read them.
constexpr const char* kDatePrint = "%04d-%02d-%02d";
constexpr const char* kTimePrint = "%02d:%02d:%02d";
constexpr const char* kTimestampPrint = "%04d-%02d-%02d %02d:%02d:%02d";

template <class Real> std::string ShortestFixed(Real value)
{
    // Fixed notation has no exponent, so 1e300 takes 301 characters; 512 leaves room for the
    // longest double.
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

template <class... Fields> std::string Print(const char* format, Fields... fields)
{
    // Six 32-bit fields of at most 11 characters and five separators make 71, so n stays inside
    // the buffer.
    char buffer[96];
    int n = std::snprintf(buffer, sizeof buffer, format, fields...);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

std::string FormatStoredReal(double value)
{
    return ShortestFixed(value);
}

std::string FormatStoredReal(float value)
{
    return ShortestFixed(value);
}

std::optional<double> ParseStoredReal(std::string_view text)
{
    const std::string number(TrimBlanks(text));
    if (!IsSqlNumberText(number))
        return std::nullopt;
    const double value = strtod_l(number.c_str(), nullptr, CLocale());
    // 1e999 has the form of a number but reads as infinity, which is refused here.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FormatStoredDate(std::int32_t year, std::int32_t month, std::int32_t day)
{
    return Print(kDatePrint, year, month, day);
}

std::string FormatStoredTime(std::int32_t hour, std::int32_t minute, std::int32_t second)
{
    return Print(kTimePrint, hour, minute, second);
}

std::string FormatStoredTimestamp(const std::int32_t fields[6])
{
    return Print(kTimestampPrint, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
}
