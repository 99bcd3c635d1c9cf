/*
 * Checks the comparison of two column values given as text, whose rules depend on the SQL type
 * code. Each table joins the codes that share a set of rules with cases that the rules of another
 * group would often decide differently, and the main test runs each case for each code. The last
 * test makes sure that parsing numbers leaves the locale settings as they were.
 */
#include "mapmodel/compare_values.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

struct ValueCase {
    const char* a;
    const char* b;
    int expected; // for text: only its sign counts
};

struct TypeTable {
    std::vector<int> codes;
    std::vector<ValueCase> cases;
};

// Reduces a byte difference to -1, 0 or 1: for -2 the terms are 0 - 1 = -1.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Dates and times that cannot be read give -1 on either side, so swapping the arguments does not
// always flip the sign. Text bytes count as unsigned: C3 is 195 and ranks above "z" at 122, where
// a signed char would be negative. Codes without a group of their own, such as 99 or -7, compare
// as text.
const TypeTable kTables[] = {
    {{kSqlNumeric, kSqlDecimal, kSqlFloat, kSqlReal, kSqlDouble, kSqlBigInt},
        {
            {"1.50", "1.5", 0}, {"2", "10", -1}, {"1e3", "999", 1}, {"  -3", "-2.5", -1},
            {"abc", "0", 0}, // no number: 0
            {"", "-0", 0}, {"1,5", "1", 0}, // the "C" locale stops at the comma
            {"12abc", "12", 0}, // what follows the number does not count
            {"0x10", "15", 1}, // the C library reads hexadecimal too
            {"inf", "1e308", 1}, {"1e400", "inf", 0}, // beyond double is infinite
        }},
    {{kSqlInteger, kSqlSmallInt, kSqlTinyInt},
        {
            {"10", "9", 1}, {"1.9", "1", 0}, // stops at the point
            {" +7", "7", 0}, {"-7", "7", -1}, {"abc", "0", 0},
            {"99999999999999999999", "9223372036854775807", 0}, // saturates
            {"0x10", "0", 0}, // decimal digits only
        }},
    {{kSqlDate},
        {
            {"2024-01-31", "2024-02-01", -1},
            {"2024-3-1", "2024-03-01", 0},
            {"2024-12-31", "2024-01-01", 1},
            {"2023-12-31", "2024-01-01", -1}, // the year decides first
            {"31.01.2024", "2024-01-01", -1}, // no stored date: below, either way round
            {"2024-01-01", "31.01.2024", -1},
            {"2024-01", "2024-01-01", -1},
        }},
    {{kSqlTime},
        {
            {"10:00:00", "9:59:59", 1},
            {"10:00:00", "10:00:00", 0},
            {"10:00", "10:00:00", -1},
            {"10:00:00", "10:00", -1},
        }},
    {{kSqlTimestamp},
        {
            {"2024-01-01 10:00:00", "2024-01-01 09:00:00", 1},
            {"2024-01-01 10:00:00", "2024-01-01 10:00:00", 0},
            {"2024-01-01  10:00:01", "2024-01-01 10:00:00", 1}, // any white space between
            {"2024-01-01", "2024-01-01 00:00:00", -1},
            {"2024-01-01 00:00:00", "2024-01-01", -1},
        }},
    {{kSqlChar, kSqlVarChar, kSqlLongVarChar, 0, 99, -7},
        {
            {"10", "5", -1}, // bytes, not numbers
            {"abc", "abc", 0},
            {"B", "a", -1}, // case counts
            {"\xC3\xA9", "z", 1},
            {"ab", "abc", -1},
            {"abc", "ab", 1},
        }},
};

TEST(CompareValuesByType, FollowsTheRulesOfEachTypeCode)
{
    for (const auto& table : kTables) {
        for (int code : table.codes) {
            for (const auto& c : table.cases) {
                int result = CompareValuesByType(c.a, c.b, code);
                EXPECT_EQ(Sign(result), c.expected) << "type " << code << ": " << c.a << " vs " << c.b;
                // Callers may rely on exactly -1, 0 or 1 outside the text group, so here the raw
                // result is compared, not its sign.
                if (GroupOfSqlType(code) != SqlValueGroup::Text)
                    EXPECT_EQ(result, c.expected) << "type " << code << ": results are -1, 0 or 1";
            }
        }
    }
}

TEST(CompareValuesByType, TextResultsAreTheByteDifference)
{
    // 97 - 99 gives -2, not -1.
    EXPECT_EQ(CompareValuesByType("a", "c", kSqlVarChar), 'a' - 'c');
}

TEST(CompareValuesByType, LeavesTheLocaleAlone)
{
    // Copied into a string because a later setlocale call may overwrite the returned buffer. A
    // null argument only queries, here and in uselocale.
    std::string processLocale = std::setlocale(LC_ALL, nullptr);
    locale_t threadLocale = uselocale(nullptr);
    for (int i = 0; i < 100; ++i)
        CompareValuesByType("1.5", "2.5", kSqlDouble);
    // The process and the thread each have a locale setting, so both are checked.
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), processLocale);
    EXPECT_EQ(uselocale(nullptr), threadLocale);
}

} // namespace
