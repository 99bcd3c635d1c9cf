/*
 * Ends a failed check by setting the flag first, then showing the message and moving the focus.
 */
#include "ui/controls/data_exchange.h"

#include "platform/messages/message_sink.h"

#include <QAbstractSpinBox>
#include <QLineEdit>

bool CDataExchange::Fail(int messageId, std::initializer_list<std::string_view> args)
{
    failed_ = true;
    ShowMessage(messageId, args, MessageButtons::kOk, MessageIcon::kExclamation);
    // Without a prepared control only the flag and the message remain; a control that is neither a
    // spin box nor a line edit just gets the focus.
    if (control_) {
        control_->setFocus(Qt::OtherFocusReason);
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(control_))
            spin->selectAll();
        else if (auto* edit = qobject_cast<QLineEdit*>(control_))
            edit->selectAll();
    }
    return false;
}
