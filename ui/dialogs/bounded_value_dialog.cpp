/*
 * Moves a name and a number between members and fields, and on OK checks the number twice:
 * Exchange against the fixed limits, then OnOk against the caller's own bounds.
 */
#include "ui/dialogs/bounded_value_dialog.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "ui/controls/data_exchange.h"
#include "ui/controls/number_field.h"
#include "ui/dialogs/value_limits.h"
#include "ui/typed_field_exchange.h"
#include "ui_bounded_value_dialog.h"

CBoundedValueDialog::CBoundedValueDialog(QWidget* parent)
    : CSmallDialog(parent)
    , ui_(std::make_unique<Ui::CBoundedValueDialog>())
{
    ui_->setupUi(this);
}

CBoundedValueDialog::~CBoundedValueDialog() = default;

void CBoundedValueDialog::OnInitDialog()
{
    Exchange(false);
}

bool CBoundedValueDialog::Exchange(bool saving)
{
    if (!saving) {
        ui_->name_1023->setText(QString::fromStdString(name));
        LoadNumberField(*ui_->value_1020, value, 1, true, locale());
        return true;
    }
    // Read before the number, so the bound messages in OnOk use the name now in the field.
    name = ui_->name_1023->text().toStdString();
    // Text that gives no number ends here, before any range is checked.
    if (!SaveNumberField(*ui_->value_1020, value, locale()))
        return false;
    CDataExchange exchange(true);
    exchange.PrepareControl(ui_->value_1020);
    return ValidateRealRange(exchange, locale(), value, kLowestValue, kHighestValue);
}

bool CBoundedValueDialog::OnOk()
{
    if (!Exchange(true))
        return false;
    // Both bounds are allowed values: with 100 to 5000, 100 and 5000 pass, while 99 brings the
    // message with 100.
    if (minimum > value) {
        ShowMessage(kMsgBelowMinimumValue, {MessageNumberText(locale(), minimum), name});
        return false;
    }
    if (value > maximum) {
        ShowMessage(kMsgAboveMaximumValue, {MessageNumberText(locale(), maximum), name});
        return false;
    }
    return true;
}
