/*
 * Orders two attribute value texts by the SQL type code they are given with. The code is mapped to
 * a group, the group decides which member of SqlValue the parse fills, and the comparison then
 * reads that same member. Callers that compare one value many times can parse it once and keep the
 * SqlValue; CompareValuesByType parses both sides on each call.
 */
#include "mapmodel/compare_values.h"

#include "mapmodel/integer_scan.h"
#include "platform/locale/locale_guard.h"

#include <array>
#include <cstdlib>
#include <string>

namespace {

// The C library's string-to-double and text-to-long in the "C" locale, on a copy that is
// terminated; nothing after the number matters.
double ToReal(std::string_view text)
{
    std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, CLocale());
}

long ToInteger(std::string_view text)
{
    std::string copy(text);
    return strtol_l(copy.c_str(), nullptr, 10, CLocale());
}

template <class T> int Order(T a, T b)
{
    return a < b ? -1 : a == b ? 0 : 1;
}

// Scans the fields of a date, time or timestamp; true when all of them were found.
bool ScanFields(std::string_view text, SqlValueGroup group, std::array<std::int32_t, 6>& fields)
{
    switch (group) {
    case SqlValueGroup::Date:
        // A date fills only the first three of the six fields. The others stay 0 in both values
        // and so compare as equal later.
        return ScanIntegers(text, kStoredDateFormat, std::span(fields).first(3)) == 3;
    case SqlValueGroup::Time:
        return ScanIntegers(text, kStoredTimeFormat, std::span(fields).first(3)) == 3;
    default:
        return ScanIntegers(text, kStoredTimestampFormat, fields) == 6;
    }
}

int CompareFields(const SqlValue& a, const SqlValue& b)
{
    if (!a.scanned || !b.scanned)
        return -1;
    // The most significant field comes first, so the first difference decides: 2021-03-15 is below
    // 2021-10-01 because 3 is less than 10, and the days are not looked at.
    for (std::size_t i = 0; i < a.fields.size(); ++i)
        if (a.fields[i] != b.fields[i])
            return a.fields[i] < b.fields[i] ? -1 : 1;
    return 0;
}

int CompareBytes(std::string_view a, std::string_view b)
{
    std::size_t n = std::min(a.size(), b.size());
    // Bytes are compared as unsigned, so those from 0x80 up sort after ASCII whether or not plain
    // char is signed.
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (a.size() == b.size())
        return 0;
    // One text is the beginning of the other here, and the longer one's next byte gives the
    // result: "ab" against "abc" returns -99, the negated code of 'c'.
    return a.size() < b.size() ? -static_cast<unsigned char>(b[n]) : static_cast<unsigned char>(a[n]);
}

} // namespace

SqlValueGroup GroupOfSqlType(int typeCode)
{
    switch (typeCode) {
    case kSqlNumeric:
    case kSqlDecimal:
    case kSqlFloat:
    case kSqlReal:
    case kSqlDouble:
    case kSqlBigInt:
        return SqlValueGroup::Real;
    case kSqlInteger:
    case kSqlSmallInt:
    case kSqlTinyInt:
        return SqlValueGroup::Integer;
    case kSqlDate:
        return SqlValueGroup::Date;
    case kSqlTime:
        return SqlValueGroup::Time;
    case kSqlTimestamp:
        return SqlValueGroup::Timestamp;
    default:
        return SqlValueGroup::Text;
    }
}

SqlValue ParseValueByType(std::string_view text, int typeCode)
{
    SqlValue value;
    value.group = GroupOfSqlType(typeCode);
    switch (value.group) {
    case SqlValueGroup::Real:
        value.real = ToReal(text);
        break;
    case SqlValueGroup::Integer:
        value.integer = ToInteger(text);
        break;
    case SqlValueGroup::Date:
    case SqlValueGroup::Time:
    case SqlValueGroup::Timestamp:
        // A failed scan can leave some fields filled, so scanned has to be checked before the
        // fields are used.
        value.scanned = ScanFields(text, value.group, value.fields);
        break;
    case SqlValueGroup::Text:
        value.text = text;
        break;
    }
    return value;
}

int CompareParsedValues(const SqlValue& a, const SqlValue& b)
{
    // Only the group of a is looked at; a value b of another group would be read through a member
    // its parse did not fill.
    switch (a.group) {
    case SqlValueGroup::Real:
        return Order(a.real, b.real);
    case SqlValueGroup::Integer:
        return Order(a.integer, b.integer);
    case SqlValueGroup::Date:
    case SqlValueGroup::Time:
    case SqlValueGroup::Timestamp:
        return CompareFields(a, b);
    case SqlValueGroup::Text:
        return CompareBytes(a.text, b.text);
    }
    return 0;
}

int CompareValuesByType(std::string_view a, std::string_view b, int typeCode)
{
    // Texts are compared in place, which spares the copies that SqlValue would hold.
    if (GroupOfSqlType(typeCode) == SqlValueGroup::Text)
        return CompareBytes(a, b);
    return CompareParsedValues(ParseValueByType(a, typeCode), ParseValueByType(b, typeCode));
}
