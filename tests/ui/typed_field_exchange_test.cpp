// Typed value fields: what a stored value looks like while edited, and what an edited text
// stores or which message refuses it, by type and in two locales.
#include "platform/messages/message_ids.h"
#include "ui/typed_field_exchange.h"

#include "datasource/user_value_formats.h"
#include "mapmodel/compare_values.h"
#include "platform/messages/scripted_message_sink.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <tuple>

namespace {

const QLocale kUnitedStates(QLocale::English, QLocale::UnitedStates);
const QLocale kGermany(QLocale::German, QLocale::Germany);

// Each locale gets a round trip: load a stored number, check the text shown, save it and compare
// with the start. The trailing zero of 1234567.50 must survive, so the value may not pass through
// a form that drops it.
TEST(TypedFieldExchange, StoredNumbersAreEditedInTheUsersLocaleAndStoredBackUnchanged)
{
    for (const QLocale& locale : {kUnitedStates, kGermany}) {
        const CUserValueFormats formats(locale);
        QLineEdit field;
        LoadTypedField(field, "1234567.50", kSqlNumeric, formats);
        // Only the decimal mark follows the locale; neither text has group separators.
        EXPECT_EQ(field.text(), locale == kGermany ? "1234567,50" : "1234567.50");
        // Starts with another text, so the comparison below shows that the save wrote the string.
        std::string stored = "old";
        ASSERT_TRUE(SaveTypedField(field, stored, kSqlNumeric, formats));
        EXPECT_EQ(stored, "1234567.50");
        LoadTypedField(field, "2024-02-29", kSqlDate, formats);
        // Dates are shown as stored, the same in both locales.
        EXPECT_EQ(field.text(), "2024-02-29");
    }
}

TEST(TypedFieldExchange, EditedTextsStoredOrRefusedByType)
{
    // For refused texts the last column is not compared; the loop checks for the untouched string
    // instead. Accepted texts may be rewritten on the way: "1 234.5" loses its blank, 2024-2-5
    // becomes 2024-02-05 and 7:05:09 becomes 07:05:09, while a character field keeps its blanks.
    struct Case {
        const char* edited;
        int type;
        int message; // 0: stored
        const char* stored;
    } cases[] = {
        {"", kSqlVarChar, 62396, ""},
        {"", kSqlInteger, 62396, ""},
        {"  two  words ", kSqlVarChar, 0, "  two  words "},
        {"-42", kSqlInteger, 0, "-42"},
        {"12.5", kSqlInteger, 61712, ""},
        {"1 234.5", kSqlDouble, 0, "1234.5"},
        {"abc", kSqlReal, 61713, ""},
        {"2024-2-5", kSqlDate, 0, "2024-02-05"},
        {"2024-02-31", kSqlDate, 0, "2024-02-31"},
        {"2024-02-05x", kSqlDate, 62524, ""},
        {"1600-01-01", kSqlDate, 62527, ""},
        {"9999-12-31", kSqlDate, 0, "9999-12-31"},
        {"24:00:00", kSqlTime, 62530, ""},
        {"7:05:09", kSqlTime, 0, "07:05:09"},
        {"2024-06-01 12:30", kSqlTimestamp, 62526, ""},
        {"2024-06-01 12:30:60", kSqlTimestamp, 62532, ""},
    };
    const CUserValueFormats formats(kUnitedStates);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edited);
        // A new sink for each case, so the ids compared below belong to this case alone.
        CScriptedMessageSink messages;
        QLineEdit field;
        field.setText(QString::fromUtf8(c.edited));
        std::string stored = "kept";
        EXPECT_EQ(SaveTypedField(field, stored, c.type, formats), c.message == 0);
        if (c.message == 0) {
            EXPECT_EQ(stored, c.stored);
            EXPECT_TRUE(messages.Shown().empty());
        } else {
            // A refusal must leave the caller's string as it was and show exactly one message.
            EXPECT_EQ(stored, "kept");
            EXPECT_EQ(messages.ShownIds(), std::vector<int> {c.message});
        }
    }
}

TEST(TypedFieldExchange, RealNumbersInTheUsersConventions)
{
    // Two rows pin the rounding of halves away from zero: -0.25 with one decimal shows -0.3 and
    // 1234.5 with none shows 1235. Rounding to even would give -0.2 and 1234.
    struct Case {
        QLocale locale;
        double value;
        int decimals;
        bool noGrouping;
        const char* shown;
    } cases[] = {
        {kUnitedStates, 1234.5, 2, false, "1,234.50"},
        {kUnitedStates, 1234.5, 2, true, "1234.50"},
        {kUnitedStates, -0.25, 1, false, "-0.3"},
        {kGermany, 1234567.125, 3, false, "1.234.567,125"},
        {kGermany, 1234.5, 0, true, "1235"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        QLineEdit field;
        LoadNumberField(field, c.value, c.decimals, c.noGrouping, c.locale);
        EXPECT_EQ(field.text().toStdString(), c.shown);
    }

    // One sink serves the rest of the test: it must be empty after the round trips, and at the end
    // it holds only the three refusals, so the successful saves between them were silent too.
    CScriptedMessageSink messages;
    QLineEdit field;
    double value = 7;
    // More decimals than nine: the locale's form, which reads back as the value.
    const QLocale kFrance(QLocale::French, QLocale::France);
    // The values are sums of powers of two (-0.0625 is -1/16), so they have exact decimal forms
    // and can be compared with EXPECT_EQ after reading back.
    for (const QLocale& locale : {kUnitedStates, kGermany, kFrance})
        for (const auto& [shown, decimals, noGrouping] :
            {std::tuple {5.0, 15, true}, std::tuple {1234567.5, 12, false}, std::tuple {-0.0625, 10, true}}) {
            SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(decimals));
            // The expected text comes from QLocale itself, so the test does not spell out each
            // locale's separators.
            QLocale oracle = locale;
            if (noGrouping)
                oracle.setNumberOptions(QLocale::OmitGroupSeparator);
            LoadNumberField(field, shown, decimals, noGrouping, locale);
            EXPECT_EQ(field.text().toStdString(), oracle.toString(shown, 'f', decimals).toStdString());
            // Reset each time, so a save that writes nothing cannot pass on the value of the round
            // before.
            value = 7;
            ASSERT_TRUE(SaveNumberField(field, value, locale));
            EXPECT_EQ(value, shown);
        }
    ASSERT_TRUE(messages.Shown().empty());
    // Grouped input is read by the locale's own marks, and blanks around the number are skipped.
    for (const auto& [text, locale, expected] : {std::tuple {"1,234.5", kUnitedStates, 1234.5},
             std::tuple {"1.234,5", kGermany, 1234.5}, std::tuple {" -12 ", kUnitedStates, -12.0}}) {
        field.setText(text);
        ASSERT_TRUE(SaveNumberField(field, value, locale)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    // A refused text returns false and leaves the 7 in place; an empty field counts as not a
    // number here.
    for (const char* refused : {"abc", "", "1.2.3x"}) {
        field.setText(refused);
        value = 7;
        EXPECT_FALSE(SaveNumberField(field, value, kUnitedStates)) << refused;
        EXPECT_EQ(value, 7);
    }
    EXPECT_EQ(messages.ShownIds(), (std::vector<int> {kMsgNotANumber, kMsgNotANumber, kMsgNotANumber}));
    // The float overload must give the float nearest to 0.1, which differs from the double 0.1.
    float single = 0;
    field.setText("0.1");
    ASSERT_TRUE(SaveNumberField(field, single, kUnitedStates));
    EXPECT_EQ(single, 0.1f);
}

} // namespace
