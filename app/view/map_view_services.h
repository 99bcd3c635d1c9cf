// What the map view asks of the main frame and of its map document. The application's main
// frame and document implement these; tests use small fakes. The view reaches the frame
// through the map model's installed application (GetMainFrame), so that, as everywhere, no
// frame means the program is closing and the view does nothing.
#pragma once

#include "app/view/update_hint.h"
#include "mapmodel/services/app_services.h"

#include <string>

class CMapData;
class QSettings;
class CMapView;

class QPageLayout;

class IMapViewFrame {
public:
    virtual ~IMapViewFrame() = default;

    // The busy state of long operations: entering it clears the stop request, leaving it sets
    // one; both pump pending events.
    virtual void SetBusy(bool busy) = 0;
    virtual bool IsBusy() const = 0;
    virtual void SetStopRequest(bool stop) = 0;
    // Panes 0-3 of the information bar: what lies under the cursor, the selection, the scale
    // ratio, the visible size.
    virtual void SetInfoText(int pane, const std::string& text) = 0;
    // The first pane of the status bar, as it stands.
    virtual void SetStatusPane0Text(const std::string& text) = 0;
    // The view belongs to the active map window: only then its texts reach the bars.
    virtual bool IsActiveMapView(const CMapView& view) const = 0;
    // The application's unit option: metric (true) or imperial lengths.
    virtual bool UsesMetricUnits() const = 0;
    // An object's link followed by a double click: a map location opens as a map, any other is
    // handed to the safe opener.
    virtual void OpenMapLocation(const std::string&) { }
    virtual void HandOverLocation(const std::string&) { }
    // The commands' enabled states brought up to date.
    virtual void UpdateCommandStates() { }
    // The position text of a view (location, separator, view request) becomes the home.
    virtual void StoreHomeEntry(const std::string&) { }
    // The page set up for printing, kept for the run; none without a main frame.
    virtual QPageLayout* PageLayout() { return nullptr; }
    // The user profile, none without one.
    virtual QSettings* Profile() { return nullptr; }
    // Stores a favourite of the active map at the centre (map coordinates) with the width;
    // false, after a message, when it cannot be stored.
    virtual bool AddFavourite(const std::string&, double, double, double) { return false; }
};

class IMapViewDocument {
public:
    virtual ~IMapViewDocument() = default;

    // The map the view shows; none while the document has none.
    virtual CMapData* GetMapData() = 0;
    // The location the map was opened from, as the user gave it.
    virtual std::string GetLocation() const = 0;
    // The title the window shows.
    virtual std::string GetDocumentTitle() const { return GetLocation(); }
    // Every view of the document but the sender gets the update.
    virtual void UpdateOtherViews(CMapView* sender, UpdateHint hint) = 0;
};

// The frame's view services, or none while the program closes.
IMapViewFrame* GetMapViewFrame();
