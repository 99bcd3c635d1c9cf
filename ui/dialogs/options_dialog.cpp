/*
 * Fills the option controls from values at the first show and writes them back on OK. The server
 * field is checked before the first member is assigned, so a refused OK leaves values wholly
 * unchanged. The other controls are taken as they stand.
 */
#include "ui/dialogs/options_dialog.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui_options_dialog.h"

#include <QLineEdit>
#include <QUrl>

namespace {

// The data servers speak HTTP: a location of theirs names the scheme and a host.
bool IsDataServerLocation(const QString& text)
{
    // Strict mode rejects malformed text instead of repairing it. A bare host name fails because
    // it has no scheme, and a scheme with nothing after its slashes fails for want of a host.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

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
    // The order of these two entries gives unitIndex its meaning, and both must be in the list
    // before the index is compared with its count.
    ui_->units_1015->addItem(Text(LoadResourceString(kMsgImperialUnits)));
    ui_->units_1015->addItem(Text(LoadResourceString(kMsgMetricUnits)));
    ui_->oneWindow_1012->setChecked(values.oneWindowPerMap != 0);
    ui_->home_1013->setEditText(Text(values.homeEntry));
    // An index outside the list, such as 2 or -1, shows as no selection; if the user leaves it so,
    // OnOk stores -1.
    ui_->units_1015->setCurrentIndex(
        values.unitIndex >= 0 && values.unitIndex < ui_->units_1015->count() ? values.unitIndex : -1);
    ui_->maximise_1016->setChecked(values.maximiseWindows != 0);
    ui_->toolbar_1028->setChecked(values.toolbarVariant != 0);
    ui_->coordinates_1263->setChecked(values.coordinateDisplay != 0);
    ui_->server_1264->setText(Text(values.defaultServer));
    for (const std::string& entry : historyEntries)
        ui_->home_1013->addItem(Text(entry));
    // Filling the list must not replace what the edit shows.
    ui_->home_1013->setEditText(Text(values.homeEntry));
    // The whole entry is selected so that typing replaces it.
    ui_->home_1013->lineEdit()->selectAll();
    ui_->home_1013->setFocus(Qt::OtherFocusReason);
}

bool COptionsDialog::OnOk()
{
    // An empty field names no server of its own: the built-in one serves.
    const QString server = ui_->server_1264->text().trimmed();
    // The text was trimmed first, so a field of blanks counts as empty and passes.
    if (!server.isEmpty() && !IsDataServerLocation(server)) {
        ShowMessage(kMsgBadServerLocation, {LoadResourceString(kMsgBuiltInServer)});
        ui_->server_1264->setFocus(Qt::OtherFocusReason);
        ui_->server_1264->selectAll();
        return false;
    }
    values.oneWindowPerMap = ui_->oneWindow_1012->isChecked() ? 1 : 0;
    // This is the text in the edit, so a typed entry that is not in the list is kept too.
    values.homeEntry = ui_->home_1013->currentText().toStdString();
    values.unitIndex = ui_->units_1015->currentIndex();
    values.maximiseWindows = ui_->maximise_1016->isChecked() ? 1 : 0;
    values.toolbarVariant = ui_->toolbar_1028->isChecked() ? 1 : 0;
    values.coordinateDisplay = ui_->coordinates_1263->isChecked() ? 1 : 0;
    values.defaultServer = server.toStdString();
    return true;
}
