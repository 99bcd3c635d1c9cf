// The label style dialogs driven through their widgets: colour codes outside the palette, the
// background colour that follows the mode, the size in the program's unit, the scale range from
// the scale range dialog, the line labels' position, the font from the font choice dialog, and
// an edit through the map model's classification.
#include "ui/itemstyle/label_style_dialog.h"

#include "datasource/user_value_formats.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/label_style.h"
#include "platform/messages/scripted_message_sink.h"
#include "ui/controls/color_index_combo.h"
#include "ui/controls/double_edit.h"
#include "ui/controls/symbol_preview.h"
#include "ui/itemstyle/style_dialogs.h"
#include "ui/itemstyle/style_edit.h"
#include "ui/layerprops/scale_range_dialog.h"
#include "ui/style/font_choice_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Looks a widget up by object name and type. A miss is recorded as a failure but still returns
// null, because ASSERT cannot be used in a function that returns a value; callers dereference the
// result directly, so names must match.
template <class W> W* Child(QWidget& dialog, const char* name)
{
    W* w = dialog.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The named widgets are composites that hold their line edit as a child, so the text is reached in
// two steps. The inner lookup reports no failure of its own.
QLineEdit* TextOf(QWidget& dialog, const char* name)
{
    return Child<QWidget>(dialog, name)->findChild<QLineEdit*>();
}

// Formats with the default locale, so the expected text has that locale's decimal separator
// instead of a fixed point.
QString Number(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

// A valid starting state that each test bends in one respect. The scale range 1000 to 200000 lies
// within the bounds 1000 to 500000, and the size is in metres: 0.0254 shows as 1 inch below.
LabelStyleDialogFields Fields()
{
    LabelStyleDialogFields f;
    f.boundMinimum = 1000;
    f.boundMaximum = 500000;
    f.scaleMinimum = 1000;
    f.scaleMaximum = 200000;
    f.sizeFactor = 2.5;
    f.color = 60;
    f.backgroundMode = 1;
    f.backgroundColor = 70;
    f.size = 0.004f;
    f.faceName = "DejaVu Sans";
    f.weight = 400;
    f.styleCode = 0;
    return f;
}

TEST(LabelStyleDialogs, ColoursOutsideThePaletteShowTheFirstEntryAndAreKept)
{
    LabelStyleDialogFields f = Fields();
    // Neither 3 nor 400 has an entry in the colour lists. Both lists then show index 0, which must
    // not be mistaken for a choice: the codes have to come back unchanged on OK.
    f.color = 3;
    f.backgroundColor = 400;
    f.backgroundMode = 0;
    CScriptedMessageSink messages;
    CAreaLabelStyleDialog dialog(f, true);
    dialog.show();
    EXPECT_EQ(TextOf(dialog, "sizeEdit")->text(), Number(0.004, 3));
    EXPECT_EQ(Child<CColorIndexCombo>(dialog, "textColorList")->currentIndex(), 0);
    EXPECT_EQ(Child<CColorIndexCombo>(dialog, "backgroundColorList")->currentIndex(), 0);
    // The preview takes the kept code 3, not the colour of the entry the list happens to show.
    EXPECT_EQ(Child<CSymbolPreview>(dialog, "preview")->GetTextAttributes().GetColorIndex(), 3);
    // No background: its colour and caption are switched off, the colour kept.
    EXPECT_FALSE(Child<QWidget>(dialog, "backgroundColorList")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(dialog, "backgroundColorLabel")->isEnabled());
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Fields().color, 3);
    EXPECT_EQ(dialog.Fields().backgroundColor, 400);

    CAreaLabelStyleDialog picked(f, true);
    picked.show();
    auto* modes = Child<QComboBox>(picked, "backgroundModeList");
    modes->setCurrentIndex(2);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test sends the
    // signal itself after setting the index. Both are needed: the index for the state, the signal
    // for the dialog's reaction.
    Q_EMIT modes->activated(2);
    EXPECT_TRUE(Child<QWidget>(picked, "backgroundColorList")->isEnabled());
    auto* colours = Child<CColorIndexCombo>(picked, "textColorList");
    colours->setCurrentIndex(10);
    Q_EMIT colours->activated(10);
    // List positions are not colour codes: position 10 stands for code 58. An actual choice
    // replaces the kept code 3, in the preview at once and in the fields after OK.
    EXPECT_EQ(Child<CSymbolPreview>(picked, "preview")->GetTextAttributes().GetColorIndex(), 58);
    picked.accept();
    ASSERT_EQ(picked.result(), QDialog::Accepted);
    EXPECT_EQ(picked.Fields().color, 58);
    EXPECT_EQ(picked.Fields().backgroundMode, 2);
}

TEST(LabelStyleDialogs, SizesAreShownInTheProgramsUnitAndChecked)
{
    LabelStyleDialogFields f = Fields();
    // Exactly one inch in metres. The dialogs' second argument picks the unit: false shows 1.000
    // with the caption "in", true shows the metres rounded to 0.025.
    f.size = 0.0254f;
    {
        CPictureLabelStyleDialog imperial(f, false);
        imperial.show();
        EXPECT_EQ(TextOf(imperial, "sizeEdit")->text(), Number(1.0, 3));
        EXPECT_EQ(Child<QLabel>(imperial, "unitCaption")->text(), "in");
        imperial.accept();
        ASSERT_EQ(imperial.result(), QDialog::Accepted);
        // Compared with a tolerance because the value is a float that may also have passed through
        // inches.
        EXPECT_NEAR(imperial.Fields().size, 0.0254, 1e-7);
    }
    CScriptedMessageSink messages;
    // Zero, a number that is too large and a text that is no number are all refused with the same
    // message.
    for (const char* size : {"0", "10.5", "big"}) {
        // The sink outlives the loop's dialogs, so it is emptied for the exact comparison with a
        // single id to hold in each round.
        messages.Clear();
        CLineLabelStyleDialog metric(f, true);
        metric.show();
        EXPECT_EQ(TextOf(metric, "sizeEdit")->text(), Number(0.025, 3));
        TextOf(metric, "sizeEdit")->setText(size);
        metric.accept();
        // A refused accept leaves the dialog's result at its initial value, which is not Accepted.
        EXPECT_NE(metric.result(), QDialog::Accepted) << size;
        EXPECT_EQ(messages.ShownIds(), std::vector<int> {61715}) << size;
    }
}

TEST(LabelStyleDialogs, TheScaleRangeComesFromTheScaleRangeDialogWithinItsBounds)
{
    CScriptedMessageSink messages;
    struct Case {
        const char* from;
        const char* to;
        bool taken;
    };
    // A null "from" stands for cancelling. "taken" tells whether the typed range must arrive in
    // the label dialog; otherwise 1000 to 200000 stays.
    const Case cases[] = {
        {"5000", "400000", true},
        {"500", "400000", false}, // below the lower bound: the range dialog stays open
        {nullptr, nullptr, false}, // cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from ? c.from : "cancelled");
        messages.Clear();
        CAreaLabelStyleDialog dialog(Fields(), true);
        dialog.show();
        EXPECT_EQ(Child<QLabel>(dialog, "rangeText")->text(),
            QString::fromStdString(FormatValuePair(1000, 200000)));
        // The click below blocks in the range dialog's own event loop, so the work on that dialog
        // is queued beforehand and runs once the loop turns. The case is captured by value.
        QTimer::singleShot(0, [c] {
            auto* range = qobject_cast<CScaleRangeDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(range, nullptr);
            if (c.from) {
                range->findChild<QLineEdit*>("fromEdit")->setText(c.from);
                range->findChild<QLineEdit*>("toEdit")->setText(c.to);
                range->accept();
            }
            // After a refused accept, or when nothing was typed, the range dialog is still open.
            // It has to be rejected here, or the click that opened it would not return.
            if (range->isVisible())
                range->reject();
        });
        Child<QPushButton>(dialog, "scaleRangeButton")->click();
        // Only the range below the lower bound brings up a message; a cancelled dialog and an
        // accepted range are silent.
        EXPECT_EQ(messages.ShownIds().size(), c.from && !c.taken ? 1u : 0u);
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Fields().scaleMinimum, c.taken ? 5000 : 1000);
        EXPECT_EQ(dialog.Fields().scaleMaximum, c.taken ? 400000 : 200000);
        if (c.taken)
            EXPECT_EQ(Child<QLabel>(dialog, "rangeText")->text(),
                QString::fromStdString(FormatValuePair(5000, 400000)));
    }
}

TEST(LabelStyleDialogs, LineLabelsKeepAPositionCodeTheButtonsDoNotName)
{
    LabelStyleDialogFields f = Fields();
    // Codes 0 to 2 have buttons. For 7 the "below" button is shown checked, yet without a click
    // the code is returned as 7 and not as 2.
    f.styleCode = 7;
    CLineLabelStyleDialog dialog(f, true);
    dialog.show();
    EXPECT_TRUE(Child<QWidget>(dialog, "positionGroup")->isVisible());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "positionBelow")->isChecked());
    dialog.accept();
    EXPECT_EQ(dialog.Fields().styleCode, 7);

    struct Case {
        const char* button;
        int code;
    };
    // Every round starts again from code 7, so a result of 0, 1 or 2 can only come from the click.
    for (const Case& c : {Case {"positionAbove", 0}, Case {"positionOn", 1}, Case {"positionBelow", 2}}) {
        CLineLabelStyleDialog clicked(f, true);
        clicked.show();
        if (c.code == 2) // already checked: a click on another first
            Child<QRadioButton>(clicked, "positionOn")->click();
        Child<QRadioButton>(clicked, c.button)->click();
        clicked.accept();
        EXPECT_EQ(clicked.Fields().styleCode, c.code) << c.button;
    }
    CAreaLabelStyleDialog area(f, true);
    area.show();
    // The dialog must be shown before this check: in a dialog that is not shown, isVisible is
    // false for every child, and the test would prove nothing.
    EXPECT_FALSE(Child<QWidget>(area, "positionGroup")->isVisible());
}

TEST(LabelStyleDialogs, TheFontComesFromTheFontChoiceAndThePreviewFollows)
{
    CPictureLabelStyleDialog dialog(Fields(), true);
    dialog.show();
    auto* check = Child<QCheckBox>(dialog, "scaleIndependentCheck");
    check->click();
    EXPECT_TRUE(check->isChecked());
    // Queued before the click for the same reason as with the scale range: the font dialog runs
    // its own event loop inside the click.
    QTimer::singleShot(0, [] {
        auto* fonts = qobject_cast<CFontChoiceDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fonts, nullptr);
        auto* families = fonts->findChild<QComboBox*>("family_1244");
        // findText gives -1 for a missing family, so the test depends on DejaVu Serif being
        // offered on the machine.
        const int serif = families->findText("DejaVu Serif");
        ASSERT_GE(serif, 0);
        families->setCurrentIndex(serif);
        Q_EMIT families->activated(serif);
        fonts->accept();
    });
    Child<QPushButton>(dialog, "fontButton")->click();
    // Checked before the label dialog is accepted: the preview follows the font choice itself, not
    // the final OK.
    EXPECT_EQ(Child<CSymbolPreview>(dialog, "preview")->GetTextAttributes().GetFaceName(), "DejaVu Serif");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Fields().faceName, "DejaVu Serif");
    EXPECT_TRUE(dialog.Fields().scaleIndependent);
}

TEST(LabelStyleDialogs, AnAreaLabelStyleIsEditedThroughItsDialogWithItsRangeClamped)
{
    CStyleDialogs dialogs;
    CAreaClassification classification;
    classification.SetScaleRange(2000, 300000);
    CAreaLabelStyle& style = classification.GetKindLabelStyle();
    // Wider than the classification's 2000 to 300000 at both ends, so that clamping shows on the
    // lower and the upper limit.
    style.SetScaleRange(100, 900000);
    style.SetColorIndex(3);
    style.SetSize(0.003f);
    CScriptedMessageSink messages;
    // Queues the answer for the next modal dialog and must therefore be called before
    // EditLabelStyle. The flag and the size are captured by value because the inner lambda runs
    // after this one has returned; an empty size leaves the field untouched.
    auto press = [](bool ok, const QString& size) {
        QTimer::singleShot(0, [ok, size] {
            auto* dialog = qobject_cast<CAreaLabelStyleDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (!size.isEmpty())
                dialog->findChild<QWidget*>("sizeEdit")->findChild<QLineEdit*>()->setText(size);
            ok ? dialog->accept() : dialog->reject();
        });
    };
    // Cancelling gives 2 and discards everything: neither the typed 0.5 nor the clamped range
    // reaches the style, whose lower limit is still 100.
    press(false, "0.5");
    EXPECT_EQ(EditLabelStyle(dialogs, classification, 1, 1.0), 2);
    double low = 0, high = 0;
    style.GetScaleRange(low, high);
    EXPECT_EQ(low, 100);
    // OK without typing anything still gives 1, and the range is written back clamped, 100 to 2000
    // and 900000 to 300000. The colour code 3 outside the palette survives.
    press(true, {});
    EXPECT_EQ(EditLabelStyle(dialogs, classification, 1, 1.0), 1);
    style.GetScaleRange(low, high);
    EXPECT_EQ(low, 2000);
    EXPECT_EQ(high, 300000);
    EXPECT_EQ(style.GetColorIndex(), 3);
    press(true, Number(0.5, 3));
    EXPECT_EQ(EditLabelStyle(dialogs, classification, 0, 1.0), 1);
    EXPECT_FLOAT_EQ(style.GetSize(), 0.5f);
}

} // namespace
