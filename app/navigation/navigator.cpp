/*
 * Carries out the commands for moving between maps by choosing a location, sometimes with a view
 * request, and giving it to the host, which deals with windows and documents. Commands that
 * replace the active map first pass CanReplaceActiveMap. No place in the history is stored; it is
 * found again from the active location on each call. Favourites go through a short-lived store
 * over the host's profile, and the menu filled here leads back to OpenFavourite.
 */
#include "app/navigation/navigator.h"

#include "app/command_ids.h"
#include "app/history_list.h"
#include "app/navigation/navigation_host.h"
#include "app/view/geographic_position.h"
#include "app/view/map_view.h"
#include "app/view/view_geometry.h"
#include "app/view/view_request.h"
#include "mapmodel/records/map_header.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"

#include <QMenu>

#include <algorithm>

CNavigator::CNavigator(INavigationHost& host)
    : host_(host)
{
}

// While the host is busy this also shows the wait text, so the update handlers do not call it but
// ask IsBusy themselves.
bool CNavigator::CanReplaceActiveMap()
{
    if (host_.IsClosing())
        return false;
    if (!host_.IsBusy())
        return true;
    host_.SetStatusPane0Text(LoadResourceString(kMsgWaitForDrawing));
    return false;
}

// ---- back and forward ---------------------------------------------------------------------

std::string CNavigator::VisitedNeighbour(int step) const
{
    const std::string location = host_.ActiveLocation();
    CHistoryList* history = host_.History();
    if (location.empty() || !history)
        return {};
    std::vector<std::string> visited;
    history->AppendNamedEntries(visited);
    const auto at = std::find(visited.begin(), visited.end(), location);
    if (at == visited.end())
        return {};
    // The list runs from newest to oldest: with C, B, A visited and B active, step 1 gives A and
    // step -1 gives C. The index is signed so that a step before the first entry shows as -1.
    const auto index = std::ptrdiff_t(at - visited.begin()) + step;
    if (index < 0 || index >= std::ptrdiff_t(visited.size()))
        return {};
    return visited[std::size_t(index)];
}

void CNavigator::OnGoBack()
{
    if (!CanReplaceActiveMap())
        return;
    const std::string older = VisitedNeighbour(1);
    if (!older.empty())
        host_.OpenDocumentFile(older, {});
}

void CNavigator::OnGoForward()
{
    if (!CanReplaceActiveMap())
        return;
    const std::string newer = VisitedNeighbour(-1);
    if (!newer.empty())
        host_.OpenDocumentFile(newer, {});
}

void CNavigator::OnUpdateGoBack(CCommandUi& ui)
{
    ui.Enable(!host_.IsBusy() && !VisitedNeighbour(1).empty());
}

void CNavigator::OnUpdateGoForward(CCommandUi& ui)
{
    ui.Enable(!host_.IsBusy() && !VisitedNeighbour(-1).empty());
}

// ---- home, reload, web page ---------------------------------------------------------------

void CNavigator::OnGoHome()
{
    if (!CanReplaceActiveMap())
        return;
    std::string location, request;
    host_.GetHome(location, request);
    if (location.empty())
        return;
    // With a view request, home is opened even when its map is already active, so that the view
    // returns there. Without one, an active home map is left as it is.
    if (!request.empty()) {
        host_.OpenDocumentFile(location, request);
    } else if (host_.ActiveLocation() != location) {
        host_.OpenDocumentFile(location, {});
    }
}

void CNavigator::OnUpdateGoHome(CCommandUi& ui)
{
    std::string location, request;
    host_.GetHome(location, request);
    ui.Enable(!host_.IsBusy() && !location.empty());
}

void CNavigator::OnReload()
{
    if (!CanReplaceActiveMap() || host_.ActiveLocation().empty())
        return;
    // The hint reaches the views after a successful read. A modified map is reloaded only after a
    // Yes, and then with the other hint.
    UpdateHint hint = UpdateHint::kRefreshWithoutMoving;
    if (host_.IsActiveDocumentModified()) {
        if (ShowMessage(kMsgReloadModified, MessageButtons::kYesNo, MessageIcon::kQuestion) != kAnswerYes)
            return;
        hint = UpdateHint::kRebuildFromHeader;
    }
    host_.ReloadActiveDocument(hint);
}

void CNavigator::OnUpdateReload(CCommandUi& ui)
{
    ui.Enable(!host_.IsBusy() && !host_.ActiveLocation().empty());
}

void CNavigator::OnOpenWebPage()
{
    if (host_.IsClosing())
        return;
    CMapView* view = host_.ActiveMapView();
    if (view)
        view->BeginModalTool();
    const std::string location
        = host_.Profile()
              .value(kWebPageKey, QString::fromStdString(LoadResourceString(kMsgDefaultWebPage)))
              .toString()
              .toStdString();
    host_.SetStatusPane0Text(FormatResourceString(kMsgOpeningWebPage, {location}));
    host_.SetBusy(true);
    const int result = host_.HandToShell(location);
    host_.SetStatusPane0Text(
        result == 1 ? FormatResourceString(kMsgWebPageFailed, {location}) : std::string());
    host_.SetBusy(false);
    // The active view may have changed during the hand-over, so the old pointer is first only
    // compared, and used again only if it is still the active one.
    if (view && host_.ActiveMapView() == view)
        view->EndModalTool();
}

// ---- favourites ---------------------------------------------------------------------------

int CNavigator::GetFavouriteCount() const
{
    return host_.IsClosing() ? 0 : CFavouriteStore(host_.Profile()).GetCount();
}

void CNavigator::SetFavouriteCount(int count)
{
    // The store writes the count as given, so the range is kept here: 150 becomes 100 and -1
    // becomes 0.
    if (!host_.IsClosing())
        CFavouriteStore(host_.Profile()).SetCount(std::clamp(count, 0, favourites::kMaximumCount));
}

bool CNavigator::ReadFavourite(int numberOrId, std::string& text, int mode) const
{
    if (host_.IsClosing())
        return false;
    return CFavouriteStore(host_.Profile()).Read(numberOrId, text, mode);
}

bool CNavigator::WriteFavourite(int numberOrId, const std::string& text, int mode)
{
    if (host_.IsClosing())
        return false;
    CFavouriteStore(host_.Profile()).Write(numberOrId, text, mode);
    return true;
}

bool CNavigator::AddFavourite(const std::string& name, double x, double y, double width)
{
    if (host_.IsClosing())
        return false;
    const std::string location = host_.ActiveLocation();
    if (!favourites::IsStorableFavourite(name, location)) {
        ShowMessage(kMsgFavouriteRefused);
        return false;
    }
    // A favourite stores its centre as latitude and longitude, which takes the settings in the
    // map's header to work out. Without a header, or when the conversion fails, nothing is stored.
    const MapHeader* header = host_.ActiveMapHeader();
    GeographicPosition centre;
    if (!header || !MapToGeographic(header->settings, {x, y}, centre)) {
        ShowMessage(kMsgFavouriteCentreNotConverted);
        return false;
    }
    CFavouriteStore store(host_.Profile());
    // Append would refuse a full list too, but without a message.
    if (store.GetCount() >= favourites::kMaximumCount) {
        ShowMessage(kMsgFavouritesFull);
        return false;
    }
    // The view request is read with its width on the ground.
    const double groundWidth = width * UnitsFactorFor(header->settings.unitScale);
    return store.Append(
        favourites::ComposeFavourite(name, location, centre.latitude, centre.longitude, groundWidth));
}

bool CNavigator::OpenFavourite(int commandId)
{
    std::string text;
    if (!ReadFavourite(commandId, text, 0))
        return false;
    const std::optional<favourites::FavouriteTarget> target = favourites::FavouriteTargetOf(text);
    // The target is tested first, so a malformed favourite fails without showing the wait text.
    if (!target || !CanReplaceActiveMap())
        return false;
    CMapView* view = host_.ActiveMapView();
    // When the favourite lies on the map already shown, the present view is put on the zoom
    // history, before the open moves it.
    if (view && host_.ActiveLocation() == target->location)
        view->PushZoomHistory();
    host_.OpenDocumentFile(target->location, target->request);
    return true;
}

void CNavigator::FillFavouritesMenu(QMenu& menu, int fixedItems)
{
    if (host_.IsClosing())
        return;
    const QList<QAction*> actions = menu.actions();
    for (qsizetype i = fixedItems; i < actions.size(); ++i) {
        menu.removeAction(actions[i]);
        // removeAction takes an action out of the menu without deleting it. Those the menu owns
        // are deleted here, or they would pile up with each filling; actions owned elsewhere live
        // on.
        if (actions[i]->parent() == &menu)
            delete actions[i];
    }
    // While the active map's view runs a long command of its own, no favourite may replace it.
    const CMapView* view = host_.ActiveMapView();
    const bool enabled = !view || !view->IsBusy();
    const int count = GetFavouriteCount();
    for (int i = 1; i <= count; ++i) {
        std::string text;
        // A skipped favourite leaves a gap in the ids, not a shift: if 2 is empty, 3 still becomes
        // 32805, so each id leads to its own text.
        if (!ReadFavourite(i, text, favourites::kNumberMode) || text.find(',') == std::string::npos)
            continue;
        QAction* action = menu.addAction(QString::fromStdString(text.substr(0, text.find(','))));
        action->setEnabled(enabled);
        const int id = favourites::kCommandBase + i;
        action->setData(id);
        // With the menu as context, the connection ends when the menu is destroyed; this navigator
        // has to outlive the menu's use.
        QObject::connect(action, &QAction::triggered, &menu, [this, id] { OpenFavourite(id); });
    }
}

void CNavigator::RegisterCommands(CCommandTable& commands)
{
    // The handlers hold this object's address, so it must live as long as the table can call them.
    commands.SetHandler(
        cmd::kGoBack, [this] { OnGoBack(); }, [this](CCommandUi& ui) { OnUpdateGoBack(ui); });
    commands.SetHandler(
        cmd::kGoForward, [this] { OnGoForward(); }, [this](CCommandUi& ui) { OnUpdateGoForward(ui); });
    commands.SetHandler(
        cmd::kGoHome, [this] { OnGoHome(); }, [this](CCommandUi& ui) { OnUpdateGoHome(ui); });
    commands.SetHandler(
        cmd::kReload, [this] { OnReload(); }, [this](CCommandUi& ui) { OnUpdateReload(ui); });
    commands.SetHandler(cmd::kOpenWebPage, [this] { OnOpenWebPage(); });
}
