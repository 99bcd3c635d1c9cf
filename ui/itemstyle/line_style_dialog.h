// The style of a line class: line type, colour and width, and the class's values and label,
// with a live preview.
#pragma once

#include "mapmodel/style_dialog_fields.h"

#include <QDialog>

#include <memory>

namespace Ui {
class LineStyleDialog;
}

class CLineStyleDialog : public QDialog {
    Q_OBJECT
public:
    explicit CLineStyleDialog(const LineStyleDialogFields& fields, QWidget* parent = nullptr);
    ~CLineStyleDialog() override;

    const LineStyleDialogFields& Fields() const { return fields_; }

public Q_SLOTS:
    void accept() override;

private:
    void OnColorChanged();
    void OnLineTypeChanged();
    void OnWidthChanged();

    std::unique_ptr<Ui::LineStyleDialog> ui_;
    LineStyleDialogFields fields_;
};
