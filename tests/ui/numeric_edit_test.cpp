// The numeric edits driven as a user drives them: typing, pasting, the arrow keys and the
// up-down buttons, under an English and a German locale.
#include "platform/messages/scripted_message_sink.h"
#include "ui/controls/data_exchange.h"
#include "ui/controls/double_edit.h"
#include "ui/controls/integer_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

namespace {

// The two locales swap the point and the comma: 1234.5 with grouping is "1,234.5" in the first and
// "1.234,5" in the second. Code that ignores the edit's locale therefore fails in at least one of
// them.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Replaces the text as a user would: select all, then type.
void Type(QAbstractSpinBox& edit, const QString& text)
{
    // The old text is deleted with its own key press. With an empty text keyClicks sends nothing,
    // so without Delete the case "" would leave the former content in place.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

// Sends the text through the clipboard and Ctrl+V, so it reaches the edit in one piece and not key
// by key. Whatever the clipboard held before is lost.
void Paste(QAbstractSpinBox& edit, const QString& text)
{
    QApplication::clipboard()->setText(text);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
}

// Clicks the upper or lower up-down button.
void ClickButton(QAbstractSpinBox& edit, bool up)
{
    // The up-down buttons are no child widgets but parts painted by the style, so their place has
    // to be asked from the style with an option that describes this edit.
    QStyleOptionSpinBox option;
    option.initFrom(&edit);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.buttonSymbols = edit.buttonSymbols();
    option.frame = edit.hasFrame();
    const QRect button = edit.style()->subControlRect(
        QStyle::CC_SpinBox, &option, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, &edit);
    // The rectangle is empty if the style finds no room for the button, which is why the callers
    // resize the edit first. The assertion ends only this helper, before the click.
    ASSERT_FALSE(button.isEmpty());
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, button.center());
}

// A widget without a parent takes the default locale unless it is given one, so SetUp fixes it for
// the edits and TearDown sets the C locale. Each test gets its own fixture object and with it an
// empty message sink.
class Edits : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(kEnglish); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    CScriptedMessageSink messages;
};

// Expected outcome of one typed text. "read" is the result of GetValue and "value" what it leaves
// behind, also on failure; "accepted" adds the range check. "-5" is read as -5 but not accepted
// from 0 to 1000000.
struct IntegerTyping {
    const char* typed;
    bool read;
    int value;
    bool accepted; // with the default range 0 to 1000000
};

TEST_F(Edits, IntegerTextIsReadWhole)
{
    // A failed read still delivers the number at the start of the text: 42 for "42a", 1 for "1.5",
    // 0 for "abc". Empty text reads as 0. "-2147483648" has eleven characters, so the last one is
    // dropped while typing and -214748364 is read.
    const IntegerTyping cases[] = {
        {"42", true, 42, true},
        {"  42  ", true, 42, true},
        {"+7", true, 7, true},
        {"42a", false, 42, false},
        {"1.5", false, 1, false},
        {"abc", false, 0, false},
        {"-", false, 0, false},
        {"", true, 0, true},
        {"-5", true, -5, false},
        {"1000000", true, 1000000, true},
        {"1000001", true, 1000001, false},
        {"9999999999", false, INT_MAX, false}, // beyond 32 bits: never taken for another number
        {"-999999999", true, -999999999, false},
        // The edit takes 10 characters.
        {"-2147483648", true, -214748364, false},
        {"123456789012345", true, 1234567890, false},
    };
    for (const QLocale& locale : {kEnglish, kGerman}) {
        for (const IntegerTyping& c : cases) {
            CIntegerEdit edit;
            edit.setLocale(locale);
            Type(edit, c.typed);
            // No case expects -1, so a GetValue that left the variable untouched would show up.
            int value = -1;
            EXPECT_EQ(edit.GetValue(value), c.read) << c.typed;
            EXPECT_EQ(value, c.value) << c.typed;
            // The sink collects over the whole loop; without clearing it the IDs of earlier cases
            // would be compared again.
            messages.Clear();
            CDataExchange exchange(true);
            EXPECT_EQ(edit.ExchangeValue(exchange), c.accepted) << c.typed;
            EXPECT_EQ(exchange.Failed(), !c.accepted);
            EXPECT_EQ(messages.ShownIds(), c.accepted ? std::vector<int> {} : std::vector<int> {61714});
        }
    }
}

TEST_F(Edits, TheRangeMessageNamesTheRangeAndTheEditGetsTheFocusBack)
{
    QWidget dialog;
    auto* edit = new CIntegerEdit(&dialog);
    auto* other = new QLineEdit(&dialog);
    dialog.show();
    // A widget has the focus only in an active window, and show() returns before the window is on
    // the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    edit->SetRange(1, 64);
    // SetValue does not force the number into the range: 65 stays in the edit, one above the
    // maximum, for the exchange to find.
    edit->SetValue(65);
    // The focus is moved away first; otherwise hasFocus() below would not prove that the failed
    // exchange brought it back.
    other->setFocus();
    CDataExchange exchange(true);
    EXPECT_FALSE(edit->ExchangeValue(exchange));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Please enter a whole number from 1 to 64.");
    EXPECT_EQ(messages.Shown()[0].icon, MessageIcon::kExclamation);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->findChild<QLineEdit*>()->selectedText(), "65");
    // Loading the controls checks nothing.
    CDataExchange load(false);
    EXPECT_TRUE(edit->ExchangeValue(load));
    EXPECT_EQ(messages.Shown().size(), 1u);
}

TEST_F(Edits, APasteOfALongTextIsCutToTheEditsLimit)
{
    CIntegerEdit integer;
    Paste(integer, QString(300, '7'));
    // Ten sevens are more than INT_MAX (2147483647), so the cut text still cannot be read as an
    // int and GetValue leaves INT_MAX.
    EXPECT_EQ(integer.GetText(), "7777777777");
    int value = 0;
    EXPECT_FALSE(integer.GetValue(value));
    EXPECT_EQ(value, INT_MAX);
    CDataExchange exchange(true);
    EXPECT_FALSE(integer.ExchangeValue(exchange));

    CDoubleEdit number;
    // Of the 5001 pasted characters 20 remain: a 1 and 19 zeros, or 1e19. That is a readable
    // number, so only the limit of 1e6 makes the exchange fail.
    number.SetRange(0, 1e6);
    Paste(number, "1" + QString(5000, '0'));
    EXPECT_EQ(number.GetText().size(), 20u);
    // An exchange remembers that it failed, so the second edit gets a fresh one.
    CDataExchange second(true);
    EXPECT_FALSE(number.ExchangeValue(second));
    EXPECT_EQ(messages.ShownIds(), (std::vector<int> {61714, 61715}));
}

struct IntegerStep {
    int minimum, maximum, step;
    const char* text;
    Qt::Key key;
    const char* result;
};

TEST_F(Edits, IntegerArrowsStepOnTheGridWithinTheRange)
{
    // The grid consists of the multiples of the step. A value between two of them goes to the next
    // one in the arrow's direction (12 with step 5 gives 15 or 10), a value on the grid moves a
    // whole step. A value outside the range goes to the limit, "abc" counts as 0 and so gives 1,
    // and INT_MAX stays instead of wrapping round.
    const IntegerStep cases[] = {
        {0, 1000000, 1, "5", Qt::Key_Up, "6"}, {0, 1000000, 1, "1000000", Qt::Key_Up, "1000000"},
        {0, 1000000, 1, "2000000", Qt::Key_Up, "1000000"}, {0, 1000000, 1, "abc", Qt::Key_Up, "1"},
        {1, 1000000, 1, "0", Qt::Key_Down, "1"}, {1, 1000000, 1, "1", Qt::Key_Down, "1"},
        {0, 1000000, 5, "12", Qt::Key_Up, "15"}, {0, 1000000, 5, "10", Qt::Key_Down, "5"},
        {0, 1000000, 5, "12", Qt::Key_Down, "10"}, {-100, 100, 5, "-7", Qt::Key_Down, "-10"},
        {INT_MIN, INT_MAX, 1, "2147483647", Qt::Key_Up, "2147483647"},
        {-999999999, INT_MAX, 1, "-999999999", Qt::Key_Down, "-999999999"}, // the most ten characters hold
        {INT_MIN, INT_MAX, 1, "9999999999", Qt::Key_Up, "2147483647"},
        {0, 10, 0, "3", Qt::Key_Up, "4"}, // a step of 0 counts as 1
    };
    for (const IntegerStep& c : cases) {
        for (bool button : {false, true}) {
            CIntegerEdit edit;
            // The edit is never shown, so it needs a size by hand before the style can place its
            // buttons.
            edit.resize(120, edit.sizeHint().height());
            edit.SetRange(c.minimum, c.maximum);
            edit.SetStep(c.step);
            edit.SetText(c.text);
            if (button)
                ClickButton(edit, c.key == Qt::Key_Up);
            else
                QTest::keyClick(&edit, c.key);
            EXPECT_EQ(edit.GetText(), c.result) << c.text << (button ? " by button" : " by key");
            // After a step that changed the text the new text is selected, so typing replaces it.
            // Where the text stays the same, the selection is not checked.
            if (std::string(c.text) != c.result)
                EXPECT_EQ(edit.findChild<QLineEdit*>()->selectedText().toStdString(), c.result);
        }
    }
}

TEST_F(Edits, EveryNotificationStepsOnceAndThePageKeysDoNothing)
{
    CIntegerEdit edit;
    edit.SetValue(5);
    // Only the sign of the argument counts: 7 goes from 5 to 6, and -3 goes back to 5.
    edit.stepBy(7);
    EXPECT_EQ(edit.GetText(), "6");
    edit.stepBy(-3);
    EXPECT_EQ(edit.GetText(), "5");
    // Qt's spin boxes turn Page Up into a stepBy of several steps. As stepBy here moves by one, a
    // key that got through would show 6.
    QTest::keyClick(&edit, Qt::Key_PageUp);
    EXPECT_EQ(edit.GetText(), "5");
    QTest::keyClick(&edit, Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(edit.GetText(), "6");
}

struct NumberTyping {
    const char* english;
    const char* german;
    bool read;
    double value;
};

TEST_F(Edits, NumbersAreReadInTheLocale)
{
    // Unlike the integer edit, this one fails on empty text. "0" and "0.0" are read as zero, but
    // "-0" and ".0" are refused. "12abc" fails and still leaves 12.
    const NumberTyping cases[] = {
        {"1234.5", "1234,5", true, 1234.5}, {"1,234.5", "1.234,5", true, 1234.5},
        {"1 234", "1 234", true, 1234}, {"-0.25", "-0,25", true, -0.25}, {"0", "0", true, 0},
        {"0.0", "0,0", true, 0}, {"-0", "-0", false, 0}, {".0", ",0", false, 0}, {"", "", false, 0},
        {"abc", "abc", false, 0}, {"12abc", "12abc", false, 12},
        {"1e999", "1e999", false, 0}, // beyond the type's range
    };
    for (const NumberTyping& c : cases) {
        for (int german = 0; german < 2; ++german) {
            CDoubleEdit edit;
            edit.setLocale(german ? kGerman : kEnglish);
            Type(edit, german ? c.german : c.english);
            double value = -1;
            EXPECT_EQ(edit.GetValue(value), c.read) << (german ? c.german : c.english);
            // For a failed read a value of 0 in the table means "not checked"; of the failing
            // texts only "12abc" has its number compared.
            if (c.read || c.value != 0)
                EXPECT_DOUBLE_EQ(value, c.value) << (german ? c.german : c.english);
        }
    }
    // The English thousand separator is no decimal separator in German, and the other way round.
    CDoubleEdit edit;
    edit.setLocale(kGerman);
    edit.SetText("1,5");
    double value = 0;
    EXPECT_TRUE(edit.GetValue(value));
    EXPECT_DOUBLE_EQ(value, 1.5);
    // The text is set again after the change of locale, because the change itself rewrites a
    // number on show. In English the comma is a group separator and is skipped wherever it stands,
    // so "1,5" gives 15.
    edit.setLocale(kEnglish);
    edit.SetText("1,5");
    EXPECT_TRUE(edit.GetValue(value));
    EXPECT_DOUBLE_EQ(value, 15);
}

struct NumberShown {
    double value;
    int decimals;
    bool grouping;
    const char* english;
    const char* german;
};

TEST_F(Edits, NumbersAreShownInTheLocale)
{
    // Rounding half to even would show 0.5 as "0"; the last case rules that out.
    const NumberShown cases[] = {
        {2, 2, true, "2.00", "2,00"}, {12345.5, 1, true, "12,345.5", "12.345,5"},
        {12345.5, 1, false, "12345.5", "12345,5"},
        {-1234567.125, 3, true, "-1,234,567.125", "-1.234.567,125"},
        {0.5, 0, true, "1", "1"}, // half away from zero
    };
    for (const NumberShown& c : cases) {
        for (int german = 0; german < 2; ++german) {
            CDoubleEdit edit;
            edit.setLocale(german ? kGerman : kEnglish);
            edit.SetDecimals(c.decimals);
            edit.SetGrouping(c.grouping);
            edit.SetValue(c.value);
            EXPECT_EQ(edit.GetText(), german ? c.german : c.english) << c.value;
            // Only the success of reading back is checked. The number may differ, since 0.5 shown
            // without decimals comes back as 1.
            double back = 0;
            EXPECT_TRUE(edit.GetValue(back));
        }
    }
    // A change of locale shows the number anew.
    CDoubleEdit edit;
    edit.setLocale(kEnglish);
    edit.SetDecimals(2);
    edit.SetValue(1234.5);
    EXPECT_EQ(edit.GetText(), "1,234.50");
    // No SetValue follows, so the edit itself has to turn its English text into the German one.
    edit.setLocale(kGerman);
    EXPECT_EQ(edit.GetText(), "1.234,50");
}

struct NumberStep {
    double minimum, maximum, step;
    int decimals;
    double start;
    Qt::Key key;
    double result;
};

TEST_F(Edits, NumberArrowsStepOnTheGridWithinTheRange)
{
    // In double arithmetic 0.3 / 0.1 is 2.9999999999999996. Rounding that down and adding one step
    // would give 0.3 again, so the arrow would seem dead; 0.4 is expected. In the last case the
    // next multiple, 10000000000, lies above the maximum, and the value stays at 9999999999
    // instead of moving to the limit 9999999999.99.
    const NumberStep cases[] = {
        {-DBL_MAX, DBL_MAX, 1.0, 2, 2.0, Qt::Key_Up, 3.0},
        {-DBL_MAX, DBL_MAX, 1.0, 2, 2.0, Qt::Key_Down, 1.0},
        {-DBL_MAX, DBL_MAX, 1.0, 2, 2.25, Qt::Key_Up, 3.0},
        {-DBL_MAX, DBL_MAX, 1.0, 2, 2.25, Qt::Key_Down, 2.0},
        {-DBL_MAX, DBL_MAX, 1.0, 2, -2.5, Qt::Key_Up, -2.0},
        {-DBL_MAX, DBL_MAX, 1.0, 2, -2.5, Qt::Key_Down, -3.0},
        {-DBL_MAX, DBL_MAX, 0.1, 1, 0.3, Qt::Key_Up, 0.4}, // 0.3 is not quite a multiple of 0.1
        {-DBL_MAX, DBL_MAX, 0.1, 1, 0.3, Qt::Key_Down, 0.2},
        {-DBL_MAX, DBL_MAX, 0.1, 2, 0.25, Qt::Key_Up, 0.3},
        {0.0, 10.0, 1.0, 1, 10.0, Qt::Key_Up, 10.0},
        {0.0, 10.0, 1.0, 1, 12.5, Qt::Key_Up, 10.0},
        {0.0, 10.0, 1.0, 1, 0.0, Qt::Key_Down, 0.0},
        {0.0, 10.0, 1.0, 1, -3.0, Qt::Key_Down, 0.0},
        {1e-12, 9999999999.99, 1.0, 2, 9999999999.0, Qt::Key_Up, 9999999999.0},
    };
    for (const NumberStep& c : cases) {
        for (int german = 0; german < 2; ++german) {
            for (bool button : {false, true}) {
                CDoubleEdit edit;
                edit.setLocale(german ? kGerman : kEnglish);
                edit.resize(160, edit.sizeHint().height());
                edit.SetRange(c.minimum, c.maximum);
                edit.SetStep(c.step);
                edit.SetDecimals(c.decimals);
                edit.SetValue(c.start);
                if (button)
                    ClickButton(edit, c.key == Qt::Key_Up);
                else
                    QTest::keyClick(&edit, c.key);
                // The expected text comes from a second edit with the same locale and decimals, so
                // the table needs no strings for either language. Comparing texts also ignores
                // differences in the last bits of a double.
                CDoubleEdit expected;
                expected.setLocale(german ? kGerman : kEnglish);
                expected.SetDecimals(c.decimals);
                expected.SetValue(c.result);
                EXPECT_EQ(edit.GetText(), expected.GetText()) << c.start << " step " << c.step;
            }
        }
    }
}

TEST_F(Edits, ANumberTextThatIsNoNumberFailsEvenWithTheWidestRange)
{
    // The default range spans all finite doubles, so no number can fall outside it. Only the
    // failed reading can cause the refusal here.
    CDoubleEdit edit;
    edit.SetText("abc");
    CDataExchange exchange(true);
    EXPECT_FALSE(edit.ExchangeValue(exchange));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
        "Please enter a number from -1.79769313486232E+308 to 1.79769313486232E+308.");
    // The tiny minimum admits any usual positive number but shuts out 0, which is how the two
    // exchanges below differ.
    edit.setLocale(kGerman);
    edit.SetRange(1e-12, 9999999999.99);
    edit.SetText("0,5");
    CDataExchange second(true);
    EXPECT_TRUE(edit.ExchangeValue(second));
    edit.SetText("0");
    CDataExchange third(true);
    EXPECT_FALSE(edit.ExchangeValue(third));
    // The limits are written in the edit's own locale, hence the decimal comma, though the
    // sentence is English. The sink still holds the earlier message, so the last one is taken.
    EXPECT_EQ(messages.Shown().back().text, "Please enter a number from 1E-12 to 9999999999,99.");
}

} // namespace
