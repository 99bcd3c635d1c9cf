#include "ui/layerprops/scale_range_dialog.h"

#include "platform/messages/message_sink.h"

#include "ui_scale_range_dialog.h"

#include <cmath>

namespace {

constexpr int kMsgNumberRange = 61715;

} // namespace

CScaleRangeDialog::CScaleRangeDialog(QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::ScaleRangeDialog>())
{
    ui_->setupUi(this);
}

CScaleRangeDialog::~CScaleRangeDialog() = default;

void CScaleRangeDialog::SetRange(double from, double to)
{
    from_ = from;
    to_ = to;
}

void CScaleRangeDialog::SetBounds(double lower, double upper)
{
    lower_ = lower;
    upper_ = upper;
}

void CScaleRangeDialog::showEvent(QShowEvent* event)
{
    ui_->fromEdit->setText(locale().toString(from_, 'f', 0));
    ui_->toEdit->setText(locale().toString(to_, 'f', 0));
    QDialog::showEvent(event);
}

bool CScaleRangeDialog::TakeValue(QLineEdit* edit, double lower, double upper, double& value)
{
    bool isNumber = false;
    const double read = locale().toDouble(edit->text().trimmed(), &isNumber);
    if (isNumber && std::isfinite(read) && read >= lower && read <= upper) {
        value = read;
        return true;
    }
    ShowMessage(kMsgNumberRange,
        {locale().toString(lower, 'f', 0).toStdString(), locale().toString(upper, 'f', 0).toStdString()});
    edit->setFocus();
    edit->selectAll();
    return false;
}

void CScaleRangeDialog::accept()
{
    double from = 0;
    double to = 0;
    if (!TakeValue(ui_->fromEdit, lower_, upper_, from) || !TakeValue(ui_->toEdit, from, upper_, to))
        return;
    from_ = from;
    to_ = to;
    QDialog::accept();
}
