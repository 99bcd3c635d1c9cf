// The fields of the style dialogs as the user meets them: within each dialog, the underlined
// letters of the labels, buttons and check boxes differ, so that each Alt key reaches one field
// (Qt's mnemonic reading of the texts is the oracle), and each number field is wide enough for
// the value it shows (Qt's font metrics).
#include "ui/controls/double_edit.h"
#include "ui/itemstyle/area_style_dialog.h"
#include "ui/itemstyle/label_style_dialog.h"
#include "ui/itemstyle/line_style_dialog.h"
#include "ui/itemstyle/picture_symbol_style_dialog.h"
#include "ui/itemstyle/symbol_style_dialog.h"
#include "ui/style/font_choice_dialog.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// Each key the visible texts of the dialog underline, with the texts that underline it.
std::map<QString, QStringList> KeysOf(QDialog& dialog)
{
    std::map<QString, QStringList> keys;
    auto note = [&keys, &dialog](QWidget* w, const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty() && w->isVisibleTo(&dialog))
            keys[key.toString()].append(text);
    };
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->buddy())
            note(label, label->text());
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        note(button, button->text());
    return keys;
}

using DialogMaker = std::pair<const char*, std::function<std::unique_ptr<QDialog>()>>;

// Every style dialog, on fields of a class with value ranges and a size.
std::vector<DialogMaker> StyleDialogs()
{
    const ClassItemValueFields values {"1", "5", "small", 1, 4, false};
    AreaStyleDialogFields area;
    area.values = values;
    LineStyleDialogFields line;
    line.values = values;
    PictureSymbolStyleDialogFields picture;
    picture.values = values;
    picture.size = 0.004f;
    SymbolStyleDialogFields symbol;
    symbol.size = 0.004;
    LabelStyleDialogFields label;
    label.boundMaximum = 1e6;
    label.size = 0.003f;
    return {
        {"area style", [=] { return std::make_unique<CAreaStyleDialog>(area); }},
        {"line style", [=] { return std::make_unique<CLineStyleDialog>(line); }},
        {"picture symbol style", [=] { return std::make_unique<CPictureSymbolStyleDialog>(picture, true); }},
        {"font symbol style", [=] { return std::make_unique<CSymbolStyleDialog>(symbol, true); }},
        {"area labels", [=] { return std::make_unique<CAreaLabelStyleDialog>(label, true); }},
        {"line labels", [=] { return std::make_unique<CLineLabelStyleDialog>(label, true); }},
        {"picture labels", [=] { return std::make_unique<CPictureLabelStyleDialog>(label, true); }},
        {"font choice", [] { return std::make_unique<CFontChoiceDialog>(); }},
    };
}

TEST(StyleDialogFields, NoTwoFieldsOfADialogShareTheirAltKey)
{
    for (const auto& [name, make] : StyleDialogs()) {
        std::unique_ptr<QDialog> dialog = make();
        const std::map<QString, QStringList> keys = KeysOf(*dialog);
        EXPECT_FALSE(keys.empty()) << name;
        for (const auto& [key, texts] : keys)
            EXPECT_EQ(texts.size(), 1)
                << name << ": " << key.toStdString() << " underlined in " << texts.join(" | ").toStdString();
    }
}

TEST(StyleDialogFields, NumberFieldsShowTheirWholeValue)
{
    for (const auto& [name, make] : StyleDialogs()) {
        std::unique_ptr<QDialog> dialog = make();
        dialog->show();
        for (CDoubleEdit* edit : dialog->findChildren<CDoubleEdit*>()) {
            QLineEdit* field = edit->findChild<QLineEdit*>();
            ASSERT_NE(field, nullptr);
            const QString text = field->text();
            EXPECT_FALSE(text.isEmpty()) << name;
            const QMargins margins = field->textMargins();
            // A line edit keeps 2 pixels free on either side of its text, and one for the cursor.
            const int room = field->contentsRect().width() - margins.left() - margins.right() - 2 * 2 - 1;
            EXPECT_LE(field->fontMetrics().horizontalAdvance(text), room)
                << name << ": " << edit->objectName().toStdString() << " shows " << text.toStdString();
        }
    }
}

} // namespace
