// The map view's context menu, shown where the user releases the right button: the commands of
// the point (find a place, the map's properties, the view as home) and popups that group the
// view's and the main window's commands as the main menus do, the favourites among them.
// While the map cannot be used (a drawing or a transfer runs) it offers only Stop. A release
// with Ctrl held shows no menu and goes back to the previous view.
#pragma once

#include <QPoint>
#include <Qt>

class CCommandTable;
class CMapView;
class CNavigator;
class QMenu;
class QWidget;

namespace contextmenu {

// What a release with Ctrl held runs instead of showing the menu.
int ControlReleaseCommand();

} // namespace contextmenu

// The menu, built from the table's actions (their states updated) with the favourites that
// show a view of a map; the caller owns it.
QMenu* BuildMapViewContextMenu(
    CCommandTable& commands, CNavigator& navigator, bool canUseMap, QWidget* parent);

// The view's answer to a right-button release at clientPoint: the Ctrl command, or the menu shown
// there (deleted when it closes), which is returned.
QMenu* ShowMapViewContextMenu(CMapView& view, QPoint clientPoint, Qt::KeyboardModifiers flags,
    CCommandTable& commands, CNavigator& navigator);
