// The style of an area class: interior (hollow, solid, hatched) with its colours, the outline,
// and the class's values and label, with a live preview.
#pragma once

#include "mapmodel/style_dialog_fields.h"

#include <QDialog>

#include <memory>

namespace Ui {
class AreaStyleDialog;
}

class CAreaStyleDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAreaStyleDialog(const AreaStyleDialogFields& fields, QWidget* parent = nullptr);
    ~CAreaStyleDialog() override;

    const AreaStyleDialogFields& Fields() const { return fields_; }

public Q_SLOTS:
    void accept() override;

private:
    void OnEdgeCheck();
    void OnInteriorChanged(int index);
    void OnFillColorChanged();
    void OnEdgeColorChanged();
    void OnLineTypeChanged();
    void OnBackgroundModeChanged(int index);
    void OnBackgroundColorChanged();
    void OnHatchChanged();
    void OnWidthChanged();
    void EnableBackgroundControls(bool on);

    std::unique_ptr<Ui::AreaStyleDialog> ui_;
    AreaStyleDialogFields fields_;
};
