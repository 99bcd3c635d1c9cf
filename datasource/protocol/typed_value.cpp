/*
 * Converts attribute values between their stored text and the text shown or edited, choosing the
 * path by the group of the column's SQL type. Numbers go through the caller's locale object;
 * dates, times and timestamps are scanned into integer fields that are then formatted, printed or
 * range-checked; the conversions hand other types back unchanged. CheckTypedText asks more than
 * NormalizeTypedValue, which prints whatever complete fields it read, so an edited text has to be
 * checked before its normalised form is stored.
 */
#include "datasource/protocol/typed_value.h"

#include "datasource/protocol/stored_value.h"
#include "mapmodel/compare_values.h"
#include "mapmodel/integer_scan.h"
#include "platform/messages/message_ids.h"

#include <limits>
#include <span>

namespace {

bool IsNumber(SqlValueGroup group)
{
    return group == SqlValueGroup::Real || group == SqlValueGroup::Integer;
}

bool IsDateOrTime(SqlValueGroup group)
{
    return group == SqlValueGroup::Date || group == SqlValueGroup::Time || group == SqlValueGroup::Timestamp;
}

std::string_view PatternOf(SqlValueGroup group)
{
    switch (group) {
    case SqlValueGroup::Date:
        return kStoredDateFormat;
    case SqlValueGroup::Time:
        return kStoredTimeFormat;
    default:
        return kStoredTimestampFormat;
    }
}

std::size_t FieldCountOf(SqlValueGroup group)
{
    return group == SqlValueGroup::Timestamp ? 6 : 3;
}

struct ScannedFields {
    std::int32_t values[6] = {};
    bool complete = false; // all fields read
    bool exact = false; // and nothing after them
};

// With 2024-03-05x as a date all three fields are read, so complete is set, but a character is
// left over and exact stays false. Showing and normalising need only complete; CheckTypedText
// needs exact.
ScannedFields ScanFields(std::string_view text, SqlValueGroup group)
{
    ScannedFields fields;
    std::size_t consumed = 0;
    const std::size_t count = FieldCountOf(group);
    fields.complete = ScanIntegers(text, PatternOf(group), std::span(fields.values, count), consumed)
        == static_cast<int>(count);
    fields.exact = fields.complete && consumed == text.size();
    return fields;
}

std::string PrintFields(const ScannedFields& fields, SqlValueGroup group)
{
    const std::int32_t* v = fields.values;
    switch (group) {
    case SqlValueGroup::Date:
        return FormatStoredDate(v[0], v[1], v[2]);
    case SqlValueGroup::Time:
        return FormatStoredTime(v[0], v[1], v[2]);
    default:
        return FormatStoredTimestamp(v);
    }
}

// Accepts an optional sign and digits that fit 32 bits. An empty text or a lone sign ends at the
// size test, so text[0] exists in the final return.
bool IsIntegerText(std::string_view text)
{
    std::size_t at = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    if (at == text.size())
        return false;
    long long value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
        value = value * 10 + (text[at] - '0');
        // The limit is 2147483648, one above the largest 32-bit value, because -2147483648 is
        // valid; the final return refuses it without a minus. Testing at each digit keeps value
        // from overflowing on long texts.
        if (value > static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1)
            return false;
    }
    return text[0] == '-' || value <= std::numeric_limits<std::int32_t>::max();
}

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

int CheckFields(const ScannedFields& fields, SqlValueGroup group)
{
    const std::int32_t* v = fields.values;
    switch (group) {
    case SqlValueGroup::Date:
        return ValidateDate(v[0], v[1], v[2]);
    case SqlValueGroup::Time:
        return ValidateTime(v[0], v[1], v[2]);
    default:
        // The time is looked at only when ValidateDate gives 0, so a bad date decides the message.
        if (int date = ValidateDate(v[0], v[1], v[2]))
            return date;
        return ValidateTime(v[3], v[4], v[5]);
    }
}

int BadFormMessage(SqlValueGroup group)
{
    switch (group) {
    case SqlValueGroup::Date:
        return kMsgBadDate;
    case SqlValueGroup::Time:
        return kMsgBadTime;
    default:
        return kMsgBadTimestamp;
    }
}

} // namespace

int StoredDecimals(std::string_view stored)
{
    // 12.50 gives 5 - 2 - 1 = 2, so a trailing zero counts as a decimal.
    const std::size_t point = stored.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(stored.size() - point - 1);
}

std::string FormatTypedValue(std::string_view stored, int type, const ITypedValueLocale& locale)
{
    const SqlValueGroup group = GroupOfSqlType(type);
    if (IsNumber(group))
        return locale.FormatNumber(stored, StoredDecimals(stored), true);
    if (!IsDateOrTime(group))
        return std::string(stored);
    const ScannedFields fields = ScanFields(stored, group);
    if (!fields.complete)
        return std::string(stored);
    const std::int32_t* v = fields.values;
    std::string shown;
    switch (group) {
    case SqlValueGroup::Date:
        shown = locale.FormatLongDate(v[0], v[1], v[2]);
        break;
    case SqlValueGroup::Time:
        shown = locale.FormatTime24(v[0], v[1], v[2]);
        break;
    default:
        const std::string date = locale.FormatLongDate(v[0], v[1], v[2]);
        const std::string time = locale.FormatTime24(v[3], v[4], v[5]);
        // Half a timestamp is not shown: if either part comes back empty, shown stays empty and
        // the stored text is returned.
        if (!date.empty() && !time.empty())
            shown = date + " " + time;
    }
    // A date the calendar does not have is shown as stored rather than as nothing.
    return shown.empty() ? std::string(stored) : shown;
}

std::string StripTypedNumber(std::string_view stored, int type, const ITypedValueLocale& locale)
{
    if (IsNumber(GroupOfSqlType(type)))
        return locale.FormatNumber(stored, StoredDecimals(stored), false);
    return std::string(stored);
}

std::string NormalizeTypedValue(std::string_view edited, int type, const ITypedValueLocale& locale)
{
    const SqlValueGroup group = GroupOfSqlType(type);
    if (IsNumber(group))
        return locale.NormaliseNumber(edited);
    if (IsDateOrTime(group)) {
        const ScannedFields fields = ScanFields(edited, group);
        // Month 3 is printed as 03, but month 13 is printed too, since no range is checked here.
        if (fields.complete)
            return PrintFields(fields, group);
    }
    return std::string(edited);
}

int ValidateDate(int year, int month, int day)
{
    if (!InRange(year, 1601, 9999))
        return kMsgYearOutOfRange;
    if (!InRange(month, 1, 12))
        return kMsgMonthOutOfRange;
    if (!InRange(day, 1, 31))
        return kMsgDayOutOfRange;
    return 0;
}

int ValidateTime(int hour, int minute, int second)
{
    if (!InRange(hour, 0, 23))
        return kMsgHourOutOfRange;
    if (!InRange(minute, 0, 59))
        return kMsgMinuteOutOfRange;
    if (!InRange(second, 0, 59))
        return kMsgSecondOutOfRange;
    return 0;
}

int CheckTypedText(std::string_view edited, int type, const ITypedValueLocale& locale)
{
    // Comes before the type is looked at, so an empty text is refused for Text columns too.
    if (edited.empty())
        return kMsgTextRequired;
    const SqlValueGroup group = GroupOfSqlType(type);
    switch (group) {
    case SqlValueGroup::Integer:
        // Tests the plain form, the same one NormalizeTypedValue returns. A decimal separator
        // becomes '.' there, so 3.0 is refused as an integer.
        return IsIntegerText(locale.NormaliseNumber(edited)) ? 0 : kMsgNotAnInteger;
    case SqlValueGroup::Real:
        // The condition asks whether the optional holds a value, so the number 0 passes.
        return ParseStoredReal(locale.NormaliseNumber(edited)) ? 0 : kMsgNotANumber;
    case SqlValueGroup::Text:
        return 0;
    default:
        break;
    }
    const ScannedFields fields = ScanFields(edited, group);
    return fields.exact ? CheckFields(fields, group) : BadFormMessage(group);
}
