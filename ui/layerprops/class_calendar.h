// The calendar arithmetic of date, time and timestamp classes: day numbers of the Gregorian
// calendar applied to every year (also before its introduction), day 0 being 15 October 1582,
// earlier days negative; times as seconds of the day. Texts are the stored forms of
// datasource/protocol/stored_value.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::int64_t kSecondsPerDay = 86400;

// The quotient rounded towards minus infinity; b > 0.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b);
bool IsLeapYear(std::int64_t year);

// 0 for a month outside 1 .. 12, a day outside the month or a year beyond +-2^40 (so
// 15 October 1582 stands in for any invalid date).
std::int64_t DayNumberFromDate(int day, int month, std::int64_t year);
// The day numbers of the first and the last day of those years.
std::int64_t FirstDayNumber();
std::int64_t LastDayNumber();
// The exact inverse of DayNumberFromDate for every day number it gives, as "YYYY-MM-DD"; the
// text of day 0 for any other.
std::string DateTextFromDayNumber(std::int64_t dayNumber);
// The text of a seconds-of-the-day value, as "HH:MM:SS" (hours go on past 23).
std::string TimeTextFromSeconds(std::int64_t seconds);

// Day number of a stored date text; 0 when it does not read as year, month, day or the date is
// not valid.
std::int64_t DayNumberFromDateText(std::string_view text);
// Seconds of the day of a stored time text; none when it does not read as hours, minutes,
// seconds.
std::optional<std::int64_t> SecondsFromTimeText(std::string_view text);

struct TimestampParts {
    std::int64_t dayNumber = 0; // 0 for a date part that is not valid
    std::int64_t seconds = 0;
};
// A stored timestamp text; none when it does not read as date and time.
std::optional<TimestampParts> TimestampFromText(std::string_view text);
std::string TimestampText(const TimestampParts& parts);
