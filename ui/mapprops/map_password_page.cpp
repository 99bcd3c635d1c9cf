#include "ui/mapprops/map_password_page.h"

#include "platform/messages/message_sink.h"
#include "platform/text/stored_text.h"
#include "ui/mapprops/map_properties_messages.h"
#include "ui_map_password_page.h"

namespace {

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
    const auto refuse = [this](int message) {
        ShowMessage(message);
        ui_->passwordEdit->setFocus();
        ui_->passwordEdit->selectAll();
        return false;
    };
    if (typed != again)
        return refuse(kMessagePasswordsDiffer);
    if (typed != handedIn_) {
        if (ui_->passwordEdit->text().size() > kMaximumLength)
            return refuse(kMessagePasswordTooLong);
        if (!FitsStoredCodePage(typed))
            return refuse(kMessagePasswordNotStorable);
    }
    password = typed;
    confirmation = again;
    return true;
}
