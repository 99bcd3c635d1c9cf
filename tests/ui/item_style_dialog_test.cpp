// The area and line style dialogs driven through their widgets: the class part laid out by the
// classification's kind, colour codes below the palette, widths, disabled groups that keep their
// values, refusals that keep the dialog open, and an edit through the map model's item.
#include "ui/itemstyle/area_style_dialog.h"
#include "ui/itemstyle/line_style_dialog.h"
#include "ui/itemstyle/symbol_style_dialog.h"

#include "mapmodel/area_style.h"
#include "mapmodel/classification.h"
#include "mapmodel/compare_values.h"
#include "platform/messages/scripted_message_sink.h"
#include "ui/controls/color_index_combo.h"
#include "ui/controls/double_edit.h"
#include "ui/controls/hatch_style_combo.h"
#include "ui/controls/integer_edit.h"
#include "ui/itemstyle/style_dialogs.h"
#include "ui/itemstyle/style_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A missing widget is reported by its object name, which the loops over many names need to tell
// which one failed.
template <class W> W* Child(QWidget& dialog, const char* name)
{
    W* w = dialog.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The number fields are composite widgets; their text is in a line edit inside them, and tests
// type there as a user would.
QLineEdit* TextOf(QWidget& edit)
{
    return edit.findChild<QLineEdit*>();
}

// Colours, width and limits all differ from each other, so a value returned in the wrong field is
// noticed. The label is empty, which lets a test see whether the dialog generates one.
AreaStyleDialogFields AreaFields(int kind, bool defaultItem = false)
{
    AreaStyleDialogFields f;
    f.interiorStyle = 1;
    f.fillColor = 60;
    f.hatchIndex = 2;
    f.backgroundColor = 70;
    f.edgeVisible = true;
    f.edgeColor = 80;
    f.edgeWidth = 3;
    f.values = {"10", "20", "", kind, kSqlInteger, defaultItem};
    return f;
}

TEST(ItemStyleDialogs, TheClassPartFollowsTheKind)
{
    struct Case {
        int kind;
        bool defaultItem;
        bool lowShown, highShown, labelShown, lowEnabled;
    };
    // Kind 0 shows no class part, kind 1 both limits and a label, kind 2 one value and a label.
    // The default item of kind 1 shows the same fields as any other, but its low value cannot be
    // edited.
    const Case cases[] = {
        {0, false, false, false, false, false},
        {1, false, true, true, true, true},
        {2, false, true, false, true, true},
        {1, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.defaultItem ? " default" : ""));
        CAreaStyleDialog dialog(AreaFields(c.kind, c.defaultItem));
        // isVisible() is true only once the window itself is shown, so without this call every
        // visibility check would read false.
        dialog.show();
        EXPECT_EQ(Child<QLineEdit>(dialog, "lowEdit")->isVisible(), c.lowShown);
        EXPECT_EQ(Child<QLineEdit>(dialog, "highEdit")->isVisible(), c.highShown);
        EXPECT_EQ(Child<QLineEdit>(dialog, "labelEdit")->isVisible(), c.labelShown);
        EXPECT_EQ(Child<QLineEdit>(dialog, "lowEdit")->isEnabled(), c.lowEnabled);
        if (c.kind == 1 && !c.defaultItem)
            EXPECT_FALSE(Child<QLineEdit>(dialog, "labelEdit")->text().isEmpty()) << "the generated label";
        // Hidden and disabled fields still take part: accepting must neither refuse because of
        // them nor overwrite their values.
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Values the dialog does not offer come back as they were.
        EXPECT_EQ(dialog.Fields().values.lowValue, "10");
        EXPECT_EQ(dialog.Fields().values.highValue, "20");
    }
}

TEST(ItemStyleDialogs, ColourCodesBelowThePaletteAndWidthsOfZero)
{
    // The same colour code, 3, goes into three fields to show that they treat it differently. The
    // fill list selects nothing for it and returns 3 unchanged, while the edge list shows row 3
    // and returns 48 + 3 = 51, and the background returns 51 as well.
    AreaStyleDialogFields f = AreaFields(1);
    f.fillColor = 3;
    f.edgeColor = 3;
    f.backgroundColor = 3;
    f.hatchIndex = 0;
    f.edgeWidth = 0;
    f.interiorStyle = 2;
    CAreaStyleDialog dialog(f);
    dialog.show();
    EXPECT_EQ(Child<CColorIndexCombo>(dialog, "fillColorList")->currentIndex(), -1);
    EXPECT_EQ(Child<CColorIndexCombo>(dialog, "edgeColorList")->currentIndex(), 3);
    // Hatch index 0 selects no row, and with no row selected the stored 0 is returned as it was.
    EXPECT_EQ(Child<CHatchStyleCombo>(dialog, "hatchList")->currentIndex(), -1);
    // A stored width of 0 is raised to 1 on opening, so accepting succeeds and returns 1 although
    // nobody typed anything.
    EXPECT_EQ(TextOf(*Child<CIntegerEdit>(dialog, "widthEdit"))->text(), "1");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Fields().fillColor, 3);
    EXPECT_EQ(dialog.Fields().edgeColor, 51);
    EXPECT_EQ(dialog.Fields().backgroundColor, 51);
    EXPECT_EQ(dialog.Fields().hatchIndex, 0);
    EXPECT_EQ(dialog.Fields().edgeWidth, 1);
}

TEST(ItemStyleDialogs, SwitchedOffGroupsKeepTheirValues)
{
    CAreaStyleDialog dialog(AreaFields(1));
    dialog.show();
    Child<QComboBox>(dialog, "interiorList")->setCurrentIndex(0);
    // Setting the index from code does not emit activated(), which Qt keeps for a user's choice;
    // the signal is sent by hand so that the dialog reacts.
    Q_EMIT Child<QComboBox>(dialog, "interiorList")->activated(0);
    Child<QCheckBox>(dialog, "edgeCheck")->click();
    // The controls are of different classes, and isEnabled() belongs to QWidget, so the common
    // base is enough for the lookup.
    for (const char* name : {"fillColorList", "hatchList", "backgroundModeList", "backgroundColorList",
             "lineTypeList", "edgeColorList", "widthEdit"})
        EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled()) << name;
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Only the two switches change. Fill colour 60, edge colour 80 and width 3 come back from
    // disabled controls, so switching a group on again later finds its old values.
    EXPECT_EQ(dialog.Fields().interiorStyle, 0);
    EXPECT_FALSE(dialog.Fields().edgeVisible);
    EXPECT_EQ(dialog.Fields().fillColor, 60);
    EXPECT_EQ(dialog.Fields().edgeColor, 80);
    EXPECT_EQ(dialog.Fields().edgeWidth, 3);
}

TEST(ItemStyleDialogs, RefusalsKeepTheDialogOpen)
{
    // The sink is not handed to any dialog; having one alive is enough for the messages to arrive
    // in it, so it is made before the first dialog.
    CScriptedMessageSink messages;
    struct Case {
        const char* field;
        const char* text;
        int message;
    };
    // Each case spoils one field of an otherwise valid range from 10 to 20, so the refusal can
    // come only from that field.
    const Case cases[] = {
        {"highEdit", "5", 62533}, // below the low value 10
        {"lowEdit", "ten", 61712},
        {"lowEdit", "", 62396},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + c.text);
        // One sink serves all the cases; without clearing it, a message from the previous case
        // could satisfy the checks of this one.
        messages.Clear();
        CLineStyleDialog dialog(
            LineStyleDialogFields {0, 60, 2, {"10", "20", "label", 1, kSqlInteger, false}});
        dialog.show();
        Child<QLineEdit>(dialog, c.field)->setText(c.text);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_FALSE(messages.ShownIds().empty());
        // Only the last message is compared here, whereas the width cases below require that
        // exactly one was shown.
        EXPECT_EQ(messages.ShownIds().back(), c.message);
    }
    // A typed 0 is refused, unlike a stored 0, which the area dialog raises to 1 on opening. A
    // number that is too large and a word get the same message as 0.
    for (const char* width : {"0", "16385", "wide"}) {
        messages.Clear();
        CLineStyleDialog dialog(LineStyleDialogFields {0, 60, 2, {}});
        dialog.show();
        TextOf(*Child<CIntegerEdit>(dialog, "widthEdit"))->setText(width);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << width;
        EXPECT_EQ(messages.ShownIds(), std::vector<int> {61714}) << width;
    }
}

TEST(ItemStyleDialogs, TheLineDialogTakesTheChosenStyle)
{
    CLineStyleDialog dialog(LineStyleDialogFields {0, 60, 2, {"1", "2", "", 1, kSqlInteger, false}});
    dialog.show();
    auto* colours = Child<CColorIndexCombo>(dialog, "colorList");
    colours->setCurrentIndex(20);
    // As with the interior list, the user's signal has to be sent by hand after the index is set.
    Q_EMIT colours->activated(20);
    TextOf(*Child<CIntegerEdit>(dialog, "widthEdit"))->setText("7");
    Child<QLineEdit>(dialog, "labelEdit")->setText("small");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Row 20 stands for colour code 48 + 20 = 68.
    EXPECT_EQ(dialog.Fields().color, 68);
    EXPECT_EQ(dialog.Fields().width, 7);
    EXPECT_EQ(dialog.Fields().values.label, "small");
}

TEST(ItemStyleDialogs, AnAreaClassIsEditedThroughItsDialog)
{
    // The real dialogs are used here, so the edit passes through a modal window and not through
    // scripted answers.
    CStyleDialogs dialogs;
    CClassification classification;
    classification.SetKind(CClassification::kValueRanges);
    classification.SetValueColumnType(kSqlInteger);
    classification.InsertItemAt(0, std::make_unique<CAreaStyle>());
    classification.InsertItemAt(1, std::make_unique<CAreaStyle>());
    // The classification owns its items; this pointer is good as long as the item stays in it.
    CClassItem* item = classification.GetItem(1);
    item->SetLowValue("1");
    item->SetHighValue("5");
    // Has to be called before EditClassItem(), which blocks while its dialog is open. The zero
    // timer waits for an event loop and so fires inside the dialog's own, when that dialog is the
    // active modal window. A null text accepts without changing anything.
    auto pressOk = [](const char* low) {
        QTimer::singleShot(0, [low] {
            auto* dialog = qobject_cast<CAreaStyleDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (low)
                dialog->findChild<QLineEdit*>("lowEdit")->setText(low);
            dialog->accept();
        });
    };
    // Starts at a value that is neither 0 nor 1, so the checks show that EditClassItem() wrote it.
    int changed = -1;
    pressOk("2");
    EXPECT_EQ(EditClassItem(dialogs, *item, &classification, nullptr, changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(item->GetLowValue(), "2");
    pressOk(nullptr);
    // The return value says that the dialog was accepted, and changed says whether the item
    // differs afterwards: pressing OK on untouched fields gives 1 and 0.
    EXPECT_EQ(EditClassItem(dialogs, *item, &classification, nullptr, changed), 1);
    EXPECT_EQ(changed, 0);
}

TEST(ItemStyleDialogs, SymbolSizesAreShownInTheProgramsUnits)
{
    SymbolStyleDialogFields f;
    f.color = 3;
    // Sizes are stored in metres whatever unit is shown; 0.0254 m is exactly one inch.
    f.size = 0.0254;
    f.backgroundMode = 0;
    f.backgroundColor = 70;
    {
        // The second argument picks the unit: false shows inches, true metres.
        CSymbolStyleDialog imperial(f, false);
        imperial.show();
        // Text is built and compared through QLocale because the decimal separator depends on the
        // locale the test runs in.
        EXPECT_EQ(TextOf(*Child<CDoubleEdit>(imperial, "sizeEdit"))->text(), QLocale().toString(1.0, 'f', 3));
        EXPECT_FALSE(Child<QWidget>(imperial, "backgroundColorList")->isEnabled());
        TextOf(*Child<CDoubleEdit>(imperial, "sizeEdit"))->setText(QLocale().toString(2.0, 'f', 3));
        imperial.accept();
        ASSERT_EQ(imperial.result(), QDialog::Accepted);
        // The typed 2.0 inches become 2 × 0.0254 = 0.0508 m; the tolerance allows for rounding in
        // the conversion.
        EXPECT_NEAR(imperial.Fields().size, 0.0508, 1e-12);
        // The symbol colour 3 returns as 51 without being touched, like the area's edge colour and
        // unlike its fill colour.
        EXPECT_EQ(imperial.Fields().color, 51);
    }
    CScriptedMessageSink messages;
    CSymbolStyleDialog metric(f, true);
    metric.show();
    // In metres the same size shows as 0.025, since 0.0254 is rounded to three decimals.
    EXPECT_EQ(TextOf(*Child<CDoubleEdit>(metric, "sizeEdit"))->text(), QLocale().toString(0.025, 'f', 3));
    // The number is read in the unit shown, so 5.0 means five metres here, and the dialog refuses
    // it with a message.
    TextOf(*Child<CDoubleEdit>(metric, "sizeEdit"))->setText(QLocale().toString(5.0, 'f', 3));
    metric.accept();
    EXPECT_NE(metric.result(), QDialog::Accepted);
    EXPECT_FALSE(messages.ShownIds().empty());
}

} // namespace
