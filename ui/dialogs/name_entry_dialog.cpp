#include "ui/dialogs/name_entry_dialog.h"

#include "ui_name_entry_dialog.h"

CNameEntryDialog::CNameEntryDialog(QWidget* parent)
    : CSmallDialog(parent)
    , ui_(std::make_unique<Ui::CNameEntryDialog>())
{
    ui_->setupUi(this);
    ui_->name_1017->setMaxLength(kNameLimit);
}

CNameEntryDialog::~CNameEntryDialog() = default;

void CNameEntryDialog::OnInitDialog()
{
    ui_->name_1017->setText(QString::fromStdString(name));
    ui_->name_1017->setFocus(Qt::OtherFocusReason);
}

bool CNameEntryDialog::OnOk()
{
    name = ui_->name_1017->text().toStdString();
    return true;
}
