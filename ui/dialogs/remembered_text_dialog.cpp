#include "ui/dialogs/remembered_text_dialog.h"

#include "ui_remembered_text_dialog.h"

std::string g_openByNameText;

CRememberedTextDialog::CRememberedTextDialog(QWidget* parent)
    : CSmallDialog(parent)
    , ui_(std::make_unique<Ui::CRememberedTextDialog>())
{
    ui_->setupUi(this);
}

CRememberedTextDialog::~CRememberedTextDialog() = default;

void CRememberedTextDialog::OnInitDialog()
{
    ui_->text_1044->setText(QString::fromStdString(g_openByNameText));
    ui_->text_1044->selectAll();
}

bool CRememberedTextDialog::OnOk()
{
    g_openByNameText = ui_->text_1044->text().toStdString();
    return true;
}
