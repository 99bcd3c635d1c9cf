// What navigation asks of the program: the active map window's document and view, opening a
// location, the home entry, the profile and the history, the status pane, the busy state and
// the desktop's program. The main frame answers for the program; tests use a fake.
#pragma once

#include "app/view/update_hint.h"

#include <QSettings>

#include <string>

class CHistoryList;
class CMapView;
struct MapHeader;

class INavigationHost {
public:
    virtual ~INavigationHost() = default;

    virtual bool IsClosing() const = 0;
    virtual bool IsBusy() const = 0;
    // The active map window's document location (as the history keys it), empty without one.
    virtual std::string ActiveLocation() const = 0;
    virtual bool IsActiveDocumentModified() const = 0;
    // The active map window's view and map header, none without one.
    virtual CMapView* ActiveMapView() const = 0;
    virtual const MapHeader* ActiveMapHeader() const = 0;
    // Reads the active map again from its location, bypassing cached copies: its contents
    // deleted, the status and information texts cleared, the modified flag cleared, its views
    // updated with the hint on success; false (the window stays empty) on failure.
    virtual bool ReloadActiveDocument(UpdateHint hint) = 0;
    // Opens the location; the view request (from the separator on), when one is given, goes to
    // the map window that shows it unless the location carries one of its own.
    virtual void OpenDocumentFile(const std::string& location, const std::string& viewRequest) = 0;
    virtual void GetHome(std::string& location, std::string& request) const = 0;
    virtual QSettings& Profile() = 0;
    virtual CHistoryList* History() const = 0;
    virtual void SetStatusPane0Text(const std::string& text) = 0;
    virtual void SetBusy(bool busy) = 0;
    // Hands the location to the desktop's program: 1 when that failed (after its own message).
    virtual int HandToShell(const std::string& location) = 0;
};
