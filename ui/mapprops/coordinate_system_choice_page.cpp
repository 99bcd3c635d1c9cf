/*
 * Shows the coordinate system held in settings and lets the user replace it. OnChange gets a key
 * and group from choose, builds the system from the key, copies it into settings, passes them to
 * the extent page and refreshes the labels.
 */
#include "ui/mapprops/coordinate_system_choice_page.h"

#include "coordsys/coordinate_system.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "ui/coordsys/coordinate_system_picker_dialog.h"
#include "ui/coordsys/projection_description.h"
#include "ui/mapprops/map_extent_page.h"
#include "ui_coordinate_system_choice_page.h"

namespace {

std::optional<CoordinateSystemChoice> RunPicker(const std::string& key, const std::string& group)
{
    CCoordinateSystemPickerDialog picker(key, group);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return CoordinateSystemChoice {picker.selectedKey(), picker.selectedGroup()};
}

} // namespace

CCoordinateSystemChoicePage::CCoordinateSystemChoicePage(QWidget* parent)
    : CMapPropertiesPage(parent)
    , ui_(std::make_unique<Ui::CCoordinateSystemChoicePage>())
{
    choose = RunPicker;
    ui_->setupUi(this);
    connect(ui_->changeButton, &QPushButton::clicked, this, &CCoordinateSystemChoicePage::OnChange);
}

CCoordinateSystemChoicePage::~CCoordinateSystemChoicePage() = default;

void CCoordinateSystemChoicePage::OnInitDialog()
{
    UpdateFields();
}

// Looked up anew from the settings each time; it serves both the label and the starting group of
// the picker.
std::string CCoordinateSystemChoicePage::ShownGroup() const
{
    return ListGroupOfSystem(settings.key, settings.auxiliaryName);
}

void CCoordinateSystemChoicePage::UpdateFields()
{
    ui_->keyText->setText(QString::fromStdString(settings.key));
    ui_->groupText->setText(QString::fromStdString(ShownGroup()));
    ui_->datumText->setText(QString::fromStdString(settings.datumDescription));
    ui_->descriptionText->setText(QString::fromStdString(settings.description));
    ui_->projectionText->setText(QString::fromStdString(ProjectionDescriptionText(settings.projectionKey)));
}

void CCoordinateSystemChoicePage::OnChange()
{
    // An empty choose function acts like a cancelled choice.
    const std::optional<CoordinateSystemChoice> chosen
        = choose ? choose(settings.key, ShownGroup()) : std::nullopt;
    if (chosen) {
        // A key from which no system can be built leaves settings and the extent page as they
        // were.
        if (std::unique_ptr<CoordinateSystem> cs = CreateCoordinateSystem(chosen->key.c_str())) {
            settings.SetFromCoordinateSystem(*cs);
            // The system is built from the key alone, so the group comes from the choice. It is
            // set before the extent page receives the settings.
            settings.auxiliaryName = chosen->group;
            if (extentPage)
                extentPage->ApplyDefinition(settings);
        } else {
            ShowMessage(kMsgNoCoordinateSystem);
        }
    }
    UpdateFields();
}
