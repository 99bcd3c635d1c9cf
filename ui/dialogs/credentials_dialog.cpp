/*
 * Asks for a user name and password for a server. Run carries a set of fields into the dialog
 * through SetFields, waits for the user, and takes the entries back through Fields.
 */
#include "ui/dialogs/credentials_dialog.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "ui_credentials_dialog.h"

CCredentialsDialog::CCredentialsDialog(QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::CredentialsDialog>())
{
    ui_->setupUi(this);
    // Gives the dialog a prompt even when SetFields is not called.
    ui_->prompt_1246->setText(QString::fromStdString(LoadResourceString(kMsgCredentialsPrompt)));
}

CCredentialsDialog::~CCredentialsDialog() = default;

void CCredentialsDialog::SetFields(const CredentialsDialogFields& fields)
{
    const std::string prompt
        = fields.prompt.empty() ? LoadResourceString(kMsgCredentialsPrompt) : fields.prompt;
    ui_->prompt_1246->setText(QString::fromStdString(prompt));
    ui_->serverLocation_1238->setText(QString::fromStdString(fields.location));
    ui_->userName_1239->setText(QString::fromStdString(fields.userName));
    ui_->password_1240->setText(QString::fromStdString(fields.password));
    ui_->userName_1239->setFocus();
}

CredentialsDialogFields CCredentialsDialog::Fields() const
{
    CredentialsDialogFields fields;
    // Read from the label, so an empty prompt given to SetFields comes back as the default text.
    fields.prompt = ui_->prompt_1246->text().toStdString();
    fields.location = ui_->serverLocation_1238->text().toStdString();
    fields.userName = ui_->userName_1239->text().toStdString();
    fields.password = ui_->password_1240->text().toStdString();
    return fields;
}

int CCredentialsDialog::Run(CredentialsDialogFields& fields, QWidget* parent)
{
    CCredentialsDialog dialog(parent);
    dialog.SetFields(fields);
    // On cancel the caller's fields are left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return 2;
    const CredentialsDialogFields entered = dialog.Fields();
    // Only the name and password are copied back; the caller's location and prompt stay as passed,
    // whatever the dialog showed.
    fields.userName = entered.userName;
    fields.password = entered.password;
    return 1;
}
