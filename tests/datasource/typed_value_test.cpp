/*
 * Follows a value from its stored text to the screen and back: FormatTypedValue for display,
 * StripTypedNumber for editing, CheckTypedText for what was typed and NormalizeTypedValue for the
 * stored form again. The SQL type code picks the rules, and a fake locale supplies separators and
 * date forms, so results do not depend on the machine. The last tests cover the stored forms of
 * reals, dates and times, which have to survive being read back.
 */
#include "datasource/protocol/stored_value.h"
#include "datasource/protocol/typed_value.h"
#include "mapmodel/compare_values.h"
#include "platform/messages/message_ids.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The user's conventions of two locales, by the rules of the application's number formatter:
// digits rounded to the decimals, groups of three, a leading minus sign.
class FakeLocale : public ITypedValueLocale {
public:
    FakeLocale(char decimal, char thousands)
        : decimal_(decimal)
        , thousands_(thousands)
    {
    }

    std::string FormatNumber(std::string_view plain, int decimals, bool grouping) const override
    {
        // Text that is no number is passed through unchanged.
        std::optional<double> value = ParseStoredReal(plain);
        if (!value)
            return std::string(plain);
        // The sign is taken off before grouping and put back at the end. Left in, it would count
        // as a digit, and -123 would come out as "-,123".
        std::string digits = testsupport::FormatInC("%.*f", decimals, std::fabs(*value));
        std::string fraction;
        // The fraction is copied before digits is cut to the whole part, because the cut discards
        // it.
        if (std::size_t point = digits.find('.'); point != std::string::npos) {
            fraction = decimal_ + digits.substr(point + 1);
            digits.resize(point);
        }
        std::string whole;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            // A separator goes in where the digits left are a multiple of three. For 1234 that is
            // at index 1, with three left, giving 1.234 in the German form; i > 0 keeps 123 from
            // starting with one.
            if (grouping && i > 0 && (digits.size() - i) % 3 == 0)
                whole += thousands_;
            whole += digits[i];
        }
        return (*value < 0 ? "-" : "") + whole + fraction;
    }
    std::string NormaliseNumber(std::string_view edited) const override
    {
        // Blanks are dropped, the first decimal sign becomes a point and later ones vanish, so
        // "1,2,3" turns into "1.23" in the German form. The thousands sign is kept, so "1.234,5"
        // becomes "1.234.5", which no longer reads as a number.
        std::string out;
        bool pointSeen = false;
        for (char c : edited) {
            if (c == ' ' || c == '\t')
                continue;
            if (c == decimal_) {
                if (!pointSeen)
                    out += '.';
                pointSeen = true;
                continue;
            }
            out += c;
        }
        return out;
    }
    std::string FormatLongDate(int y, int m, int d) const override
    {
        // The wrapper shows that the locale made the text, and the missing leading zeros show that
        // it was given numbers and not the stored string.
        return "date(" + std::to_string(d) + "/" + std::to_string(m) + "/" + std::to_string(y) + ")";
    }
    std::string FormatTime24(int h, int m, int s) const override
    {
        return "time(" + std::to_string(h) + "h" + std::to_string(m) + "m" + std::to_string(s) + ")";
    }

private:
    char decimal_;
    char thousands_;
};

// The two locales swap the same two signs, so code that mixes up decimal and thousands signs fails
// in at least one of them.
const FakeLocale kEnglish('.', ',');
const FakeLocale kGerman(',', '.');

TEST(TypedValue, NumbersKeepTheirStoredDecimals)
{
    // The number of decimals is counted in the stored text, so the final zero of 1234.50 survives;
    // going through the number alone would lose it.
    EXPECT_EQ(FormatTypedValue("1234.50", kSqlNumeric, kEnglish), "1,234.50");
    EXPECT_EQ(StripTypedNumber("1234.50", kSqlNumeric, kEnglish), "1234.50");
    EXPECT_EQ(NormalizeTypedValue("1234.50", kSqlNumeric, kEnglish), "1234.50");
    EXPECT_EQ(FormatTypedValue("1234.50", kSqlNumeric, kGerman), "1.234,50");
    // The text for editing has the user's decimal sign but no grouping, and the next line turns it
    // back into the stored form.
    EXPECT_EQ(StripTypedNumber("1234.50", kSqlNumeric, kGerman), "1234,50");
    EXPECT_EQ(NormalizeTypedValue("1234,50", kSqlNumeric, kGerman), "1234.50");
    EXPECT_EQ(FormatTypedValue("1234567", kSqlInteger, kEnglish), "1,234,567");
    EXPECT_EQ(FormatTypedValue("-42", kSqlSmallInt, kGerman), "-42");
    EXPECT_EQ(FormatTypedValue("12", kSqlBigInt, kGerman), "12");
    EXPECT_EQ(StoredDecimals("3.125"), 3);
    EXPECT_EQ(StoredDecimals("3"), 0);
    // A point with nothing after it counts as no decimals.
    EXPECT_EQ(StoredDecimals("3."), 0);
}

TEST(TypedValue, DatesAndTimesShowInTheUsersFormWhenTheyRead)
{
    EXPECT_EQ(FormatTypedValue("2024-02-29", kSqlDate, kEnglish), "date(29/2/2024)");
    EXPECT_EQ(FormatTypedValue("7:5:9", kSqlTime, kEnglish), "time(7h5m9)");
    EXPECT_EQ(
        FormatTypedValue("1999-12-31 23:59:58", kSqlTimestamp, kEnglish), "date(31/12/1999) time(23h59m58)");
    // Text that does not read as its type is shown as stored, and so is a timestamp without its
    // time part on the next line.
    EXPECT_EQ(FormatTypedValue("yesterday", kSqlDate, kEnglish), "yesterday");
    EXPECT_EQ(FormatTypedValue("1999-12-31", kSqlTimestamp, kEnglish), "1999-12-31");
    EXPECT_EQ(StripTypedNumber("2024-02-29", kSqlDate, kEnglish), "2024-02-29");
    // Normalising pads to two digits and reduces the gap in a timestamp to one space, so
    // differently typed forms end up as the same stored text.
    EXPECT_EQ(NormalizeTypedValue("2024-2-9", kSqlDate, kEnglish), "2024-02-09");
    EXPECT_EQ(NormalizeTypedValue("7:5:9", kSqlTime, kEnglish), "07:05:09");
    EXPECT_EQ(NormalizeTypedValue("1999-1-2  3:4:5", kSqlTimestamp, kEnglish), "1999-01-02 03:04:05");
    EXPECT_EQ(NormalizeTypedValue("soon", kSqlTime, kEnglish), "soon");
}

TEST(TypedValue, TextsStayAsTyped)
{
    // The codes 0 and 99 are handled like the character types: blanks and commas stay, and the
    // check accepts the text.
    for (int type : {int(kSqlChar), int(kSqlVarChar), int(kSqlLongVarChar), 0, 99}) {
        EXPECT_EQ(FormatTypedValue("  a 1,5 ", type, kGerman), "  a 1,5 ");
        EXPECT_EQ(NormalizeTypedValue("  a 1,5 ", type, kGerman), "  a 1,5 ");
        EXPECT_EQ(CheckTypedText("  a 1,5 ", type, kGerman), 0);
    }
}

TEST(TypedValue, EditedTextsAreCheckedByType)
{
    // A message of 0 means accepted. The German form is used throughout, so the comma is the
    // decimal sign. "1 234" passes as an integer because blanks are dropped, while 2147483648 is
    // one above the 32-bit range. Empty text is refused for a character type as well. The last
    // entry has both a bad year and a bad hour and expects the year's message, so the date is
    // checked before the time.
    struct Case {
        std::string_view text;
        int type;
        int message;
    } cases[] = {
        {"", kSqlVarChar, kMsgTextRequired},
        {"", kSqlDate, kMsgTextRequired},
        {"12", kSqlInteger, 0},
        {"-2147483648", kSqlInteger, 0},
        {"2147483648", kSqlInteger, kMsgNotAnInteger},
        {"1 234", kSqlInteger, 0},
        {"1,5", kSqlSmallInt, kMsgNotAnInteger},
        {"12x", kSqlTinyInt, kMsgNotAnInteger},
        {"1234,5", kSqlDouble, 0},
        {"1.234,5", kSqlDouble, kMsgNotANumber}, // grouping is not typed back
        {"-0,5", kSqlNumeric, 0},
        {"abc", kSqlReal, kMsgNotANumber},
        {"1e999", kSqlFloat, kMsgNotANumber},
        {"5", kSqlBigInt, 0},
        {"2024-02-31", kSqlDate, 0}, // the day is not checked against the month
        {"2024-02-29x", kSqlDate, kMsgBadDate},
        {"2024-02", kSqlDate, kMsgBadDate},
        {"1600-01-01", kSqlDate, kMsgYearOutOfRange},
        {"1601-01-01", kSqlDate, 0},
        {"9999-12-31", kSqlDate, 0},
        {"10000-01-01", kSqlDate, kMsgYearOutOfRange},
        {"-2024-01-01", kSqlDate, kMsgYearOutOfRange},
        {"2024-13-01", kSqlDate, kMsgMonthOutOfRange},
        {"2024-0-01", kSqlDate, kMsgMonthOutOfRange},
        {"2024-01-32", kSqlDate, kMsgDayOutOfRange},
        {"23:59:59", kSqlTime, 0},
        {"24:00:00", kSqlTime, kMsgHourOutOfRange},
        {"12:60:00", kSqlTime, kMsgMinuteOutOfRange},
        {"12:00:60", kSqlTime, kMsgSecondOutOfRange},
        {"12:00", kSqlTime, kMsgBadTime},
        {"2024-01-01 10:00:00", kSqlTimestamp, 0},
        {"2024-01-01", kSqlTimestamp, kMsgBadTimestamp},
        {"2024-01-01 25:00:00", kSqlTimestamp, kMsgHourOutOfRange},
        {"1500-01-01 25:00:00", kSqlTimestamp, kMsgYearOutOfRange},
    };
    // The text and type are added to the failure output, since all entries share this one line.
    for (const Case& c : cases)
        EXPECT_EQ(CheckTypedText(c.text, c.type, kGerman), c.message) << c.text << " as " << c.type;
}

TEST(StoredValue, RealsAreShortestPlainDecimals)
{
    EXPECT_EQ(FormatStoredReal(2.5), "2.5");
    EXPECT_EQ(FormatStoredReal(100.0), "100");
    EXPECT_EQ(FormatStoredReal(0.1), "0.1");
    EXPECT_EQ(FormatStoredReal(-1e-7), "-0.0000001");
    // The float must be formatted as a float: widened to double first, it would print as
    // 0.10000000149011612.
    EXPECT_EQ(FormatStoredReal(0.1f), "0.1");
    // Large and small values are written out in full, without an exponent.
    EXPECT_EQ(FormatStoredReal(1e21), "1000000000000000000000");
    // Equality is exact here, so the printed digits must be enough to restore the same double,
    // even for the largest value and the smallest denormal.
    for (double v : {0.0, 1.0 / 3, -2.5e-300, 6.02214076e23, std::numeric_limits<double>::max(),
             std::numeric_limits<double>::denorm_min()})
        EXPECT_EQ(ParseStoredReal(FormatStoredReal(v)), v) << v;
    // Blanks and tabs around the number are accepted, but a decimal comma, hexadecimal, infinity,
    // overflow or trailing text is refused.
    EXPECT_EQ(ParseStoredReal(" 1.5\t"), 1.5);
    for (std::string_view bad : {"", "1,5", "0x10", "inf", "nan", "1e400", "1.5kg"})
        EXPECT_EQ(ParseStoredReal(bad), std::nullopt) << bad;
}

TEST(StoredValue, DatesPrintInTheFormsTheScanPatternsRead)
{
    EXPECT_EQ(FormatStoredDate(2024, 2, 9), "2024-02-09");
    EXPECT_EQ(FormatStoredTime(7, 5, 9), "07:05:09");
    // The order is year, month, day, hour, minute, second.
    const std::int32_t fields[6] = {1999, 12, 31, 23, 59, 58};
    EXPECT_EQ(FormatStoredTimestamp(fields), "1999-12-31 23:59:58");
    // The two texts differ, 02-09 against 2-9, yet compare as equal because the date type compares
    // the values read from them.
    EXPECT_EQ(CompareValuesByType(FormatStoredDate(2024, 2, 9), "2024-2-9", kSqlDate), 0);
    EXPECT_EQ(CompareValuesByType(FormatStoredTimestamp(fields), "1999-12-31 23:59:58", kSqlTimestamp), 0);
}

} // namespace
