// The style of a font-symbol class: font, colours, alignment, background and size beside a live
// preview. Sizes are kept in metres and shown in inches while the program uses imperial units.
#pragma once

#include "mapmodel/style_dialog_fields.h"
#include "ui/itemstyle/style_field_rules.h"

#include <QDialog>

#include <memory>

namespace Ui {
class SymbolStyleDialog;
}

class CSymbolStyleDialog : public QDialog {
    Q_OBJECT
public:
    // The size range in metres; its lower end is also the step of the arrows.
    static constexpr double kSmallestSize = 0.001;
    static constexpr double kLargestSize = 1.0;

    CSymbolStyleDialog(const SymbolStyleDialogFields& fields, bool metricUnits, QWidget* parent = nullptr);
    ~CSymbolStyleDialog() override;

    const SymbolStyleDialogFields& Fields() const { return fields_; }

public Q_SLOTS:
    void accept() override;

private:
    void OnBackgroundColorChanged();
    void OnBackgroundModeChanged(int index);
    void OnTextColorChanged();
    void OnHorizontalAlignmentChanged(int index);
    void OnVerticalAlignmentChanged(int index);
    void OnSizeChanged();
    void OnFontButton();

    std::unique_ptr<Ui::SymbolStyleDialog> ui_;
    SymbolStyleDialogFields fields_;
    CSizeUnit unit_;
};
