// A range of map scales, from and to, each within bounds: the scale ranges of classifications
// and of label styles.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLineEdit;

// The upper bound of scale ranges unless the caller sets another.
inline constexpr double kScaleRangeUpperBound = 1e12;

namespace Ui {
class ScaleRangeDialog;
}

class CScaleRangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CScaleRangeDialog(QWidget* parent = nullptr);
    ~CScaleRangeDialog() override;

    // In before exec, out after OK.
    void SetRange(double from, double to);
    void SetBounds(double lower, double upper);
    double From() const { return from_; }
    double To() const { return to_; }

    // From within the bounds, to from from up to the upper bound; a text that is no number is
    // out of range. A failed check keeps the dialog open on its field. A field left as shown
    // gives the value it was shown with.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool TakeValue(
        QLineEdit* edit, const QString& loaded, double shown, double lower, double upper, double& value);

    std::unique_ptr<Ui::ScaleRangeDialog> ui_;
    double from_ = 0.0;
    double to_ = 0.0;
    double lower_ = 0.0;
    double upper_ = kScaleRangeUpperBound;
    QString loadedFrom_;
    QString loadedTo_;
};
