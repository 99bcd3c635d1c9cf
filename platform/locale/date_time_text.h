// Dates and times as the user's locale writes them (a caller may give another locale). A format
// picture uses the date letters d, M, y and the time letters h, H, m, s, t (the time marker);
// without one the flags choose the locale's short or long form.
#pragma once

#include <QDateTime>
#include <QLocale>

#include <optional>
#include <string>

enum DateTextFlags { kShortDate = 1, kLongDate = 2 };
enum TimeTextFlags { kTimeNoMinutesOrSeconds = 1, kTimeNoSeconds = 2, kTimeNoMarker = 4, kTime24Hour = 8 };

// The date of the time (local time), or of today without one.
std::string FormatDateText(const std::optional<QDateTime>& time, int flags, const char* picture = nullptr,
    const QLocale& locale = QLocale());
// Empty when the three numbers are no date.
std::string FormatDateFromParts(int year, int month, int day, int flags, const char* picture = nullptr,
    const QLocale& locale = QLocale());
std::string FormatTimeText(const std::optional<QDateTime>& time, int flags, const char* picture = nullptr,
    const QLocale& locale = QLocale());
// Empty when the three numbers are no time of day.
std::string FormatTimeFromParts(int hour, int minute, int second, int flags, const char* picture = nullptr,
    const QLocale& locale = QLocale());
