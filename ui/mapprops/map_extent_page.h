// The extent page of the map properties sheet: the map's name and background colour, and its
// initial view (centre latitude and longitude, width and height in the unit of the coordinate
// system chosen on the sheet). The page refuses to be left with a view the map could not be
// opened with: no size, an inverted size, a latitude beyond 90 degrees, a centre outside the
// coordinate system's domain or a text that is no number.
#pragma once

#include "coordsys/projection_settings.h"
#include "mapmodel/records/map_header.h"
#include "ui/mapprops/map_properties_page.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CMapProjection;
class QLineEdit;

namespace Ui {
class CMapExtentPage;
}

class CMapExtentPage : public CMapPropertiesPage {
    Q_OBJECT

public:
    explicit CMapExtentPage(QWidget* parent = nullptr);
    ~CMapExtentPage() override;

    // Handed in by the caller and read back after OK.
    std::string mapName;
    // A colour code of the colour table (48 and up for the picker's colours).
    std::int32_t colorValue = -1;
    double centreLatitude = 0;
    double centreLongitude = 0;
    double width = 0;
    double height = 0;
    // Handed in only: the map's coordinate system and the view's visible area in its units
    // (minimum x, minimum y, maximum x, maximum y).
    CProjectionSettings mapSettings;
    std::array<double, 4> visibleRect {};

    // Hands in the header's title, colour, initial view and coordinate system.
    void TakeHeader(const MapHeader& header);

    void OnInitDialog() override;
    void OnSetActive() override;
    bool OnKillActive() override;
    // Also checks the view in the coordinate system chosen since the page was left.
    bool OnOK() override;

    // Puts the visible area of the view into the four number fields.
    void ShowExtent();
    // Another coordinate system was chosen: width and height are re-expressed in its unit.
    void ApplyDefinition(const CProjectionSettings& settings);
    const CProjectionSettings& CurrentSettings() const { return currentSettings_; }

    // The display text of a unit name of the coordinate-system definitions.
    static std::string GetUnitName(const std::string& unitName);

private:
    struct NumberField {
        QLineEdit* edit;
        double* value;
        int decimals;
        QString shown; // the text last put into the field
    };
    void ShowNumber(NumberField& field);
    // The field's number: the value itself while its text is the one shown, else the text read
    // in the user's locale; false for a text that is not wholly a finite number.
    bool ReadNumber(const NumberField& field, double& value) const;
    // Reads the four fields and checks the view; shows why and focuses the field on a failure.
    bool TakeNumbers();
    // The message that refuses the view, or 0, and the field it concerns.
    int CheckView(const std::array<double, 4>& values, QLineEdit*& field) const;
    void UpdateUnitCaptions();

    std::unique_ptr<Ui::CMapExtentPage> ui_;
    std::array<NumberField, 4> fields_ {};
    std::unique_ptr<CMapProjection> mapProjection_;
    int projectionResult_ = -1;
    CProjectionSettings currentSettings_;
    int shownColorIndex_ = -1;
};
