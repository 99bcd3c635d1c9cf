/*
 * Edits a layer's display settings through members that stand between the settings record and the
 * controls. Loading fills the members, the first show puts them into the controls, and
 * OnKillActive checks the controls and reads them back; storing uses the members alone. Name and
 * mode changes also go straight to the classification page once it is linked.
 */
#include "ui/layerprops/layer_source_page.h"

#include "mapmodel/layers/layer_settings.h"
#include "mapmodel/layers/map_layer.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui/dialog_checks.h"
#include "ui/layerprops/classification_page.h"

#include "ui_layer_source_page.h"

#include <QLocale>

namespace {

constexpr double kLowestDrawOrder = 0.0;
constexpr double kHighestDrawOrder = 100.0;

QString Text(int id)
{
    return QString::fromStdString(LoadResourceString(id));
}

} // namespace

CLayerSourcePage::CLayerSourcePage(CMapLayer& layer, bool newLayer, QWidget* parent)
    : CPropertyPage(parent)
    , ui_(std::make_unique<Ui::LayerSourcePage>())
    , layer_(layer)
    , newLayer_(newLayer)
{
    ui_->setupUi(this);
    ui_->selectionModeList->addItem(Text(kMsgFirstClassification));
    ui_->selectionModeList->addItem(Text(kMsgClassificationByScale));
    connect(ui_->selectionModeList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (classificationPage_)
            classificationPage_->SetByScale(index);
    });
    connect(ui_->nameEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        name_ = text.toStdString();
        if (classificationPage_)
            classificationPage_->SetLayerName(name_);
    });
}

CLayerSourcePage::~CLayerSourcePage() = default;

void CLayerSourcePage::LoadFromSource(const LayerSettings& settings)
{
    selectable_ = settings.selectable;
    // Both this flag and the fetch flag are the reverse of their record fields. Storing turns them
    // back to 0 or 1, so an option of 5 loads as 0 and is stored as 1.
    optionShownInverted_ = settings.option == 0 ? 1 : 0;
    fetchPicture_ = settings.pictureStored == 0 ? 1 : 0;
    visible_ = settings.visible;
    selectionMode_ = settings.selectionMode;
    name_ = settings.name;
    drawOrder_ = settings.drawOrder;
}

void CLayerSourcePage::StoreToSource(LayerSettings& settings) const
{
    settings.textLayer = 0;
    settings.selectable = selectable_;
    settings.option = optionShownInverted_ == 0 ? 1 : 0;
    settings.pictureStored = fetchPicture_ == 0 ? 1 : 0;
    settings.visible = visible_;
    settings.selectionMode = selectionMode_;
    // The password belongs to another page, which has to write its value after this call.
    settings.storedPassword.clear();
    settings.name = name_.empty() ? LoadResourceString(kMsgDefaultLayerName) : name_;
    settings.drawOrder = drawOrder_;
}

void CLayerSourcePage::OnFirstShow()
{
    PutMembers();
}

void CLayerSourcePage::PutMembers()
{
    // Without the blockers, filling the controls would fire the handlers from the constructor and
    // report the loaded values to the classification page as user changes.
    const QSignalBlocker quietName(ui_->nameEdit);
    const QSignalBlocker quietMode(ui_->selectionModeList);
    ui_->selectableCheck->setChecked(selectable_ != 0);
    ui_->optionCheck->setChecked(optionShownInverted_ != 0);
    ui_->fetchPictureCheck->setChecked(fetchPicture_ != 0);
    ui_->visibleCheck->setChecked(visible_ != 0);
    // A mode other than 0 or 1 shows as no selection. TakeControls skips an index of -1, so a mode
    // of 3 survives unless the user picks an entry.
    ui_->selectionModeList->setCurrentIndex(selectionMode_ >= 0 && selectionMode_ < 2 ? selectionMode_ : -1);
    ui_->nameEdit->setText(QString::fromStdString(name_));
    ui_->drawOrderEdit->setText(locale().toString(drawOrder_, 'g', 15));
}

bool CLayerSourcePage::TakeControls()
{
    selectable_ = ui_->selectableCheck->isChecked() ? 1 : 0;
    optionShownInverted_ = ui_->optionCheck->isChecked() ? 1 : 0;
    fetchPicture_ = ui_->fetchPictureCheck->isChecked() ? 1 : 0;
    visible_ = ui_->visibleCheck->isChecked() ? 1 : 0;
    if (ui_->selectionModeList->currentIndex() >= 0)
        selectionMode_ = ui_->selectionModeList->currentIndex();
    bool isNumber = false;
    const double order = locale().toDouble(ui_->drawOrderEdit->text().trimmed(), &isNumber);
    // Both limits are allowed: 100 passes, 100.5 does not. The negated form also rejects NaN, for
    // which every comparison is false. Members read before a failing field keep their new values.
    if (!isNumber || !(order >= kLowestDrawOrder && order <= kHighestDrawOrder)) {
        ShowMessage(kMsgNumberRange,
            {locale().toString(kLowestDrawOrder).toStdString(),
                locale().toString(kHighestDrawOrder).toStdString()});
        ui_->drawOrderEdit->setFocus();
        ui_->drawOrderEdit->selectAll();
        return false;
    }
    drawOrder_ = order;
    name_ = ui_->nameEdit->text().toStdString();
    if (!CheckRequiredText(name_, true, LoadResourceString(kMsgLayerNameField))) {
        ui_->nameEdit->setFocus();
        return false;
    }
    return true;
}

bool CLayerSourcePage::NameMayBeUsed()
{
    // Only a new layer is asked about a name in use, and one Yes settles it for the life of the
    // page, even if the name changes later.
    if (!newLayer_ || nameQuestionAnswered_)
        return true;
    const std::string name = ui_->nameEdit->text().toStdString();
    if (!layer_.IsNameInUse(name))
        return true;
    if (ShowMessage(kMsgLayerNameInUse, MessageButtons::kYesNo, MessageIcon::kQuestion) != kAnswerYes) {
        ui_->nameEdit->setFocus();
        return false;
    }
    nameQuestionAnswered_ = true;
    return true;
}

bool CLayerSourcePage::OnKillActive()
{
    // The name question comes first; a refusal leaves the controls unread, which is why
    // NameMayBeUsed takes the name from the edit itself.
    return NameMayBeUsed() && TakeControls();
}
