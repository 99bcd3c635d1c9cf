#include "platform/clipboard/clipboard_text.h"
#include "platform/locale/date_time_text.h"
#include "platform/text/font_spec.h"
#include "platform/text/keyword_text.h"
#include "platform/text/number_text.h"
#include "platform/text/unit_scale.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

TEST(KeywordText, SubstringSearchFirstOccurrenceAndEndCharacter)
{
    const std::string request = "#view:LAT=50.25&lon=8.5&width=12&unit=km";
    std::string value = "unchanged";
    EXPECT_TRUE(GetKeywordText(request, "lat=", '&', value));
    EXPECT_EQ(value, "50.25");
    EXPECT_TRUE(GetKeywordText(request, "unit=", '&', value));
    EXPECT_EQ(value, "km");
    value = "unchanged";
    EXPECT_FALSE(GetKeywordText(request, "scale=", '&', value));
    EXPECT_EQ(value, "unchanged");
    // A keyword that is the tail of another is found inside it, and the first occurrence wins.
    EXPECT_TRUE(GetKeywordText("xlon=1&lon=2", "lon=", '&', value));
    EXPECT_EQ(value, "1");
    double number = -1;
    EXPECT_TRUE(GetKeywordNumber(request, "lon=", '&', number));
    EXPECT_EQ(number, 8.5);
    EXPECT_TRUE(GetKeywordNumber("width=wide&x=1", "width=", '&', number));
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(GetKeywordNumber("width=2.5e3", "WIDTH=", '&', number));
    EXPECT_EQ(number, 2500);
}

TEST(NumberText, DecimalPlacesForValue)
{
    struct Case {
        double value;
        int decimals;
    };
    for (Case c : {Case {0, 0}, Case {-0.0, 0}, Case {10, 0}, Case {-250, 0}, Case {5, 1}, Case {0.5, 2},
             Case {0.042, 3}, Case {-0.042, 3}, Case {1e-12, 11}, Case {1e-300, 11}})
        EXPECT_EQ(DecimalPlacesForValue(c.value), c.decimals) << c.value;
}

TEST(NumberText, StripTrailingZeros)
{
    struct Case {
        const char* in;
        const char* out;
    };
    for (Case c : {Case {"12.500", "12.5"}, Case {"12.000", "12."}, Case {"100", "100"}, Case {"1.0", "1."},
             Case {"0.05", "0.05"}, Case {"", ""}, Case {".", "."}}) {
        std::string text = c.in;
        StripTrailingZeros(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(UnitScale, TheTwoDirectionsAreInverseAndUnknownUnitsLeaveTheValue)
{
    EXPECT_DOUBLE_EQ(ScaleByUnitNameB(2, "km", false), 2000);
    EXPECT_DOUBLE_EQ(ScaleByUnitNameB(1, "MI", false), 1609.344);
    EXPECT_DOUBLE_EQ(ScaleByUnitNameB(10, "ft", false), 3.048);
    EXPECT_DOUBLE_EQ(ScaleByUnitNameB(7, "m", false), 7);
    EXPECT_DOUBLE_EQ(ScaleByUnitNameB(7, "furlong", false), 7);
    EXPECT_DOUBLE_EQ(ScaleByUnitNameB(7, "km ", false), 7); // fixed names match whole
    for (const char* unit : {"km", "mi", "ft", "m"})
        for (bool localised : {false, true})
            EXPECT_DOUBLE_EQ(ScaleByUnitNameA(ScaleByUnitNameB(3.5, unit, localised), unit, localised), 3.5);
    // Localised short names are searched in the text, miles before feet before kilometres.
    EXPECT_DOUBLE_EQ(ScaleByUnitNameA(5000, "12.5 km", true), 5);
    EXPECT_DOUBLE_EQ(ScaleByUnitNameB(1, "width in mi", true), 1609.344);
}

TEST(FontSpec, HeightFaceAndCharacterSet)
{
    struct Case {
        const char* text;
        bool ok;
        int height;
        const char* face;
        int charSet;
    };
    const Case cases[] = {
        {"8,Arial", true, 8, "Arial", GetSystemFontCharSet()},
        {"8,Arial,0", true, 8, "Arial", 0},
        {"10, Liberation Sans ,238", true, 10, "Liberation Sans", 238},
        {"9,Face,300", true, 9, "Face", 300 & 0xFF},
        {"0,Arial", false, 0, "", 0},
        {"8,", false, 0, "", 0},
        {"8,  ", false, 0, "", 0},
        {"Arial", false, 0, "", 0},
        {"", false, 0, "", 0},
    };
    for (const Case& c : cases) {
        int height = 0;
        std::string face;
        int charSet = -1;
        EXPECT_EQ(ParseFontSpec(c.text, height, face, charSet), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(height, c.height) << c.text;
            EXPECT_EQ(face, c.face) << c.text;
            EXPECT_EQ(charSet, c.charSet) << c.text;
        }
    }
}

TEST(DateTimeText, TheLocalesFormsAndPictures)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    QDateTime time(QDate(2024, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(FormatDateText(time, kLongDate, nullptr, de),
        de.toString(QDate(2024, 3, 7), QLocale::LongFormat).toStdString());
    EXPECT_EQ(FormatDateText(time, kShortDate, nullptr, us),
        us.toString(QDate(2024, 3, 7), QLocale::ShortFormat).toStdString());
    EXPECT_EQ(FormatDateFromParts(2024, 3, 7, 0, "dd'.'MM'.'yyyy", de), "07.03.2024");
    EXPECT_EQ(FormatDateFromParts(2024, 2, 30, kLongDate, nullptr, de), "");
    EXPECT_EQ(FormatTimeFromParts(14, 5, 9, kTime24Hour, nullptr, us), "14:05:09");
    EXPECT_EQ(FormatTimeFromParts(14, 5, 9, kTime24Hour | kTimeNoSeconds, nullptr, de), "14:05");
    EXPECT_EQ(FormatTimeFromParts(14, 5, 9, 0, "hh':'mm tt", us), "02:05 PM");
    EXPECT_EQ(FormatTimeFromParts(25, 0, 0, 0, nullptr, us), "");
    EXPECT_NE(FormatDateText(std::nullopt, kShortDate), "");
}

TEST(ClipboardText, PutsThePlainTextOnTheClipboard)
{
    ASSERT_TRUE(CopyTextToClipboard("https://h/m.mdmap#view:lat=1&lon=2&width=3&unit=km"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://h/m.mdmap#view:lat=1&lon=2&width=3&unit=km");
}

} // namespace
