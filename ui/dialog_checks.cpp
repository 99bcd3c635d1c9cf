/*
 * Tests one value for a dialog and, when it fails, shows the message before returning false.
 */
#include "ui/dialog_checks.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"

namespace {

void ShowRequired(int plain, int named, const std::optional<std::string>& fieldName)
{
    // A name that is present but empty still selects the named message; only an absent one selects
    // the plain message.
    if (fieldName)
        ShowMessage(named, {*fieldName}, MessageButtons::kOk, MessageIcon::kExclamation);
    else
        ShowMessage(plain, MessageButtons::kOk, MessageIcon::kExclamation);
}

} // namespace

bool CheckRequiredText(const std::string& text, bool required, const std::optional<std::string>& fieldName)
{
    if (!required || !text.empty())
        return true;
    ShowRequired(kMsgTextRequired, kMsgNamedTextRequired, fieldName);
    return false;
}

bool CheckRequiredNumber(int value, bool required, const std::optional<std::string>& fieldName)
{
    // Row numbers start at 0, so 0 passes and -1 fails.
    if (!required || value >= 0)
        return true;
    ShowRequired(kMsgChoiceRequired, kMsgNamedChoiceRequired, fieldName);
    return false;
}
