/*
 * Turns stored date, time and timestamp texts into day numbers and seconds that can be added and
 * divided, and turns the results back into texts. Reading splits a text into integers with
 * ReadFields, checks their ranges and hands dates to DayNumberFromDate; writing undoes that count
 * by cycles, years and months. An invalid date falls back to day 0, while a time or timestamp that
 * does not read gives no value.
 */
#include "ui/layerprops/class_calendar.h"

#include "datasource/protocol/stored_value.h"

#include <array>
#include <charconv>
#include <limits>

namespace {

// 1 January of year 1 is day 1 in this count; 15 October 1582 is its day 577736.
constexpr std::int64_t kDayOfCalendarStart = 577736;
// 400 years of 365 days plus 97 leap days: 100 multiples of 4, less 4 centuries, plus the one
// divisible by 400.
constexpr std::int64_t kDaysPer400Years = 146097;
constexpr std::array<int, 12> kMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The years both directions take: far beyond any stored date, and day counts well inside 64 bits.
constexpr std::int64_t kLargestYear = std::int64_t(1) << 40;

int MonthLength(int month, std::int64_t year)
{
    return month == 2 && IsLeapYear(year) ? 29 : kMonthLengths[static_cast<std::size_t>(month - 1)];
}

std::int64_t DaysBeforeMonth(int month, std::int64_t year)
{
    std::int64_t days = 0;
    for (int m = 1; m < month; ++m)
        days += MonthLength(m, year);
    return days;
}

// Reads the integers of a text separated by the given separators, in order; the whole text
// must be used, blanks around it allowed.
template <std::size_t N>
bool ReadFields(std::string_view text, const char (&separators)[N], std::array<std::int64_t, N>& fields)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < N; ++i) {
        // from_chars takes a minus sign but no blank or plus, so "-5-03-01" reads as -5, 3, 1 and
        // "1999- 3-1" fails.
        auto [next, error] = std::from_chars(at, end, fields[i]);
        if (error != std::errc())
            return false;
        at = next;
        // The literal's closing zero counts towards N: "--" gives three fields, and the zero after
        // the last one ends the loop.
        if (separators[i] == '\0')
            break;
        if (at == end || *at != separators[i])
            return false;
        ++at;
    }
    return at == end;
}

std::string Digits(std::int64_t value, int width)
{
    std::string text = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

bool IsYearInRange(std::int64_t year)
{
    return year >= -kLargestYear && year <= kLargestYear;
}

} // namespace

std::int64_t FirstDayNumber()
{
    return DayNumberFromDate(1, 1, -kLargestYear);
}

std::int64_t LastDayNumber()
{
    return DayNumberFromDate(31, 12, kLargestYear);
}

// C++ division cuts towards zero, so a negative a with a remainder needs one less: -1 by 4 gives
// -1, not 0. Year 0 and earlier depend on this.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

bool IsLeapYear(std::int64_t year)
{
    if (year % 4 != 0)
        return false;
    if (year % 100 == 0 && year % 400 != 0)
        return false;
    return true;
}

std::int64_t DayNumberFromDate(int day, int month, std::int64_t year)
{
    if (month < 1 || month > 12 || day < 1 || day > MonthLength(month, year))
        return 0;
    if (!IsYearInRange(year))
        return 0;
    // The whole years before this one, each with 365 days, plus their leap days. For 15 October
    // 1582, y is 1581: 577065 + 395 - 15 + 3 days, then 273 before October and 15 give 577736,
    // hence day 0.
    const std::int64_t y = year - 1;
    const std::int64_t n = 365 * y + FloorDivide(y, 4) - FloorDivide(y, 100) + FloorDivide(y, 400)
        + DaysBeforeMonth(month, year) + day;
    return n - kDayOfCalendarStart;
}

std::string DateTextFromDayNumber(std::int64_t dayNumber)
{
    // A day beyond the years DayNumberFromDate takes stands for day 0, as an invalid date does.
    if (dayNumber < FirstDayNumber() || dayNumber > LastDayNumber())
        dayNumber = 0;
    // Days since 1 January of year 1, from 0; whole 400-year cycles, then the day within one.
    const std::int64_t a = dayNumber + kDayOfCalendarStart - 1;
    const std::int64_t cycles = FloorDivide(a, kDaysPer400Years);
    std::int64_t day = a - cycles * kDaysPer400Years;
    std::int64_t year = 400 * cycles + 1;
    // Less than one cycle is left, so at most 399 years are taken off. Day 0 arrives with year
    // 1201 and day 139444 and leaves with 1582 and 287, which the month loop turns into month 10
    // and day 14, counted from 0.
    for (;;) {
        const std::int64_t length = IsLeapYear(year) ? 366 : 365;
        if (day < length)
            break;
        day -= length;
        ++year;
    }
    int month = 1;
    while (day >= MonthLength(month, year)) {
        day -= MonthLength(month, year);
        ++month;
    }
    // FormatStoredDate takes the year as 32 bits; a year past that range is put together here
    // instead of being cut off.
    if (year > std::numeric_limits<std::int32_t>::max() || year < std::numeric_limits<std::int32_t>::min())
        return Digits(year, 4) + "-" + Digits(month, 2) + "-" + Digits(day + 1, 2);
    return FormatStoredDate(static_cast<std::int32_t>(year), month, static_cast<std::int32_t>(day + 1));
}

std::string TimeTextFromSeconds(std::int64_t seconds)
{
    const std::int64_t hours = seconds / 3600;
    const auto rest = static_cast<std::int32_t>(seconds % 3600);
    if (hours > std::numeric_limits<std::int32_t>::max() || hours < std::numeric_limits<std::int32_t>::min())
        return Digits(hours, 2) + ":" + Digits(rest / 60, 2) + ":" + Digits(rest % 60, 2);
    return FormatStoredTime(static_cast<std::int32_t>(hours), rest / 60, rest % 60);
}

std::int64_t DayNumberFromDateText(std::string_view text)
{
    std::array<std::int64_t, 3> f {};
    if (!ReadFields(text, "--", f))
        return 0;
    // The bounds are tested before the casts to int, which could otherwise narrow a huge number
    // into a valid month or day.
    if (f[1] < 1 || f[1] > 12 || f[2] < 1 || f[2] > 31)
        return 0;
    return DayNumberFromDate(static_cast<int>(f[2]), static_cast<int>(f[1]), f[0]);
}

std::optional<std::int64_t> SecondsFromTimeText(std::string_view text)
{
    std::array<std::int64_t, 3> f {};
    if (!ReadFields(text, "::", f))
        return std::nullopt;
    // Keeps 3600 * hours well inside 64 bits. Minutes and seconds are not held to 59: "1:75:00"
    // gives 8100.
    constexpr std::int64_t kLimit = std::int64_t(1) << 40;
    for (std::int64_t v : f)
        if (v < -kLimit || v > kLimit)
            return std::nullopt;
    return 3600 * f[0] + 60 * f[1] + f[2];
}

std::optional<TimestampParts> TimestampFromText(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    // With leading blanks gone, the first blank ends the date; further ones before the time are
    // dropped by ReadFields.
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    std::array<std::int64_t, 3> date {};
    if (!ReadFields(text.substr(0, blank), "--", date))
        return std::nullopt;
    const std::optional<std::int64_t> seconds = SecondsFromTimeText(text.substr(blank + 1));
    if (!seconds)
        return std::nullopt;
    TimestampParts parts;
    if (date[1] >= 1 && date[1] <= 12 && date[2] >= 1 && date[2] <= 31)
        parts.dayNumber = DayNumberFromDate(static_cast<int>(date[2]), static_cast<int>(date[1]), date[0]);
    parts.seconds = *seconds;
    return parts;
}

std::string TimestampText(const TimestampParts& parts)
{
    return DateTextFromDayNumber(parts.dayNumber) + " " + TimeTextFromSeconds(parts.seconds);
}
