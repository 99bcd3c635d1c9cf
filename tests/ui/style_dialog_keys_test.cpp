// The Alt keys of the style dialogs: within each dialog, the underlined letters of the labels,
// buttons and check boxes the user sees differ, so that each key reaches one field (Qt's
// mnemonic reading of the texts is the oracle).
#include "ui/itemstyle/area_style_dialog.h"
#include "ui/itemstyle/label_style_dialog.h"
#include "ui/itemstyle/line_style_dialog.h"
#include "ui/itemstyle/picture_symbol_style_dialog.h"
#include "ui/itemstyle/symbol_style_dialog.h"
#include "ui/style/font_choice_dialog.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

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

TEST(StyleDialogKeys, NoTwoFieldsOfADialogShareTheirAltKey)
{
    ClassItemValueFields values {"1", "5", "small", 1, 4, false};
    AreaStyleDialogFields area;
    area.values = values;
    LineStyleDialogFields line;
    line.values = values;
    PictureSymbolStyleDialogFields picture;
    picture.values = values;
    LabelStyleDialogFields label;
    label.boundMaximum = 1e6;
    const std::pair<const char*, std::function<std::unique_ptr<QDialog>()>> dialogs[] = {
        {"area style", [&] { return std::make_unique<CAreaStyleDialog>(area); }},
        {"line style", [&] { return std::make_unique<CLineStyleDialog>(line); }},
        {"picture symbol style", [&] { return std::make_unique<CPictureSymbolStyleDialog>(picture, true); }},
        {"font symbol style",
            [] { return std::make_unique<CSymbolStyleDialog>(SymbolStyleDialogFields {}, true); }},
        {"area labels", [&] { return std::make_unique<CAreaLabelStyleDialog>(label, true); }},
        {"line labels", [&] { return std::make_unique<CLineLabelStyleDialog>(label, true); }},
        {"picture labels", [&] { return std::make_unique<CPictureLabelStyleDialog>(label, true); }},
        {"font choice", [] { return std::make_unique<CFontChoiceDialog>(); }},
    };
    for (const auto& [name, make] : dialogs) {
        std::unique_ptr<QDialog> dialog = make();
        const std::map<QString, QStringList> keys = KeysOf(*dialog);
        EXPECT_FALSE(keys.empty()) << name;
        for (const auto& [key, texts] : keys)
            EXPECT_EQ(texts.size(), 1)
                << name << ": " << key.toStdString() << " underlined in " << texts.join(" | ").toStdString();
    }
}

} // namespace
