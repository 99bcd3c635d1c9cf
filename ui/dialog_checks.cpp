#include "ui/dialog_checks.h"

#include "platform/messages/message_sink.h"

namespace {

constexpr int kMsgTextRequired = 62396;
constexpr int kMsgNamedTextRequired = 62397;
constexpr int kMsgChoiceRequired = 62398;
constexpr int kMsgNamedChoiceRequired = 62399;

void ShowRequired(int plain, int named, const std::optional<std::string>& fieldName)
{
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
    if (!required || value >= 0)
        return true;
    ShowRequired(kMsgChoiceRequired, kMsgNamedChoiceRequired, fieldName);
    return false;
}
