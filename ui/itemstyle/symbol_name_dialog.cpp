/*
 * Lets the user pick one of the source library's pictures and give it a name that is still free in
 * the layer's library. Picking an entry sets the chosen picture and shows it in the preview; OK
 * checks the typed name and only then writes it to that picture. The layer's library is only
 * searched here, so adding the picture is left to the caller, which reads the choice after OK.
 */
#include "ui/itemstyle/symbol_name_dialog.h"

#include "graphics/cgm/cgm_parameter_buffer.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_library.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui/dialog_checks.h"
#include "ui/itemstyle/picture_import.h"

#include "ui_symbol_name_dialog.h"

#include <QLineEdit>
#include <QScreen>

namespace {

constexpr double kMetresPerInch = 0.0254;

} // namespace

CSymbolNameDialog::CSymbolNameDialog(
    CSymbolLibrary& source, CSymbolLibrary& layerLibrary, const std::string& prefix, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::SymbolNameDialog>())
    , layerLibrary_(layerLibrary)
    , prefix_(prefix)
{
    ui_->setupUi(this);
    CSymbolLibraryIterator pictures(source);
    // Each entry carries a bare pointer to its picture, so the pictures must stay alive as long as
    // the dialog uses them.
    while (CSymbolDefinition* picture = pictures.Next())
        ui_->nameList->addItem(QString::fromStdString(std::string(picture->GetName())),
            QVariant::fromValue(static_cast<void*>(picture)));
    sampleScale_ = MeasureSampleScale();
    ui_->preview->SetDirty(1);
    // Connected after the list is filled, so adding entries does not call the handler.
    connect(ui_->nameList, &QComboBox::currentIndexChanged, this, &CSymbolNameDialog::OnSelchangeName);
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &CSymbolNameDialog::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &CSymbolNameDialog::reject);
    if (ui_->nameList->count() > 0) {
        ui_->nameList->setCurrentIndex(0);
        // Called directly because the index is usually 0 already after filling, and setting the
        // same index again sends no signal.
        OnSelchangeName(0);
    }
}

CSymbolNameDialog::~CSymbolNameDialog() = default;

void CSymbolNameDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The preview has its laid-out size only now.
    sampleScale_ = MeasureSampleScale();
    ui_->preview->SetSampleScale(sampleScale_);
}

float CSymbolNameDialog::MeasureSampleScale() const
{
    const QScreen* screen = this->screen();
    if (!screen)
        return 0.01f;
    // A wide preview is measured by its height, a tall one by its width.
    const int w = ui_->preview->width();
    const int h = ui_->preview->height();
    // The dots per inch are taken along the same side that is measured. A preview of 300 by 200
    // pixels at 96 dpi gives 200 / 96 * 0.0254 * 0.8, about 0.042 metres.
    const double dpi = w >= h ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX();
    if (dpi <= 0)
        return 0.01f;
    return float((w >= h ? h : w) / dpi * kMetresPerInch * kSampleFraction);
}

void CSymbolNameDialog::OnSelchangeName(int index)
{
    if (index < 0)
        return;
    // The choice follows the list's index and not the typed text, so accept can give a new name to
    // the picture picked here.
    chosen_ = static_cast<CSymbolDefinition*>(ui_->nameList->itemData(index).value<void*>());
    if (!chosen_)
        return;
    ui_->preview->SetDirty(0);
    ui_->preview->SetSample(chosen_);
    ui_->preview->SetDirty(1);
    ui_->preview->SetSampleScale(sampleScale_);
}

void CSymbolNameDialog::accept()
{
    const std::string name = ui_->nameList->currentText().toStdString();
    // Keeps the dialog open with the whole name selected, so that typing replaces it. The list
    // must be editable, since lineEdit() is null otherwise.
    auto refuse = [this] {
        ui_->nameList->setFocus();
        ui_->nameList->lineEdit()->selectAll();
    };
    if (!CheckRequiredText(name, true, LoadResourceString(kMsgPictureNameField))) {
        refuse();
        return;
    }
    // Length and uniqueness are checked with the prefix on, while the picture and name_ receive
    // the name without it.
    const std::string full = FullSymbolName(prefix_, name);
    if (!SymbolNameFits(full)) {
        ShowMessage(kMsgPictureNameTooLong, {std::to_string(CCgmParameterBuffer::kMaxStringLength)});
        refuse();
        return;
    }
    if (layerLibrary_.Find(full)) {
        ShowMessage(kMsgPictureNameTaken, {name});
        refuse();
        return;
    }
    name_ = name;
    // With an empty source there is no picture to rename, and OK only records the name.
    if (chosen_)
        chosen_->SetName(name);
    QDialog::accept();
}
