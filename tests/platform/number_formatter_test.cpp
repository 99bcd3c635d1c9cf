#include "platform/locale/number_formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const QLocale kUnitedStates(QLocale::English, QLocale::UnitedStates);
const QLocale kGermany(QLocale::German, QLocale::Germany);
const QLocale kFrance(QLocale::French, QLocale::France);
const QLocale kSwitzerland(QLocale::German, QLocale::Switzerland);

TEST(NumberFormatter, ReadsTheLocale)
{
    CNumberFormatter us(kUnitedStates);
    ASSERT_TRUE(us.IsValid());
    EXPECT_EQ(us.GetDecimalSeparator(), ".");
    EXPECT_EQ(us.GetThousandSeparator(), ",");
    EXPECT_EQ(us.GetGrouping(), 3);
    EXPECT_EQ(us.GetNegativeOrder(), 1);
    CNumberFormatter de(kGermany);
    EXPECT_EQ(de.GetDecimalSeparator(), ",");
    EXPECT_EQ(de.GetThousandSeparator(), ".");
    const NumberFormat* format = de.GetNumberFormat();
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ(format->decimalSeparator, ",");
    EXPECT_EQ(format->grouping, 3u);
}

// QLocale's own formatting is the oracle wherever no rounding tie is involved.
TEST(NumberFormatter, FormatsAsTheLocaleDoes)
{
    const double values[] = {1234.5678, -98765.4321, 0.004, 1e9 + 0.37, 7, -0.75, 123456789012.0};
    for (const QLocale& locale : {kUnitedStates, kGermany, kFrance, kSwitzerland}) {
        for (double value : values) {
            for (int digits : {0, 2, 3}) {
                CNumberFormatter formatter(locale);
                QString expected = locale.toString(value, 'f', digits);
                EXPECT_EQ(formatter.FormatWithDigits(value, digits), expected.toStdString())
                    << locale.name().toStdString() << " " << value << " " << digits;
            }
        }
    }
}

TEST(NumberFormatter, FormatTextRulesAndFallbacks)
{
    CNumberFormatter f(kUnitedStates);
    EXPECT_EQ(f.FormatWithDigits(1234.5, 2), "1,234.50");
    struct Case {
        const char* plain;
        int digits;
        int leadingZero;
        int negativeOrder;
        const char* expected;
    };
    const Case cases[] = {
        {"0.125", 2, 1, 1, "0.13"}, // half away from zero on the decimal digits
        {"-0.125", 2, 1, 1, "-0.13"}, {"9.995", 2, 1, 1, "10.00"}, {"999999.5", 0, 1, 1, "1,000,000"},
        {"0.5", 2, 0, 1, ".50"}, {"0", 2, 0, 1, ".00"}, {"0", 0, 0, 1, "0"}, {"-0.001", 2, 1, 1, "0.00"},
        {"-1234.5", 1, 1, 0, "(1,234.5)"}, {"-1234.5", 1, 1, 2, "- 1,234.5"},
        {"-1234.5", 1, 1, 3, "1,234.5-"}, {"-1234.5", 1, 1, 4, "1,234.5 -"}, {"007.", 0, 1, 1, "7"},
        {".5", 1, 1, 1, "0.5"}, {"abc", 2, 1, 1, "abc"}, {"1e5", 2, 1, 1, "1e5"}, {"", 2, 1, 1, ""},
        {"-", 2, 1, 1, "-"}, {"1.2.3", 2, 1, 1, "1.2.3"}, {"1.5", 10, 1, 1, "1.5000000000"},
        {"-0.30000000000000004", 17, 1, 1, "-0.30000000000000004"},
        {"1.5", 30, 1, 1, "1.5"}, // more than 31 characters
    };
    for (const Case& c : cases) {
        f.ResetToLocale();
        f.SetDigits(c.digits);
        f.SetLeadingZero(c.leadingZero);
        f.SetNegativeOrder(c.negativeOrder);
        EXPECT_EQ(f.FormatText(c.plain, 0), c.expected) << c.plain;
    }
    f.ResetToLocale();
    f.SetThousandSeparator("");
    EXPECT_EQ(f.FormatDouble(1234567.5), "1234567.50");
    EXPECT_EQ(f.FormatText("1234567.5", 1), "1,234,567.50"); // the locale's own settings
    f.ResetToLocale();
    EXPECT_EQ(f.GetThousandSeparator(), ",");
}

TEST(NumberFormatter, TooLongResultComesBackAsThePlainText)
{
    CNumberFormatter f(kUnitedStates);
    // 1e25 with grouping and 2 decimals needs 35 characters.
    std::string text = f.FormatWithDigits(1e25, 2);
    EXPECT_EQ(text.find(','), std::string::npos);
    EXPECT_EQ(text.rfind("10000000000000000905969664.", 0), 0u) << text;
    EXPECT_EQ(f.FormatWithDigits(1e20, 2), "100,000,000,000,000,000,000.00");
    EXPECT_EQ(f.FormatDouble(std::numeric_limits<double>::infinity()), "inf");
}

TEST(NumberFormatter, NormaliseText)
{
    CNumberFormatter de(kGermany);
    EXPECT_EQ(de.NormaliseText("1,2,3", CNumberFormatter::kNormaliseDecimal), "1.23");
    EXPECT_EQ(de.NormaliseText(" 1.234,5\t", CNumberFormatter::kNormaliseThousands), "1234,5");
    EXPECT_EQ(de.NormaliseText(
                  "1.234,5", CNumberFormatter::kNormaliseDecimal | CNumberFormatter::kNormaliseThousands),
        "1234.5");
    EXPECT_EQ(de.NormaliseText("1.234,5", 0), "1.234,5");
    CNumberFormatter fr(kFrance);
    std::string grouped = fr.FormatWithDigits(1234567.25, 2); // grouped with the narrow no-break space
    EXPECT_EQ(fr.NormaliseText(grouped, CNumberFormatter::kNormaliseThousands), "1234567,25");
    EXPECT_EQ(fr.NormaliseText("1\xC3\xA9,5", 1), "1\xC3\xA9.5"); // other characters stay whole
}

TEST(NumberFormatter, ParseDouble)
{
    CNumberFormatter us(kUnitedStates);
    struct Case {
        const char* text;
        bool accepted;
        double value;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"0.0", true, 0},
        {"", false, 0},
        {"-0", false, 0},
        {".0", false, 0},
        {"abc", false, 0},
        {"12abc", false, 12},
        {"1 234", true, 1234},
        {"1,234.5", true, 1234.5},
        {" -12.5 ", true, -12.5},
        {"+3", true, 3},
        {"+-3", false, 0},
        {"2.5e3", true, 2500},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1e400", false, 0},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(us.ParseDouble(c.text, value), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    CNumberFormatter de(kGermany);
    double value = 0;
    EXPECT_TRUE(de.ParseDouble("1.234,5", value));
    EXPECT_EQ(value, 1234.5);
    EXPECT_TRUE(de.ParseDouble("1.5", value)); // the point is the thousand separator here
    EXPECT_EQ(value, 15);
    CNumberFormatter fr(kFrance);
    EXPECT_FALSE(fr.ParseDouble("1.5", value)); // neither separator of this locale
    EXPECT_TRUE(fr.ParseDouble(fr.FormatWithDigits(-1234567.25, 2), value));
    EXPECT_EQ(value, -1234567.25);
    EXPECT_TRUE(fr.ParseDouble("1 234,5", value));
    EXPECT_EQ(value, 1234.5);
}

} // namespace
