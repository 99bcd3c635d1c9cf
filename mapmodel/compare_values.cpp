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

template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : a == b ? 0 : 1;
}

template <std::size_t N>
int CompareFields(std::string_view a, std::string_view b, std::string_view pattern)
{
    std::array<std::int32_t, N> fa{};
    std::array<std::int32_t, N> fb{};
    if (ScanIntegers(a, pattern, fa) != static_cast<int>(N) || ScanIntegers(b, pattern, fb) != static_cast<int>(N))
        return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (fa[i] != fb[i])
            return fa[i] < fb[i] ? -1 : 1;
    return 0;
}

int CompareBytes(std::string_view a, std::string_view b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -static_cast<unsigned char>(b[n]) : static_cast<unsigned char>(a[n]);
}

}  // namespace

SqlValueGroup GroupOfSqlType(int typeCode)
{
    switch (typeCode) {
    case kSqlNumeric:
    case kSqlDecimal:
    case kSqlFloat:
    case kSqlReal:
    case kSqlDouble:
    case kSqlBigInt: return SqlValueGroup::Real;
    case kSqlInteger:
    case kSqlSmallInt:
    case kSqlTinyInt: return SqlValueGroup::Integer;
    case kSqlDate: return SqlValueGroup::Date;
    case kSqlTime: return SqlValueGroup::Time;
    case kSqlTimestamp: return SqlValueGroup::Timestamp;
    default: return SqlValueGroup::Text;
    }
}

int CompareValuesByType(std::string_view a, std::string_view b, int typeCode)
{
    switch (GroupOfSqlType(typeCode)) {
    case SqlValueGroup::Real: return Order(ToReal(a), ToReal(b));
    case SqlValueGroup::Integer: return Order(ToInteger(a), ToInteger(b));
    case SqlValueGroup::Date: return CompareFields<3>(a, b, kStoredDateFormat);
    case SqlValueGroup::Time: return CompareFields<3>(a, b, kStoredTimeFormat);
    case SqlValueGroup::Timestamp: return CompareFields<6>(a, b, kStoredTimestampFormat);
    case SqlValueGroup::Text: return CompareBytes(a, b);
    }
    return 0;
}
