/*
 * Tests one field's value at a time and, on failure, reports it and moves the focus there.
 */
#include "ui/exchange/dialog_checks.h"

#include "platform/messages/message_sink.h"

#include <QWidget>

namespace {

// The result is false on every path, so a check can return it directly. A null field gets the
// message but no focus change.
bool Fail(QWidget* field, int plainMessage, int namedMessage, const std::string& fieldName)
{
    if (fieldName.empty())
        ShowMessage(plainMessage);
    else
        ShowMessage(namedMessage, {fieldName});
    if (field)
        field->setFocus();
    return false;
}

} // namespace

bool CheckRequiredText(QWidget* field, const std::string& text, bool required, const std::string& fieldName)
{
    if (!required || !text.empty())
        return true;
    return Fail(field, kMsgFillInField, kMsgFillInNamedField, fieldName);
}

bool CheckRequiredNumber(QWidget* field, int value, bool required, const std::string& fieldName)
{
    // Index 0 is a real choice; only a negative one, such as a combo box's -1, counts as missing.
    if (!required || value >= 0)
        return true;
    return Fail(field, kMsgMakeAChoice, kMsgChooseNamed, fieldName);
}
