#include "ui/dialogs/options_dialog.h"

#include "platform/messages/resource_text.h"
#include "ui_options_dialog.h"

#include <QLineEdit>

namespace {

constexpr int kImperialText = 62403;
constexpr int kMetricText = 62404;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

COptionsDialog::COptionsDialog(QWidget* parent)
    : CSmallDialog(parent)
    , ui_(std::make_unique<Ui::COptionsDialog>())
{
    ui_->setupUi(this);
}

COptionsDialog::~COptionsDialog() = default;

void COptionsDialog::OnInitDialog()
{
    ui_->units_1015->addItem(Text(LoadResourceString(kImperialText)));
    ui_->units_1015->addItem(Text(LoadResourceString(kMetricText)));
    ui_->oneWindow_1012->setChecked(oneWindowPerMap != 0);
    ui_->home_1013->setEditText(Text(homeEntry));
    ui_->units_1015->setCurrentIndex(unitIndex >= 0 && unitIndex < ui_->units_1015->count() ? unitIndex : -1);
    ui_->maximise_1016->setChecked(maximiseWindows != 0);
    ui_->toolbar_1028->setChecked(toolbarVariant != 0);
    ui_->coordinates_1263->setChecked(coordinateDisplay != 0);
    ui_->server_1264->setText(Text(defaultServer));
    for (const std::string& entry : historyEntries)
        ui_->home_1013->addItem(Text(entry));
    // Filling the list must not replace what the edit shows.
    ui_->home_1013->setEditText(Text(homeEntry));
    ui_->home_1013->lineEdit()->selectAll();
    ui_->home_1013->setFocus(Qt::OtherFocusReason);
}

bool COptionsDialog::OnOk()
{
    oneWindowPerMap = ui_->oneWindow_1012->isChecked() ? 1 : 0;
    homeEntry = ui_->home_1013->currentText().toStdString();
    unitIndex = ui_->units_1015->currentIndex();
    maximiseWindows = ui_->maximise_1016->isChecked() ? 1 : 0;
    toolbarVariant = ui_->toolbar_1028->isChecked() ? 1 : 0;
    coordinateDisplay = ui_->coordinates_1263->isChecked() ? 1 : 0;
    defaultServer = ui_->server_1264->text().toStdString();
    return true;
}
