/*
 * Lists the given names and returns the one picked; Choose runs the dialog and reads the current
 * row before the dialog is destroyed.
 */
#include "ui/mapprops/layer_choice_dialog.h"

#include "ui_layer_choice_dialog.h"

CLayerChoiceDialog::CLayerChoiceDialog(QWidget* parent, const std::vector<std::string>& names)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::CLayerChoiceDialog>())
{
    ui_->setupUi(this);
    for (const std::string& name : names)
        ui_->layerList->addItem(QString::fromStdString(name));
    // Accepting at once thus returns the first name.
    if (!names.empty())
        ui_->layerList->setCurrentRow(0);
    connect(ui_->layerList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

CLayerChoiceDialog::~CLayerChoiceDialog() = default;

std::string CLayerChoiceDialog::ChosenName() const
{
    const QListWidgetItem* item = ui_->layerList->currentItem();
    return item ? item->text().toStdString() : std::string();
}

std::string CLayerChoiceDialog::Choose(QWidget* parent, const std::vector<std::string>& names)
{
    CLayerChoiceDialog dialog(parent, names);
    // An empty result means cancelled or no current row; the caller cannot tell which.
    return dialog.exec() == QDialog::Accepted ? dialog.ChosenName() : std::string();
}
