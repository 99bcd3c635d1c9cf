/*
 * Shows the found names and returns the chosen row number; names must be set before the dialog
 * first shows, because the list is filled only then.
 */
#include "ui/dialogs/list_choice_dialog.h"

#include "ui_list_choice_dialog.h"

CListChoiceDialog::CListChoiceDialog(QWidget* parent)
    : CSmallDialog(parent)
    , ui_(std::make_unique<Ui::CListChoiceDialog>())
{
    ui_->setupUi(this);
}

CListChoiceDialog::~CListChoiceDialog() = default;

void CListChoiceDialog::OnInitDialog()
{
    for (const std::string& name : names)
        ui_->list_1024->addItem(QString::fromStdString(name));
    if (!names.empty())
        ui_->list_1024->setCurrentRow(0);
}

bool CListChoiceDialog::OnOk()
{
    const auto selected = ui_->list_1024->selectedItems();
    // OK also closes without a selection, so the caller has to test for -1 before indexing names.
    chosenIndex = selected.isEmpty() ? -1 : ui_->list_1024->row(selected.front());
    return true;
}
