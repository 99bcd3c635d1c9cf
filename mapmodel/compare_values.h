// SQL type codes (ODBC numbering) and the one comparison of attribute value texts by type. The
// texts are compared as the C library reads numbers in the "C" locale, whatever the process
// locale is, and without switching it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum SqlTypeCode : int {
    kSqlChar = 1,
    kSqlNumeric = 2,
    kSqlDecimal = 3,
    kSqlInteger = 4,
    kSqlSmallInt = 5,
    kSqlFloat = 6,
    kSqlReal = 7,
    kSqlDouble = 8,
    kSqlDate = 9,
    kSqlTime = 10,
    kSqlTimestamp = 11,
    kSqlVarChar = 12,
    kSqlLongVarChar = -1,
    kSqlBigInt = -5,
    kSqlTinyInt = -6,
};

enum class SqlValueGroup { Real, Integer, Date, Time, Timestamp, Text };

// Any code not listed as a number, date, time or timestamp is text.
SqlValueGroup GroupOfSqlType(int typeCode);

// The stored forms of dates, times and timestamps (patterns of ScanIntegers), most significant
// field first; the data-source code writes values in the same forms.
inline constexpr std::string_view kStoredDateFormat = "%d-%d-%d";
inline constexpr std::string_view kStoredTimeFormat = "%d:%d:%d";
inline constexpr std::string_view kStoredTimestampFormat = "%d-%d-%d %d:%d:%d";

// A value text read once for comparisons under one type code.
struct SqlValue {
    SqlValueGroup group = SqlValueGroup::Text;
    double real = 0;
    long integer = 0;
    std::array<std::int32_t, 6> fields {};
    bool scanned = false; // dates, times, timestamps: all fields found
    std::string text; // texts
};
SqlValue ParseValueByType(std::string_view text, int typeCode);
// The comparison of two values read under the same type code.
int CompareParsedValues(const SqlValue& a, const SqlValue& b);

// Negative, 0 or positive as a is below, equal to or above b:
// - reals and integers: -1, 0, 1 of their values; a text that does not start with a number is 0;
// - dates, times, timestamps: their fields in order; -1 whenever either text does not scan;
// - texts: the sign of a byte comparison (not normalised to -1 or 1).
int CompareValuesByType(std::string_view a, std::string_view b, int typeCode);
