#include "ui/layerprops/scale_range_dialog.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/text/number_text.h"

#include "ui_scale_range_dialog.h"

#include <cmath>

namespace {

// Scales are shown with the fractions they have, up to this many decimals.
constexpr int kMaxScaleDecimals = 6;

// A scale as the user reads and types it: the locale's decimal point, no grouping.
QString ScaleText(const QLocale& locale, double value)
{
    QLocale shown = locale;
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    return shown.toString(value, 'f', DecimalsOfRoundedValue(value, kMaxScaleDecimals));
}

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
    ui_->fromEdit->setText(ScaleText(locale(), from_));
    ui_->toEdit->setText(ScaleText(locale(), to_));
    loadedFrom_ = ui_->fromEdit->text();
    loadedTo_ = ui_->toEdit->text();
    QDialog::showEvent(event);
}

bool CScaleRangeDialog::TakeValue(
    QLineEdit* edit, const QString& loaded, double shown, double lower, double upper, double& value)
{
    bool isNumber = edit->text() == loaded;
    // Untouched, the field stands for the value it shows, not for its rounded text.
    const double read = isNumber ? shown : locale().toDouble(edit->text().trimmed(), &isNumber);
    if (isNumber && std::isfinite(read) && read >= lower && read <= upper) {
        value = read;
        return true;
    }
    ShowMessage(kMsgNumberRange,
        {ScaleText(locale(), lower).toStdString(), ScaleText(locale(), upper).toStdString()});
    edit->setFocus();
    edit->selectAll();
    return false;
}

void CScaleRangeDialog::accept()
{
    double from = 0;
    double to = 0;
    if (!TakeValue(ui_->fromEdit, loadedFrom_, from_, lower_, upper_, from)
        || !TakeValue(ui_->toEdit, loadedTo_, to_, from, upper_, to))
        return;
    from_ = from;
    to_ = to;
    QDialog::accept();
}
