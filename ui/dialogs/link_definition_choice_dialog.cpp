/*
 * Offers the link definitions by name and returns the choice as an index into the caller's vector.
 * The caller fills definitions before exec, which ends at once when there is nothing to choose
 * from; otherwise the base class fills the list at the first show and asks OnOk before it closes.
 */
#include "ui/dialogs/link_definition_choice_dialog.h"

#include "mapmodel/link_definition.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "ui_link_definition_choice_dialog.h"

CLinkDefinitionChoiceDialog::CLinkDefinitionChoiceDialog(QWidget* parent)
    : CSmallDialog(parent)
    , ui_(std::make_unique<Ui::CLinkDefinitionChoiceDialog>())
{
    ui_->setupUi(this);
}

CLinkDefinitionChoiceDialog::~CLinkDefinitionChoiceDialog() = default;

int CLinkDefinitionChoiceDialog::exec()
{
    // QDialog::exec does not run on this path, so setResult keeps result() in step with the
    // returned code.
    if (definitions.empty()) {
        ShowMessage(kMsgNoLink);
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return CSmallDialog::exec();
}

void CLinkDefinitionChoiceDialog::OnInitDialog()
{
    ui_->list_1043->clear();
    for (const CLinkDefinition* definition : definitions)
        ui_->list_1043->addItem(QString::fromStdString(definition->GetName()));
    chosenIndex = 0;
    ui_->list_1043->setCurrentRow(0);
    ui_->list_1043->setFocus(Qt::OtherFocusReason);
}

bool CLinkDefinitionChoiceDialog::OnOk()
{
    const auto selected = ui_->list_1043->selectedItems();
    const std::string name = selected.isEmpty() ? std::string() : selected.front()->text().toStdString();
    // The row is matched back by its text, so among equal names the first index is returned.
    for (std::size_t i = 0; i < definitions.size() && !selected.isEmpty(); ++i) {
        if (definitions[i]->GetName() == name) {
            chosenIndex = static_cast<int>(i);
            return true;
        }
    }
    // OK without a selected row ends the dialog as Cancel does; the false only stops the base
    // class from accepting it too.
    reject();
    return false;
}
