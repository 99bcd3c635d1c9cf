// The label styles of area, line and picture-symbol classifications: font, colours, background
// and size of the labels beside a live preview, and the range of map scales, within its bounds,
// in which labels are placed. Line labels also have their position across the line.
#pragma once

#include "mapmodel/style_dialog_fields.h"
#include "ui/itemstyle/style_field_rules.h"

#include <QDialog>

#include <memory>

namespace Ui {
class LabelStyleDialog;
}

class CLabelStyleDialog : public QDialog {
    Q_OBJECT
public:
    // The size range and step in the shown unit.
    static constexpr double kSmallestSize = 0.001;
    static constexpr double kLargestSize = 10.0;

    ~CLabelStyleDialog() override;

    const LabelStyleDialogFields& Fields() const { return fields_; }

public Q_SLOTS:
    void accept() override;

protected:
    CLabelStyleDialog(const LabelStyleDialogFields& fields, bool metricUnits, bool linePositions,
        const QString& title, QWidget* parent);

private:
    void OnTextColorChanged();
    void OnBackgroundColorChanged();
    void OnBackgroundModeChanged(int index);
    void OnScaleIndependentCheck();
    void OnSizeChanged();
    void OnFontButton();
    void OnScaleRangeButton();
    void UpdateRangeText();
    double PreviewScale() const { return fields_.scaleIndependent ? 1.0 : fields_.sizeFactor; }

    std::unique_ptr<Ui::LabelStyleDialog> ui_;
    LabelStyleDialogFields fields_;
    CSizeUnit unit_;
};

class CAreaLabelStyleDialog : public CLabelStyleDialog {
    Q_OBJECT
public:
    CAreaLabelStyleDialog(const LabelStyleDialogFields& fields, bool metricUnits, QWidget* parent = nullptr);
};

class CPictureLabelStyleDialog : public CLabelStyleDialog {
    Q_OBJECT
public:
    CPictureLabelStyleDialog(
        const LabelStyleDialogFields& fields, bool metricUnits, QWidget* parent = nullptr);
};

// The position code: 0 above the line, 1 on it, any other below it.
class CLineLabelStyleDialog : public CLabelStyleDialog {
    Q_OBJECT
public:
    CLineLabelStyleDialog(const LabelStyleDialogFields& fields, bool metricUnits, QWidget* parent = nullptr);
};
