/*
 * Ties each number control to a public member through fields_: ShowNumber writes the member and
 * remembers the resulting text, and ReadNumber gives the member back while that text stands.
 * TakeHeader fills the members, OnInitDialog the controls; OnKillActive reads the numbers back,
 * OnOK the name and colour. currentSettings_ names the coordinate system whose unit width and
 * height are in, so it has to change together with them, as ApplyDefinition does.
 */
#include "ui/mapprops/map_extent_page.h"

#include "coordsys/map_projection.h"
#include "coordsys/unit_table.h"
#include "graphics/color_table.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui/controls/double_edit.h"
#include "ui_map_extent_page.h"

#include <QPixmap>

#include <cfloat>
#include <cmath>

namespace {

constexpr int kCoordinateDecimals = 6;
// Sizes appear without decimals, so the text can be coarser than the stored number.
constexpr int kSizeDecimals = 0;
// The arrows step by one; they do not take a size below 1.
constexpr double kArrowStep = 1.0;
constexpr double kSmallestArrowSize = 1.0;
constexpr int kSwatchSize = 12;

// Code 48, the first picker colour, becomes item 0 with the label "1". Refilling the one swatch is
// harmless to earlier items, because QPixmap is implicitly shared and detaches when painted.
void FillColorNumbers(QComboBox& combo)
{
    const CColorTable& colors = CColorTable::Defaults();
    QPixmap swatch(kSwatchSize, kSwatchSize);
    for (int code = kFirstPickerColor; code < kColorCount; ++code) {
        const ColorEntry& c = colors.GetEntry(code);
        swatch.fill(QColor(c.red, c.green, c.blue));
        combo.addItem(QIcon(swatch), QString::number(code - kFirstPickerColor + 1));
    }
}

// The unit's length in metres (or angle in degrees) per unit; 1 when the settings hold none.
double UnitScale(const CProjectionSettings& settings)
{
    // The result is used as a divisor, so zero, NaN and infinity are replaced by 1.
    return settings.unitScale != 0 && std::isfinite(settings.unitScale) ? settings.unitScale : 1.0;
}

} // namespace

CMapExtentPage::CMapExtentPage(QWidget* parent)
    : CMapPropertiesPage(parent)
    , ui_(std::make_unique<Ui::CMapExtentPage>())
{
    ui_->setupUi(this);
    // ApplyDefinition finds width and height by position, as entries 2 and 3, so the order here
    // must stay. The entries point at this object's own members.
    fields_ = {NumberField {ui_->latitudeEdit, &centreLatitude, kCoordinateDecimals, -DBL_MAX, {}},
        NumberField {ui_->longitudeEdit, &centreLongitude, kCoordinateDecimals, -DBL_MAX, {}},
        NumberField {ui_->widthEdit, &width, kSizeDecimals, kSmallestArrowSize, {}},
        NumberField {ui_->heightEdit, &height, kSizeDecimals, kSmallestArrowSize, {}}};
    for (NumberField& field : fields_)
        SetUpNumber(field);
    connect(ui_->showExtentButton, &QPushButton::clicked, this, &CMapExtentPage::ShowExtent);
}

CMapExtentPage::~CMapExtentPage() = default;

void CMapExtentPage::SetUpNumber(NumberField& field)
{
    field.edit->SetDecimals(field.decimals);
    field.edit->SetStep(kArrowStep);
    field.edit->SetRange(field.minimum, DBL_MAX);
}

void CMapExtentPage::ShowNumber(NumberField& field)
{
    field.edit->SetValue(*field.value);
    // The text is read back from the control, so that ReadNumber compares against the control's
    // own formatting.
    field.shown = field.edit->GetText();
}

// An untouched width of 1234.567 is displayed without its fraction but still returns 1234.567, so
// merely visiting the page does not count as a changed view.
double CMapExtentPage::ReadNumber(const NumberField& field) const
{
    if (field.edit->GetText() == field.shown)
        return *field.value;
    double value = 0;
    field.edit->GetValue(value);
    return std::isfinite(value) ? value : 0;
}

// Sets members only; call it before the page is first shown, since OnInitDialog copies them to the
// controls.
void CMapExtentPage::TakeHeader(const MapHeader& header)
{
    mapName = header.title;
    colorValue = header.backgroundColor;
    centreLatitude = header.centreLatitude;
    centreLongitude = header.centreLongitude;
    width = header.width;
    height = header.height;
    mapSettings = header.settings;
}

void CMapExtentPage::OnInitDialog()
{
    for (NumberField& field : fields_)
        ShowNumber(field);
    FillColorNumbers(*ui_->colorCombo);
    // A code outside the picker's range gives index -1, which leaves the combo without a
    // selection.
    shownColorIndex_
        = colorValue >= kFirstPickerColor && colorValue < kColorCount ? colorValue - kFirstPickerColor : -1;
    ui_->colorCombo->setCurrentIndex(shownColorIndex_);
    ui_->nameEdit->setText(QString::fromStdString(mapName));
    mapProjection_ = std::make_unique<CMapProjection>(mapSettings, projectionResult_);
    currentSettings_ = mapSettings;
    ui_->nameEdit->selectAll();
    ui_->nameEdit->setFocus();
}

// Relies on the unit messages being numbered in the order of the unit table: row 3 uses
// kMsgUnitMetres + 3. A name found in no row gets the general map units text.
std::string CMapExtentPage::GetUnitName(const std::string& unitName)
{
    for (int row = 0; row < kUnitCount; ++row)
        if (unitName == BuiltInUnitName(row))
            return LoadResourceString(kMsgUnitMetres + row);
    return LoadResourceString(kMsgUnitMapUnits);
}

void CMapExtentPage::UpdateUnitCaptions()
{
    const std::string unit = GetUnitName(currentSettings_.unitName);
    ui_->widthLabel->setText(QString::fromStdString(FormatResourceString(kMsgWidthCaption, {unit})));
    ui_->heightLabel->setText(QString::fromStdString(FormatResourceString(kMsgHeightCaption, {unit})));
}

// The unit may have changed while another page was current, and ApplyDefinition leaves the
// captions alone.
void CMapExtentPage::OnSetActive()
{
    UpdateUnitCaptions();
}

bool CMapExtentPage::OnKillActive()
{
    for (NumberField& field : fields_)
        *field.value = ReadNumber(field);
    return true;
}

bool CMapExtentPage::OnOK()
{
    mapName = ui_->nameEdit->text().toStdString();
    const int index = ui_->colorCombo->currentIndex();
    // A code outside the picker's colours stays as it was unless another colour is chosen.
    if (index != shownColorIndex_ && index >= 0)
        colorValue = index + kFirstPickerColor;
    return true;
}

void CMapExtentPage::ShowExtent()
{
    const double x = (visibleRect[0] + visibleRect[2]) / 2, y = (visibleRect[1] + visibleRect[3]) / 2;
    double latitude = 0, longitude = 0;
    // projectionResult_ starts at -1, so a call before OnInitDialog is refused too. On refusal the
    // four numbers stay untouched.
    if (projectionResult_ != 0 || !mapProjection_
        || mapProjection_->Inverse(x, y, latitude, longitude) != 0) {
        ShowMessage(kMsgCentreNotConverted);
        return;
    }
    // The visible area is in the map's own unit, the fields in the chosen one. With scales 1 and
    // 1000, an extent 5000 wide becomes 5.
    const double f = UnitScale(mapSettings) / UnitScale(currentSettings_);
    centreLatitude = latitude;
    centreLongitude = longitude;
    width = (visibleRect[2] - visibleRect[0]) * f;
    height = (visibleRect[3] - visibleRect[1]) * f;
    for (NumberField& field : fields_)
        ShowNumber(field);
}

void CMapExtentPage::ApplyDefinition(const CProjectionSettings& settings)
{
    const double f = UnitScale(currentSettings_) / UnitScale(settings);
    // Going from scale 0.3048 to 1, a width of 1000 becomes 304.8. ReadNumber also picks up text
    // typed but not yet stored; the centre is in degrees and needs no conversion.
    for (NumberField* field : {&fields_[2], &fields_[3]}) {
        *field->value = ReadNumber(*field) * f;
        ShowNumber(*field);
    }
    currentSettings_ = settings;
}
