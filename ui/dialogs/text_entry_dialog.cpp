/*
 * Asks for one short text; the function at the end runs the dialog with its own caption and prompt
 * and turns the outcome into 1 or 2.
 */
#include "ui/dialogs/text_entry_dialog.h"

#include "ui_text_entry_dialog.h"

CTextEntryDialog::CTextEntryDialog(QWidget* parent)
    : CSmallDialog(parent)
    , ui_(std::make_unique<Ui::CTextEntryDialog>())
{
    ui_->setupUi(this);
    // The limit also cuts a longer text that the caller offers, because OnInitDialog sets the text
    // later.
    ui_->text_1258->setMaxLength(kTextLimit);
}

CTextEntryDialog::~CTextEntryDialog() = default;

void CTextEntryDialog::OnInitDialog()
{
    if (!caption.empty())
        setWindowTitle(QString::fromStdString(caption));
    if (!prompt.empty())
        ui_->prompt_1268->setText(QString::fromStdString(prompt));
    ui_->text_1258->setText(QString::fromStdString(text));
}

bool CTextEntryDialog::OnOk()
{
    text = ui_->text_1258->text().toStdString();
    return true;
}

// The field starts empty whatever text holds, and Cancel leaves text unchanged.
int RunMapPasswordDialog(std::string& text, QWidget* parent)
{
    CTextEntryDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return 2;
    text = dialog.text;
    return 1;
}
