// The map properties command as the map document sees it: it is handed copies of what the map
// stores about itself and edits them in place. The document applies the edited copies when the
// command ends with OK and drops them otherwise.
#pragma once

#include "ui/mapprops/map_properties.h"

class QWidget;

class IMapPropertiesCommand {
public:
    virtual ~IMapPropertiesCommand() = default;
    // Lets the user edit the copies of the map's properties; true when the user accepted them.
    virtual bool Run(MapPropertiesValues& values, QWidget* parent) = 0;
};

// The map properties sheet.
class CMapPropertiesSheetCommand : public IMapPropertiesCommand {
public:
    bool Run(MapPropertiesValues& values, QWidget* parent) override
    {
        return RunMapPropertiesSheet(parent, values).accepted;
    }
};
