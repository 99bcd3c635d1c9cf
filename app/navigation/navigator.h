// Browser-like navigation between maps: back and forward through the maps visited in this run,
// home, reload, the web page, the favourites (named map views in the profile) and their menu.
// Every command ends in opening a location, often with a view request for the window that will
// show it; every one does nothing while the program closes, and the ones
// that replace the active map wait while a long operation (a drawing pass) runs.
#pragma once

#include "app/command_table.h"
#include "app/navigation/favourites.h"

#include <string>
#include <vector>

class INavigationHost;
class QMenu;

class CNavigator {
public:
    // The profile value of the web page's location.
    static constexpr const char* kWebPageKey = "Settings/WebPage";

    explicit CNavigator(INavigationHost& host);

    void OnGoBack();
    void OnGoForward();
    void OnUpdateGoBack(CCommandUi& ui);
    void OnUpdateGoForward(CCommandUi& ui);
    void OnGoHome();
    void OnUpdateGoHome(CCommandUi& ui);
    void OnReload();
    void OnUpdateReload(CCommandUi& ui);
    void OnOpenWebPage();

    // Favourites.
    // The centre and width in map units; the favourite keeps the width on the ground.
    bool AddFavourite(const std::string& name, double x, double y, double width);
    bool OpenFavourite(int commandId);
    bool ReadFavourite(int numberOrId, std::string& text, int mode) const;
    bool WriteFavourite(int numberOrId, const std::string& text, int mode);
    int GetFavouriteCount() const;
    void SetFavouriteCount(int count);
    // Replaces every item of the menu after its first fixedItems with the favourites, favourite
    // i as command 32802 + i showing its name.
    void FillFavouritesMenu(QMenu& menu, int fixedItems);

    // Gives the table's navigation commands their handlers.
    void RegisterCommands(CCommandTable& commands);

private:
    // The neighbour of the active location among the locations visited in this run: step +1
    // the older one, -1 the newer one; empty when there is none.
    std::string VisitedNeighbour(int step) const;
    // Whether the active map may be replaced now; a running pass is asked to stop first.
    bool CanReplaceActiveMap();

    INavigationHost& host_;
};
