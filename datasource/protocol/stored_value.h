// The stored forms of attribute values, independent of the user's locale: numbers as plain
// decimal texts with '.' as the point, dates, times and timestamps in the fixed forms that the
// map model's scan patterns (mapmodel/compare_values.h) read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The shortest plain decimal text that reads back as the same value (2.5, not 2.500000).
std::string FormatStoredReal(double value);
std::string FormatStoredReal(float value);

// The number a stored or sent text holds when it is wholly one finite plain decimal number
// (blanks around it allowed); none otherwise.
std::optional<double> ParseStoredReal(std::string_view text);

std::string FormatStoredDate(std::int32_t year, std::int32_t month, std::int32_t day);
std::string FormatStoredTime(std::int32_t hour, std::int32_t minute, std::int32_t second);
// Year, month, day, hour, minute, second.
std::string FormatStoredTimestamp(const std::int32_t fields[6]);
