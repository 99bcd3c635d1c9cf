/*
 * Builds the map view's context menu from the command table and the main menu layout and pops it
 * up at the clicked point. With Ctrl held, a command runs at once and no menu appears. The command
 * items are the table's shared actions, so their states are refreshed before the menu is filled.
 * Favourites get actions of their own, which call the navigator.
 */
#include "app/map_view_context_menu.h"

#include "app/command_ids.h"
#include "app/command_layout.h"
#include "app/navigation/favourites.h"
#include "app/navigation/navigator.h"
#include "app/view/map_view.h"
#include "app/view/view_request.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

#include <QMenu>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The commands of the point, above the popups.
const std::vector<int> kPointCommands = {cmd::kPlaceSearch, 0, cmd::kMapProperties, cmd::kStorePosition, 0};

bool Holds(const MenuSpec& menu, int id)
{
    return std::find(menu.ids.begin(), menu.ids.end(), id) != menu.ids.end();
}

// Every main menu but File (opening, saving, the history) and Window serves the point.
bool ServesThePoint(const MenuSpec& menu)
{
    // Menus are recognised by a command they hold, so moving Exit or Cascade to another menu
    // changes which one is left out.
    return !Holds(menu, cmd::kAppExit) && !Holds(menu, cmd::kWindowCascade);
}

void AddCommands(QMenu& menu, CCommandTable& commands, const std::vector<int>& ids)
{
    for (int id : ids) {
        // Zero stands for a separator; an id without an action is skipped.
        if (id == 0)
            menu.addSeparator();
        else if (QAction* action = commands.Action(id))
            menu.addAction(action);
    }
}

// A favourite gets an item only when a view request follows its name's comma. The items follow
// the popup's last separator.
bool ShowsAView(const std::string& favourite)
{
    // The separator is searched from the comma on, so one inside the name does not count. "Lake"
    // without a comma gets no item.
    const std::size_t comma = favourite.find(',');
    return comma != std::string::npos && favourite.find(kViewRequestSeparator, comma) != std::string::npos;
}

void AddFavourites(QMenu& menu, CNavigator& navigator)
{
    const int count = navigator.GetFavouriteCount();
    for (int i = 1; i <= count; ++i) {
        std::string text;
        if (!navigator.ReadFavourite(i, text, favourites::kNumberMode) || !ShowsAView(text))
            continue;
        QAction* item = menu.addAction(QString::fromStdString(text.substr(0, text.find(','))));
        // Numbers count from 1 and skipped favourites keep theirs: if the second has no view, the
        // third still gets kCommandBase + 3.
        const int id = favourites::kCommandBase + i;
        item->setData(id);
        // The navigator is captured by reference and must outlive the menu; the connection ends
        // with the menu.
        QObject::connect(item, &QAction::triggered, &menu, [&navigator, id] { navigator.OpenFavourite(id); });
    }
}

} // namespace

int contextmenu::ControlReleaseCommand()
{
    return cmd::kZoomBack;
}

QMenu* BuildMapViewContextMenu(
    CCommandTable& commands, CNavigator& navigator, bool canUseMap, QWidget* parent)
{
    commands.UpdateStates({});
    auto* menu = new QMenu(parent);
    menu->setObjectName("mapViewMenu");
    // While the map cannot be used, the menu offers only Stop and a disabled line saying so.
    if (!canUseMap) {
        AddCommands(*menu, commands, {cmd::kStop, 0});
        menu->addAction(QString::fromStdString(LoadResourceString(kMsgMapBusy)))->setEnabled(false);
        return menu;
    }
    AddCommands(*menu, commands, kPointCommands);
    for (const MenuSpec& spec : MenuLayout()) {
        if (!ServesThePoint(spec))
            continue;
        if (Holds(spec, cmd::kAppAbout))
            menu->addSeparator();
        QMenu* popup = menu->addMenu(spec.title);
        AddCommands(*popup, commands, spec.ids);
        if (Holds(spec, cmd::kAddFavourite))
            AddFavourites(*popup, navigator);
    }
    return menu;
}

QMenu* ShowMapViewContextMenu(CMapView& view, QPoint clientPoint, Qt::KeyboardModifiers flags,
    CCommandTable& commands, CNavigator& navigator)
{
    if (flags & Qt::ControlModifier) {
        // The caller gets null here, as there is no menu.
        commands.Execute(contextmenu::ControlReleaseCommand());
        return nullptr;
    }
    QMenu* menu = BuildMapViewContextMenu(commands, navigator, view.CanUseMap(), &view);
    // popup returns at once and the menu deletes itself when closed, so the returned pointer is
    // good only until then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(view.mapToGlobal(clientPoint));
    return menu;
}
