#include "ui/dialogs/remembered_text_dialog.h"

#include "platform/messages/message_ids.h"
#include "ui_remembered_text_dialog.h"

#include "datasource/protocol/request_base.h"
#include "platform/messages/message_sink.h"

#include <QLocale>

std::string g_openByNameText;

namespace {

// The longest location that can be fetched: a request's address.
constexpr std::size_t kLongestLocation = kMaxLocationBytes - 1;

} // namespace

CRememberedTextDialog::CRememberedTextDialog(QWidget* parent)
    : CSmallDialog(parent)
    , ui_(std::make_unique<Ui::CRememberedTextDialog>())
{
    ui_->setupUi(this);
    // One character more than a location may have, so that a longer paste shows as too long
    // instead of being cut to a location that never was.
    ui_->text_1044->setMaxLength(static_cast<int>(kLongestLocation) + 1);
}

CRememberedTextDialog::~CRememberedTextDialog() = default;

void CRememberedTextDialog::OnInitDialog()
{
    ui_->text_1044->setText(QString::fromStdString(g_openByNameText));
    ui_->text_1044->selectAll();
}

bool CRememberedTextDialog::OnOk()
{
    const std::string text = ui_->text_1044->text().toStdString();
    if (text.size() > kLongestLocation) {
        ShowMessage(kMsgLocationTooLong,
            {QLocale().toString(static_cast<qulonglong>(kLongestLocation)).toStdString()});
        ui_->text_1044->setFocus();
        return false;
    }
    g_openByNameText = text;
    return true;
}
