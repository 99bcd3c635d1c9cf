// The extent page of the map properties sheet: the map's name and background colour, and its
// initial view (centre latitude and longitude, width and height in the unit of the coordinate
// system chosen on the sheet). The page checks none of the numbers and always lets the user go;
// a field's number is what the beginning of its text spells, or 0. The properties command
// decides whether the map can be shown with the view.
#pragma once

#include "coordsys/projection_settings.h"
#include "mapmodel/records/map_header.h"
#include "ui/mapprops/map_properties_page.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CDoubleEdit;
class CMapProjection;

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
    // Reads the four numbers back; always true.
    bool OnKillActive() override;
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
        CDoubleEdit* edit;
        double* value;
        int decimals;
        double minimum;
        std::string shown; // the text last put into the field
    };
    void SetUpNumber(NumberField& field);
    void ShowNumber(NumberField& field);
    // The field's number: the value itself while its text is the one shown, else what the
    // beginning of the text spells in the user's locale, or 0.
    double ReadNumber(const NumberField& field) const;
    void UpdateUnitCaptions();

    std::unique_ptr<Ui::CMapExtentPage> ui_;
    std::array<NumberField, 4> fields_ {};
    std::unique_ptr<CMapProjection> mapProjection_;
    int projectionResult_ = -1;
    CProjectionSettings currentSettings_;
    int shownColorIndex_ = -1;
};
