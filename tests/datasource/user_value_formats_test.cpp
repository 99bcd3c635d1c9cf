/*
 * Turns stored SQL text into what a user reads or types and back again, with expected strings for
 * fixed locales. A CUserValueFormats is built from a locale and passed to each call together with
 * the SQL type, which selects number, date, time or plain text handling. Numbers are followed from
 * storage to display, to the editable form and back to storage. Class labels reuse the same value
 * formats for their bounds. Where a literal would depend on Qt's locale data, Qt's own output
 * serves as the expected text.
 */
#include "datasource/user_value_formats.h"
#include "mapmodel/compare_values.h"
#include "platform/messages/resource_text.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// Named locales instead of the system's, so the expected strings don't depend on the machine that
// runs the tests.
const QLocale kUnitedStates(QLocale::English, QLocale::UnitedStates);
const QLocale kGermany(QLocale::German, QLocale::Germany);

// The day in the locale's long date form, as Qt writes it.
std::string LongDate(const QLocale& locale, int year, int month, int day)
{
    return locale.toString(QDate(year, month, day), QLocale::LongFormat).toStdString();
}

TEST(UserValueFormats, NumbersInTheUsersLocaleKeepTheirStoredForm)
{
    const CUserValueFormats english(kUnitedStates);
    const CUserValueFormats german(kGermany);
    // Display adds grouping, the editable form drops it but keeps the locale's decimal mark, and
    // the stored form has a point whatever the locale. In German "1234.50" becomes "1.234,50" on
    // display and "1234,50" for typing, and normalizing that gives "1234.50" again. The trailing
    // zero survives all of these.
    EXPECT_EQ(FormatTypedValue("1234.50", kSqlNumeric, english), "1,234.50");
    EXPECT_EQ(StripTypedNumber("1234.50", kSqlNumeric, english), "1234.50");
    EXPECT_EQ(NormalizeTypedValue("1234.50", kSqlNumeric, english), "1234.50");
    EXPECT_EQ(FormatTypedValue("1234.50", kSqlNumeric, german), "1.234,50");
    EXPECT_EQ(StripTypedNumber("1234.50", kSqlNumeric, german), "1234,50");
    EXPECT_EQ(NormalizeTypedValue("1234,50", kSqlNumeric, german), "1234.50");
    EXPECT_EQ(FormatTypedValue("-1234567", kSqlInteger, german), "-1.234.567");
    EXPECT_EQ(FormatTypedValue("42", kSqlInteger, english), "42");
    // The same text is a number in one locale and refused in the other: a comma is the German
    // decimal mark, while for the United States "1234,5" is no number. A result of 0 means
    // accepted.
    EXPECT_EQ(CheckTypedText("1234,5", kSqlDouble, german), 0);
    EXPECT_EQ(CheckTypedText("1234,5", kSqlDouble, english), kMsgNotANumber);
}

TEST(UserValueFormats, NumbersWithManyDecimalsShowEveryOneInTheUsersLocale)
{
    // A REAL column's sum, as a server sends it, and a value with ten decimals; Qt's own
    // formatting of the same doubles is the oracle.
    const QLocale kFrance(QLocale::French, QLocale::France);
    for (const QLocale& locale : {kUnitedStates, kGermany, kFrance}) {
        SCOPED_TRACE(locale.name().toStdString());
        const CUserValueFormats formats(locale);
        // The number of decimals follows the stored text: 17 digits after the point here and 10 in
        // the next value, hence the precisions given to toString.
        EXPECT_EQ(FormatTypedValue("0.30000000000000004", kSqlReal, formats),
            locale.toString(0.30000000000000004, 'f', 17).toStdString());
        EXPECT_EQ(FormatTypedValue("1234.0123456789", kSqlDouble, formats),
            locale.toString(1234.0123456789, 'f', 10).toStdString());
        EXPECT_EQ(StripTypedNumber("-0.0000000001", kSqlNumeric, formats),
            locale.toString(-0.0000000001, 'f', 10).toStdString());
        EXPECT_EQ(FormatClassItemLabel("0.1", "0.30000000000000004", 1, kSqlReal, false, formats),
            FormatResourceString(62020,
                {locale.toString(0.1, 'f', 1).toStdString(),
                    locale.toString(0.30000000000000004, 'f', 17).toStdString()}));
    }
}

TEST(UserValueFormats, DatesInTheLongFormAndTimesIn24Hours)
{
    const CUserValueFormats english(kUnitedStates);
    const std::string date = FormatTypedValue("2024-02-29", kSqlDate, english);
    EXPECT_NE(date.find("February"), std::string::npos) << date;
    EXPECT_NE(date.find("2024"), std::string::npos) << date;
    EXPECT_EQ(FormatTypedValue("23:05:09", kSqlTime, english), "23:05:09");
    EXPECT_EQ(FormatTypedValue("1999-12-31 23:59:58", kSqlTimestamp, english),
        LongDate(kUnitedStates, 1999, 12, 31) + " 23:59:58");
    // No such day: shown as stored.
    EXPECT_EQ(FormatTypedValue("2023-02-29", kSqlDate, english), "2023-02-29");
    EXPECT_EQ(FormatTypedValue("2023-02-29 10:00:00", kSqlTimestamp, english), "2023-02-29 10:00:00");
    // The month name is compared as UTF-8 bytes, which is what toStdString gives.
    const std::string german = FormatTypedValue("2024-03-01", kSqlDate, CUserValueFormats(kGermany));
    EXPECT_NE(german.find("März"), std::string::npos) << german;
}

TEST(UserValueFormats, ClassItemLabels)
{
    const CUserValueFormats english(kUnitedStates);
    // The flag before the formats wins over the bounds: "1" and "5" are ignored, and empty bounds
    // give the same label.
    EXPECT_EQ(FormatClassItemLabel("1", "5", 1, kSqlInteger, true, english), "other values");
    EXPECT_EQ(FormatClassItemLabel("", "", 1, kSqlInteger, true, english), "other values");
    EXPECT_EQ(FormatClassItemLabel("1000", "5000.5", 1, kSqlDouble, false, english), "1,000 to 5,000.5");
    // A range needs both bounds. With the upper one empty the label is empty, not half a range.
    EXPECT_EQ(FormatClassItemLabel("1000", "", 1, kSqlDouble, false, english), "");
    EXPECT_EQ(FormatClassItemLabel("Kenya", "", 2, kSqlVarChar, false, english), "Kenya");
    EXPECT_EQ(FormatClassItemLabel("2024-02-29", "", 2, kSqlDate, false, english),
        LongDate(kUnitedStates, 2024, 2, 29));
    EXPECT_EQ(FormatClassItemLabel("2024-02-29 07:08:09", "", 2, kSqlTimestamp, false, english),
        LongDate(kUnitedStates, 2024, 2, 29) + " 07:08:09");
}

} // namespace
