/*
 * Edits two numbers and accepts them only when value lies in the common range and is not below the
 * caller's minimum. Exchange carries both numbers in either direction, and OnOk adds the test
 * against minimum.
 */
#include "ui/dialogs/minimum_value_dialog.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "ui/controls/data_exchange.h"
#include "ui/controls/number_field.h"
#include "ui/dialogs/value_limits.h"
#include "ui/typed_field_exchange.h"
#include "ui_minimum_value_dialog.h"

CMinimumValueDialog::CMinimumValueDialog(QWidget* parent)
    : CSmallDialog(parent)
    , ui_(std::make_unique<Ui::CMinimumValueDialog>())
{
    ui_->setupUi(this);
}

CMinimumValueDialog::~CMinimumValueDialog() = default;

void CMinimumValueDialog::OnInitDialog()
{
    Exchange(false);
    ui_->value_1047->setFocus(Qt::OtherFocusReason);
}

// With saving false the members go into the fields, with true the fields are read back and false
// means a refusal. Only value is checked against the range here. A member may already hold the new
// number when a later check refuses, so the caller should use them only after OK.
bool CMinimumValueDialog::Exchange(bool saving)
{
    if (!saving) {
        LoadNumberField(*ui_->second_1051, secondValue, 1, false, locale());
        LoadNumberField(*ui_->value_1047, value, 1, true, locale());
        return true;
    }
    if (!SaveNumberField(*ui_->second_1051, secondValue, locale())
        || !SaveNumberField(*ui_->value_1047, value, locale()))
        return false;
    CDataExchange exchange(true);
    exchange.PrepareControl(ui_->value_1047);
    return ValidateRealRange(exchange, locale(), value, kLowestValue, kHighestValue);
}

bool CMinimumValueDialog::OnOk()
{
    if (!Exchange(true))
        return false;
    // A value equal to the minimum passes.
    if (value >= minimum)
        return true;
    ShowMessage(kMsgScaleBelowMinimum, {MessageNumberText(locale(), minimum)});
    return false;
}
