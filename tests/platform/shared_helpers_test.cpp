#include "platform/clipboard/clipboard_text.h"
#include "platform/locale/date_time_text.h"
#include "platform/text/number_text.h"
#include "platform/text/profile_font_text.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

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
