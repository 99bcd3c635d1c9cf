/*
 * Lets the user type the layer's password twice and choose whether to be asked for credentials.
 * The record's values wait in members until the first show puts them into the controls, and
 * OnKillActive brings the entered values back. SaveToRecord writes only the members, so text still
 * in the edits is not saved.
 */
#include "ui/layerprops/layer_password_page.h"

#include "mapmodel/layers/layer_settings.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"

#include "ui_layer_password_page.h"

CLayerPasswordPage::CLayerPasswordPage(QWidget* parent)
    : CPropertyPage(parent)
    , ui_(std::make_unique<Ui::LayerPasswordPage>())
{
    ui_->setupUi(this);
}

CLayerPasswordPage::~CLayerPasswordPage() = default;

void CLayerPasswordPage::LoadFromRecord(const LayerSettings& settings)
{
    askForCredentials_ = settings.askForCredentials;
    password_ = settings.storedPassword;
    // The confirmation starts equal to the password, so a page left unedited passes the comparison
    // in OnKillActive.
    confirmation_ = settings.storedPassword;
}

void CLayerPasswordPage::SaveToRecord(LayerSettings& settings) const
{
    settings.askForCredentials = askForCredentials_;
    settings.storedPassword = password_;
}

void CLayerPasswordPage::OnFirstShow()
{
    ui_->confirmationEdit->setText(QString::fromStdString(confirmation_));
    ui_->passwordEdit->setText(QString::fromStdString(password_));
    ui_->askForCredentialsCheck->setChecked(askForCredentials_ != 0);
}

bool CLayerPasswordPage::OnKillActive()
{
    confirmation_ = ui_->confirmationEdit->text().toStdString();
    password_ = ui_->passwordEdit->text().toStdString();
    askForCredentials_ = ui_->askForCredentialsCheck->isChecked() ? 1 : 0;
    if (password_ == confirmation_)
        return true;
    ShowMessage(kMsgLayerPasswordsDiffer, MessageButtons::kOk, MessageIcon::kExclamation);
    ui_->passwordEdit->setFocus();
    ui_->passwordEdit->selectAll();
    return false;
}
