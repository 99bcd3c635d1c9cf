// Attribute values of remote data kept in their stored form (stored_value.h) and typed by the
// SQL type code of their column: what the user sees, what the user edits, what is stored back,
// and the check of an edited text by type. The user's number, date and time conventions come
// from the application through ITypedValueLocale.
#pragma once

#include "platform/messages/message_ids.h"

#include <string>
#include <string_view>

class ITypedValueLocale {
public:
    virtual ~ITypedValueLocale() = default;

    // A plain number text ('.' as the point) shown with the given decimals and the user's
    // decimal separator, grouped by the user's rule when grouping is set; the plain text when it
    // cannot be shown.
    virtual std::string FormatNumber(std::string_view plain, int decimals, bool grouping) const = 0;
    // An edited number made plain: blanks and TABs dropped, the first decimal separator made a
    // '.', later ones dropped.
    virtual std::string NormaliseNumber(std::string_view edited) const = 0;
    // Empty when the fields make no date or time of day.
    virtual std::string FormatLongDate(int year, int month, int day) const = 0;
    virtual std::string FormatTime24(int hour, int minute, int second) const = 0;
};

// The decimals a stored number keeps: the characters after its first '.'.
int StoredDecimals(std::string_view stored);

// The text shown for a stored value: numbers with the user's separators and grouping, dates
// and times in the user's long date and 24-hour time, anything else as stored.
std::string FormatTypedValue(std::string_view stored, int type, const ITypedValueLocale& locale);
// The text edited for a stored value: numbers without grouping, anything else as stored.
std::string StripTypedNumber(std::string_view stored, int type, const ITypedValueLocale& locale);
// The stored form of an edited text: numbers made plain, dates and times printed again in the
// stored form when they read as one, anything else as typed.
std::string NormalizeTypedValue(std::string_view edited, int type, const ITypedValueLocale& locale);

// 0 when the values make a date (year 1601 to 9999; the day is not checked against the month)
// or a time of day; else the message of the first field out of range.
int ValidateDate(int year, int month, int day);
int ValidateTime(int hour, int minute, int second);

// 0 when an edited text may be stored under the type; else the message that says why not: an
// empty text, an integer or number that does not read as one, a date, time or timestamp that
// is not exactly one in the stored form, or one out of range.
int CheckTypedText(std::string_view edited, int type, const ITypedValueLocale& locale);
