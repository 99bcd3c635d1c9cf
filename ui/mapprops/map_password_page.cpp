/*
 * Puts the handed-in password and its confirmation into two fields and takes them back only when
 * every check passes. OnInitDialog remembers the original in handedIn_, which exempts an unchanged
 * password from the length and code page checks in OnKillActive.
 */
#include "ui/mapprops/map_password_page.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/text/stored_text.h"
#include "ui_map_password_page.h"

namespace {

// A character the stored code page cannot hold does not survive the round trip, so the text comes
// back different.
bool FitsStoredCodePage(const std::string& text)
{
    return StoredToUtf8(Utf8ToStored(text)) == text;
}

} // namespace

CMapPasswordPage::CMapPasswordPage(QWidget* parent)
    : CMapPropertiesPage(parent)
    , ui_(std::make_unique<Ui::CMapPasswordPage>())
{
    ui_->setupUi(this);
}

CMapPasswordPage::~CMapPasswordPage() = default;

void CMapPasswordPage::OnInitDialog()
{
    handedIn_ = password;
    ui_->passwordEdit->setText(QString::fromStdString(password));
    ui_->confirmationEdit->setText(QString::fromStdString(confirmation));
}

bool CMapPasswordPage::OnKillActive()
{
    const std::string typed = ui_->passwordEdit->text().toStdString();
    const std::string again = ui_->confirmationEdit->text().toStdString();
    const auto refuse = [](int message, QLineEdit* field) {
        ShowMessage(message);
        field->setFocus();
        field->selectAll();
        return false;
    };
    // The length first, field by field; a password handed in longer than that stays as it is.
    for (QLineEdit* field : {ui_->passwordEdit, ui_->confirmationEdit})
        if (field->text().size() > kMaximumLength && field->text().toStdString() != handedIn_)
            return refuse(kMsgPasswordTooLong, field);
    if (typed != again)
        return refuse(kMsgMapPasswordsDiffer, ui_->passwordEdit);
    if (typed != handedIn_ && !FitsStoredCodePage(typed))
        return refuse(kMsgPasswordNotStorable, ui_->passwordEdit);
    // Both members are written only here, so a refused attempt leaves the earlier values in place.
    password = typed;
    confirmation = again;
    return true;
}
