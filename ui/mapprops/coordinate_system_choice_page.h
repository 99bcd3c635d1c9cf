// The coordinate-system page of the map properties sheet: the key, group, description,
// projection and datum of the map's coordinate system, and the command that chooses another
// one from the list file. A new choice re-expresses the size on the map page in its unit.
#pragma once

#include "coordsys/projection_settings.h"
#include "ui/mapprops/map_properties_page.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CMapExtentPage;

namespace Ui {
class CCoordinateSystemChoicePage;
}

// A key and the group it was chosen from.
struct CoordinateSystemChoice {
    std::string key;
    std::string group;
};

class CCoordinateSystemChoicePage : public CMapPropertiesPage {
    Q_OBJECT

public:
    explicit CCoordinateSystemChoicePage(QWidget* parent = nullptr);
    ~CCoordinateSystemChoicePage() override;

    // The map's coordinate system as handed in; the chosen one after a change.
    CProjectionSettings settings;
    // The map page of the same sheet, told of a new choice; not owned.
    CMapExtentPage* extentPage = nullptr;
    // Lets the user choose, starting from a key and a group; none when cancelled. The default runs
    // the coordinate-system picker.
    std::function<std::optional<CoordinateSystemChoice>(const std::string& key, const std::string& group)>
        choose;

    void OnInitDialog() override;
    // Chooses another coordinate system.
    void OnChange();

private:
    void UpdateFields();
    // The settings' group as the list file names it.
    std::string ShownGroup() const;

    std::unique_ptr<Ui::CCoordinateSystemChoicePage> ui_;
};
