// The scale range dialog through its fields: ranges with fractions are shown as the user reads
// them and come back as they were when the fields are left untouched; typed values are checked
// against the bounds, which the range message names as they are.
#include "platform/messages/message_ids.h"
#include "platform/messages/scripted_message_sink.h"
#include "ui/layerprops/scale_range_dialog.h"

#include <QLineEdit>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

QString Number(const char* cLocaleText)
{
    // The C form with the user's decimal point; none of these numbers is grouped.
    return QString(cLocaleText).replace('.', QLocale().decimalPoint());
}

TEST(ScaleRangeDialog, AnUntouchedRangeComesBackAsItWas)
{
    CScriptedMessageSink messages;
    struct Case {
        double from, to, lower, upper;
        const char *fromShown, *toShown;
    };
    for (const Case& c : {Case {1000.5, 2000.25, 0, kScaleRangeUpperBound, "1000.5", "2000.25"},
             Case {5000, 400000, 1000, 200000000, "5000", "400000"},
             // A fractional lower bound that the range starts on.
             Case {1000.5, 1000.5, 1000.5, 2000.25, "1000.5", "1000.5"},
             Case {0.1, 2000.25, 0.1, 2000.25, "0.1", "2000.25"}}) {
        SCOPED_TRACE(c.fromShown);
        messages.Clear();
        CScaleRangeDialog dialog;
        dialog.SetRange(c.from, c.to);
        dialog.SetBounds(c.lower, c.upper);
        dialog.show();
        EXPECT_EQ(dialog.findChild<QLineEdit*>("fromEdit")->text(), Number(c.fromShown));
        EXPECT_EQ(dialog.findChild<QLineEdit*>("toEdit")->text(), Number(c.toShown));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(messages.ShownIds().empty());
        EXPECT_EQ(dialog.From(), c.from);
        EXPECT_EQ(dialog.To(), c.to);
    }
}

TEST(ScaleRangeDialog, TypedValuesAreCheckedAgainstTheBounds)
{
    CScriptedMessageSink messages;
    struct Case {
        const char *from, *to;
        bool taken;
        double fromTaken, toTaken;
    };
    for (const Case& c : {Case {"1500.75", "1800", true, 1500.75, 1800}, Case {"1000.4", "1800", false, 0, 0},
             Case {"1500", "2000.3", false, 0, 0}, Case {"1500", "1400", false, 0, 0},
             Case {"many", "1800", false, 0, 0}}) {
        SCOPED_TRACE(c.from + std::string(" ") + c.to);
        messages.Clear();
        CScaleRangeDialog dialog;
        dialog.SetRange(1200, 1300);
        dialog.SetBounds(1000.5, 2000.25);
        dialog.show();
        dialog.findChild<QLineEdit*>("fromEdit")->setText(Number(c.from));
        dialog.findChild<QLineEdit*>("toEdit")->setText(Number(c.to));
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.taken);
        if (c.taken) {
            EXPECT_EQ(dialog.From(), c.fromTaken);
            EXPECT_EQ(dialog.To(), c.toTaken);
            EXPECT_TRUE(messages.ShownIds().empty());
            continue;
        }
        ASSERT_EQ(messages.ShownIds(), std::vector<int> {kMsgNumberRange});
        // The bounds as they are, not rounded to whole numbers.
        const std::string text = messages.Shown()[0].text;
        const bool fromRefused = std::string(c.from) == "1000.4" || std::string(c.from) == "many";
        const std::string lower = Number(fromRefused ? "1000.5" : c.from).toStdString();
        EXPECT_NE(text.find(lower), std::string::npos) << text;
        EXPECT_NE(text.find(Number("2000.25").toStdString()), std::string::npos) << text;
    }
}

} // namespace
