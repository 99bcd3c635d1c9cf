/*
 * Shows texts as a list and returns the chosen row's text instead of its index, so the caller
 * cannot tell equal texts apart.
 */
#include "ui/dialogs/text_choice_dialog.h"

#include "ui_text_choice_dialog.h"

CTextChoiceDialog::CTextChoiceDialog(QWidget* parent)
    : CSmallDialog(parent)
    , ui_(std::make_unique<Ui::CTextChoiceDialog>())
{
    ui_->setupUi(this);
}

CTextChoiceDialog::~CTextChoiceDialog() = default;

void CTextChoiceDialog::OnInitDialog()
{
    for (const std::string& text : texts)
        ui_->list_1007->addItem(QString::fromStdString(text));
    ui_->list_1007->setCurrentRow(-1);
}

bool CTextChoiceDialog::OnOk()
{
    const auto selected = ui_->list_1007->selectedItems();
    // OK closes without a selection too, so the caller must be ready for an empty chosenText.
    chosenText = selected.isEmpty() ? std::string() : selected.front()->text().toStdString();
    return true;
}
