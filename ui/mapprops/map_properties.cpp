/*
 * Runs the properties sheet on copies and moves the result back in separate steps.
 * CollectMapProperties copies the map's data into a MapPropertiesValues, the main
 * RunMapPropertiesSheet spreads that over the pages and gathers it again after OK, and
 * ApplyMapProperties hands it to the map. TakeHeaderEdits merges three pages into one header and
 * decides whether a redraw is needed. The map's header and lists are not set before the apply
 * step, so Cancel needs no undo.
 */
#include "ui/mapprops/map_properties.h"

#include "mapmodel/map_data.h"
#include "mapmodel/storage_exception.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui/access/access_entry_page.h"
#include "ui/mapprops/command_tree_page.h"
#include "ui/mapprops/coordinate_system_choice_page.h"
#include "ui/mapprops/link_definition_page.h"
#include "ui/mapprops/map_extent_page.h"
#include "ui/mapprops/map_password_page.h"
#include "ui/mapprops/map_properties_sheet.h"

namespace {

// The pointers refer to the vector's own elements, in the same order. They hold only while the
// vector lives and is not resized, and they pass on no ownership.
template <class T> std::vector<T*> Pointers(const std::vector<T>& items)
{
    std::vector<T*> out;
    for (const T& item : items)
        out.push_back(const_cast<T*>(&item));
    return out;
}

// Why the map cannot be shown with the header's view, as a message, or 0 (the header then
// holds the extent the view gives).
int RefusedView(MapHeader& header)
{
    // The condition is written as a negated range so that NaN, which fails both comparisons, is
    // refused as well; exactly -90 and 90 pass.
    if (!(header.centreLatitude >= -90 && header.centreLatitude <= 90))
        return kMsgLatitudeRange;
    try {
        DeriveMapExtent(header);
    } catch (const CStorageException& e) {
        // Only an unprojectable centre has a message of its own; any other storage exception code
        // is reported as a size that is not positive.
        return e.GetCode() == CStorageException::kCentreNotProjected ? kMsgCentreOutsideDomain
                                                                     : kMsgSizeNotPositive;
    }
    return 0;
}

// The header as the map, coordinate-system and password pages leave it. A view the map cannot
// be shown with is not taken: the map keeps its view and coordinate system, and says why.
bool TakeHeaderEdits(MapHeader& header, const CMapExtentPage& extent, const CProjectionSettings& settings,
    const CMapPasswordPage& password)
{
    bool redraw = false;
    // Title and password are taken even when the view is refused, and neither asks for a redraw.
    header.title = extent.mapName;
    if (header.backgroundColor != extent.colorValue) {
        header.backgroundColor = extent.colorValue;
        redraw = true;
    }
    // Exact comparison of doubles works because the extent page returns untouched numbers
    // unrounded. Coordinate systems are compared by key alone, so a difference in other settings
    // does not count as a change.
    const bool viewChanged = header.centreLatitude != extent.centreLatitude
        || header.centreLongitude != extent.centreLongitude || header.width != extent.width
        || header.height != extent.height || header.settings.key != settings.key;
    if (viewChanged) {
        // The edits are tried on a copy, since deriving the extent writes to the header it is
        // given; a refusal then leaves the real one whole.
        MapHeader changed = header;
        changed.centreLatitude = extent.centreLatitude;
        changed.centreLongitude = extent.centreLongitude;
        changed.width = extent.width;
        changed.height = extent.height;
        changed.settings = settings;
        if (const int refused = RefusedView(changed)) {
            ShowMessage(refused);
        } else {
            // The copy also carries the extent that RefusedView derived, so view and extent are
            // replaced together.
            header = changed;
            redraw = true;
        }
    }
    if (password.password != header.password)
        header.password = password.password;
    return redraw;
}

} // namespace

MapPropertiesValues CollectMapProperties(CMapData& map, const std::array<double, 4>& visibleRect)
{
    MapPropertiesValues values;
    values.map = &map;
    // A map without a header leaves the default-constructed one in the values.
    if (const MapHeader* header = map.GetHeader())
        values.header = *header;
    values.visibleRect = visibleRect;
    for (const auto& definition : map.LinkDefinitions())
        values.linkDefinitions.push_back(*definition);
    for (const auto& entry : map.AccessEntries())
        values.accessEntries.push_back(*entry);
    for (const auto& entry : map.CommandEntries())
        values.commandEntries.push_back(*entry);
    return values;
}

MapPropertiesResult RunMapPropertiesSheet(QWidget* parent, MapPropertiesValues& values)
{
    // The pages are locals declared before the sheet, so the sheet is destroyed first and can
    // detach them from its tab widget. Declared after it, they would be gone by the time its
    // destructor reaches for them.
    CMapExtentPage extent;
    extent.TakeHeader(values.header);
    extent.visibleRect = values.visibleRect;

    CCoordinateSystemChoicePage system;
    system.settings = values.header.settings;
    system.extentPage = &extent;

    CLinkDefinitionPage links;
    links.mapData = values.map;
    for (const CLinkDefinition& definition : values.linkDefinitions)
        links.definitions.push_back(std::make_unique<CLinkDefinition>(definition));

    CAccessEntryPage access;
    for (const CAccessEntry& entry : values.accessEntries)
        access.entries.push_back(std::make_unique<CAccessEntry>(entry));

    CCommandTreePage commands;
    commands.commandEntries = values.commandEntries;

    CMapPasswordPage password;
    // Both fields start out equal, so an unchanged password passes the page's comparison.
    password.password = values.header.password;
    password.confirmation = values.header.password;

    CMapPropertiesSheet sheet(QString::fromStdString(LoadResourceString(kMsgMapSheetCaption)), parent, 0);
    // This is the tab order. The extent page comes first and the sheet opens on index 0, so it is
    // initialised before the user can reach another page.
    for (CMapPropertiesPage* page :
        std::initializer_list<CMapPropertiesPage*> {&extent, &system, &links, &access, &commands, &password})
        sheet.AddPage(*page);
    MapPropertiesResult result;
    // The pages worked on their own copies, so returning here leaves the edited values as they
    // came in.
    if (sheet.exec() != QDialog::Accepted)
        return result;
    result.accepted = true;
    MapHeader header = values.header;
    result.redraw = TakeHeaderEdits(header, extent, system.settings, password);
    values.header = header;
    // The lists are rebuilt whole from the pages, which carries over additions, deletions and
    // changes alike. A page never shown gives back the copies it was handed.
    values.linkDefinitions.clear();
    for (const auto& definition : links.definitions)
        values.linkDefinitions.push_back(*definition);
    values.accessEntries.clear();
    for (const auto& entry : access.entries)
        values.accessEntries.push_back(*entry);
    values.commandEntries = commands.commandEntries;
    return result;
}

MapPropertiesResult RunMapPropertiesSheet(QWidget* parent, MapPropertiesValues& values, CMapData* map)
{
    values.map = map;
    return RunMapPropertiesSheet(parent, values);
}

// The three lists are passed as pointers into values, which must therefore stay alive and
// unchanged during these calls.
void ApplyMapProperties(CMapData& map, const MapPropertiesValues& values)
{
    map.SetHeader(values.header);
    map.SetLinkDefinitions(Pointers(values.linkDefinitions));
    map.SetAccessEntries(Pointers(values.accessEntries));
    map.SetCommandEntries(Pointers(values.commandEntries));
}

MapPropertiesResult RunMapPropertiesSheet(
    QWidget* parent, CMapData& map, const std::array<double, 4>& visibleRect)
{
    MapPropertiesValues values = CollectMapProperties(map, visibleRect);
    const MapPropertiesResult result = RunMapPropertiesSheet(parent, values);
    // The map is updated on every OK, even when redraw is false, because a new title, password or
    // list entry does not set that flag.
    if (result.accepted)
        ApplyMapProperties(map, values);
    return result;
}
