/*
 * Answers navigation's questions by asking the application and the main frame anew on each call.
 * No window, document or view is remembered, so an answer follows the map window active at that
 * moment, and is empty, false or null when there is none. Reloading works in several steps whose
 * order matters.
 */
#include "app/navigation/frame_navigation_host.h"

#include "app/main_frame.h"
#include "app/map_app.h"
#include "app/map_child_frame.h"
#include "app/map_document.h"
#include "app/view/map_view.h"
#include "mapmodel/map_data.h"

namespace {

// The transfer mode that hands a location to the desktop's program.
constexpr int kShellTransferMode = 3;

} // namespace

bool CFrameNavigationHost::IsClosing() const
{
    return app_.IsClosing();
}

bool CFrameNavigationHost::IsBusy() const
{
    return frame_.IsBusy();
}

std::string CFrameNavigationHost::ActiveLocation() const
{
    CMapChildFrame* window = frame_.ActiveMapFrame();
    return window ? window->Document().GetLocation() : std::string();
}

bool CFrameNavigationHost::IsActiveDocumentModified() const
{
    CMapChildFrame* window = frame_.ActiveMapFrame();
    return window && window->Document().IsModified();
}

CMapView* CFrameNavigationHost::ActiveMapView() const
{
    CMapChildFrame* window = frame_.ActiveMapFrame();
    return window ? &window->View() : nullptr;
}

const MapHeader* CFrameNavigationHost::ActiveMapHeader() const
{
    CMapChildFrame* window = frame_.ActiveMapFrame();
    // A window may have no map data, so both are tested before the header is asked for.
    CMapData* map = window ? window->Document().GetMapData() : nullptr;
    return map ? map->GetHeader() : nullptr;
}

bool CFrameNavigationHost::ReloadActiveDocument(UpdateHint hint)
{
    CMapChildFrame* window = frame_.ActiveMapFrame();
    if (!window)
        return false;
    CMapDocument& document = window->Document();
    // Copied before the contents are deleted, as it is needed again for the open.
    const std::string location = document.GetLocation();
    if (location.empty())
        return false;
    // Changes are dropped here without a question; CNavigator::OnReload asks the user before it
    // calls this.
    document.SetModifiedFlag(false);
    document.DeleteContents();
    frame_.SetStatusText({});
    frame_.SetInfoText0({});
    frame_.SetInfoText1({});
    frame_.SetInfoText3({});
    frame_.SetStatusPane0Text({});
    // Has to come before the open below, the read it is meant for. If that read fails, the old
    // contents are already gone and the views get no update.
    document.RequestReload();
    if (!document.OnOpenDocument(location))
        return false;
    document.UpdateAllViews(nullptr, hint);
    return true;
}

void CFrameNavigationHost::OpenDocumentFile(const std::string& location, const std::string& viewRequest)
{
    app_.OpenDocumentFile(location, viewRequest);
}

void CFrameNavigationHost::GetHome(std::string& location, std::string& request) const
{
    app_.GetHomeLocation(location);
    request = app_.HomeViewRequest();
}

QSettings& CFrameNavigationHost::Profile()
{
    return app_.Profile();
}

CHistoryList* CFrameNavigationHost::History() const
{
    return app_.History();
}

void CFrameNavigationHost::SetStatusPane0Text(const std::string& text)
{
    frame_.SetStatusPane0Text(text);
}

void CFrameNavigationHost::SetBusy(bool busy)
{
    frame_.SetBusy(busy);
}

int CFrameNavigationHost::HandToShell(const std::string& location)
{
    std::string localFile;
    bool temporary = false;
    // The call needs places for the local file's name and the temporary flag; only its result is
    // passed on.
    return frame_.FetchToLocalFile(location, localFile, temporary, {}, kShellTransferMode);
}
