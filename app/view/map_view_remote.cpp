// The map view's commands that reach outside the program: a link followed with the coordinates
// of a clicked point, a link followed with the identifiers of the selected objects, the place
// search with the zoom to the place chosen, and the visible area kept as a favourite. Each runs
// in the view's modal state and leaves it on every path; a link's reply goes to the desktop's
// program through the safe opener of the transfer.
#include "app/command_ids.h"
#include "app/command_table.h"
#include "app/view/map_view.h"
#include "app/view/tools/gesture_completions.h"
#include "app/view/tools/map_tool.h"
#include "coordsys/map_projection.h"
#include "datasource/catalog/data_request.h"
#include "datasource/http_request.h"
#include "datasource/link_request.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"
#include "mapmodel/services/map_services.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui/dialogs/link_definition_choice_dialog.h"
#include "ui/dialogs/list_choice_dialog.h"
#include "ui/dialogs/name_entry_dialog.h"
#include "ui/placesearch/find_place.h"
#include "ui/placesearch/place_search_pages.h"
#include "ui/placesearch/place_search_sheet.h"

#include <QApplication>
#include <QSettings>

#include <algorithm>
#include <span>

// The last place search of this run; the sheet opens with it filled in.
CPlaceSearchQuery g_lastPlaceSearchQuery;

namespace {

// Requests without a body carry their parameters in the address, which has these limits.
constexpr std::size_t kLongestPointAddress = 4095;
// Measured on the parameters alone, before they are joined to the address, whereas the point limit
// applies to the complete address. Exactly 254 characters still pass.
constexpr std::size_t kLongestSelectionParameters = 254;

// The view's own point links: the profile entry (address, then after the separator the link's
// own parameters), its default, the message naming the link and the message naming the layer
// whose places the link is for.
constexpr const char* kPointLinkSection = "PointLinks/";
constexpr char kPointLinkSeparator = '|';
// The two message numbers are resolved to text when used: nameMessage names the link being
// followed, layerMessage gives the layer that must be visible for the command to be enabled. The
// key is appended to kPointLinkSection to find the profile entry.
struct PointLinkCommand {
    int id;
    const char* key;
    const char* fallback;
    int nameMessage;
    int layerMessage;
};
// Running and enabling both look ids up in this table, so a new row with its own id takes effect
// without a change to the switch in OnRemoteCommand.
constexpr PointLinkCommand kPointLinkCommands[] = {
    {cmd::kPointLinkFirst, "First", "https://www.openstreetmap.org/query", kMsgPointInformationLink,
        kMsgCountriesLayer},
    {cmd::kPointLinkFirst + 1, "Second", "https://nominatim.openstreetmap.org/ui/reverse.html|zoom=18",
        kMsgAddressAtPointLink, kMsgCitiesLayer},
    {cmd::kPointLinkFirst + 2, "Third", "https://www.openstreetmap.org/edit|zoom=17",
        kMsgMapEditorAtPointLink, kMsgBordersLayer},
};

// The search extent: never below this share of the map's width; the standard service shows at
// most this much (base units), and a larger remembered extent becomes four miles.
constexpr double kMinimumExtentFraction = 1e-4;
constexpr double kStandardExtentLimit = 160934.4;
constexpr double kStandardExtent = 6437.077392487952;
constexpr const char* kPlaceSearchCountKey = "PlaceSearch/MaximumCount";

// Null means the id is not a point link; the command handlers use this as their test for
// membership.
const PointLinkCommand* FindPointLinkCommand(int id)
{
    for (const PointLinkCommand& command : kPointLinkCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

// Only a view of the caller's characters, so the text must outlive the use of the span.
std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// An object is known to its layer's data by its key; one without a key by its description.
std::string LinkIdentifier(const CMapFeature& object)
{
    return object.HasKey() ? object.GetKey() : std::string(object.GetDescription());
}

bool HasStandardService(const std::vector<const CAccessEntry*>& services)
{
    return std::any_of(services.begin(), services.end(),
        [](const CAccessEntry* entry) { return entry->GetKind() == CAccessEntry::kStandard; });
}

} // namespace

// ---- link tool ------------------------------------------------------------------------------

void CMapView::ArmLinkTool()
{
    // linkDefinition_ and linkWithoutBody_ have to be set before this is called, because
    // QueryAtPoint reads them when it is given the view's own link.
    CMapTool& tool = GetTool(Tool::Link);
    tool.SetStatusText(LoadResourceString(kMsgLinkToolText));
    tool.SetCompletionAction(std::make_unique<CWindowPointerHolder>(*this, true));
    SetCurrentTool(tool);
}

void CMapView::OnLinkCommand(int id)
{
    const PointLinkCommand* command = FindPointLinkCommand(id);
    IMapViewFrame* frame = GetMapViewFrame();
    if (!command || !frame)
        return;
    // Each command follows its own entry, whichever link the tool followed before.
    const std::string key = std::string(kPointLinkSection) + command->key;
    QSettings* profile = frame->Profile();
    // The profile's text replaces the built-in one as a whole, address and parameters together;
    // without a profile the built-in text is used.
    const std::string text = profile
        ? profile->value(QString::fromStdString(key), QString::fromUtf8(command->fallback))
              .toString()
              .toStdString()
        : std::string(command->fallback);
    // Only the first separator splits: an entry ending in "edit|zoom=17" gives an address ending
    // in "edit" and the parameters "zoom=17", and a further separator would remain part of the
    // parameters.
    const std::size_t separator = text.find(kPointLinkSeparator);
    CLinkDefinition link;
    if (separator != std::string::npos && separator + 1 < text.size()) {
        link.SetTargetAddress(text.substr(0, separator));
        link.SetSecondText(text.substr(separator + 1));
    } else {
        link.SetTargetAddress(text);
    }
    link.SetName(LoadResourceString(command->nameMessage));
    link.SetMode(CLinkDefinition::kEveryLayer);
    linkDefinition_ = link;
    // These links always carry their parameters in the address, whatever the general method text
    // says. The definition is assigned whole, so nothing of the link followed before remains.
    linkWithoutBody_ = true;
    ArmLinkTool();
}

void CMapView::QueryAtPoint(int x, int y, CLinkDefinition* link)
{
    if (!GetMapViewFrame() || !surface_ || !link)
        return;
    Q_EMIT PointQueried({x, y}, link);
    // The tool's link may be replaced while the request runs.
    const CLinkDefinition followed = *link;
    // Decided by the address of the link, not its content, so the caller's pointer has to be
    // compared and not the copy. The view's own link uses the flag stored when it was armed;
    // another one goes by the general method.
    const bool withoutBody
        = link == &linkDefinition_ ? linkWithoutBody_ : IsMethodWithoutBody(CLinkDefinition::GetMethodText());
    // The early returns below end the modal state themselves, and on the normal way FollowLink
    // ends it. A new return added in between must call EndModalTool as well.
    BeginModalTool();
    double latitude = 0, longitude = 0;
    if (!PixelToGeographic(x, y, latitude, longitude)) {
        ShowMessage(kMsgPositionNotConvertedToLatLong, MessageButtons::kOk, MessageIcon::kExclamation);
        EndModalTool();
        return;
    }
    const std::string parameters = PointLinkParameters(followed.GetSecondText(), latitude, longitude);
    std::string address = followed.GetTargetAddress();
    std::string body;
    if (withoutBody) {
        address = LinkLocation(address, parameters);
        // Tested after joining, since the address and the parameters count together; a length of
        // exactly 4095 is still accepted.
        if (address.size() > kLongestPointAddress) {
            QApplication::beep();
            ShowMessage(kMsgLinkAddressTooLong);
            EndModalTool();
            return;
        }
    } else {
        body = parameters;
    }
    FollowLink(address, body, LoadResourceString(kMsgFollowingPointText), kMsgRequestFailed);
}

bool CMapView::FollowLink(
    const std::string& address, const std::string& body, const std::string& statusText, int failureMessage)
{
    // Expects the caller to have begun the modal state and ends it once the transfer is over,
    // whether it succeeded or failed.
    IMapViewFrame* frame = GetMapViewFrame();
    if (!frame)
        return false;
    frame->SetStatusPane0Text(statusText);
    frame->SetBusy(true);
    IMainFrame* main = GetMainFrame();
    // Fetched again because the frame may have gone in the meantime; the earlier pointer must not
    // be used after such a step. The same holds after the transfer below.
    frame = GetMapViewFrame();
    if (!main || !frame)
        return false; // the program is closing
    std::string local;
    bool temporary = false;
    // The body is empty when the parameters already stand in the address.
    const int result = main->FetchToLocalFile(address, local, temporary, Bytes(body), kTransferNoAcceptTypes);
    frame = GetMapViewFrame();
    if (!frame)
        return false;
    // Success clears the status text set above, while failure replaces it with a message that
    // names the address.
    frame->SetStatusPane0Text(
        result == kTransferFailed ? FormatResourceString(failureMessage, {address}) : std::string());
    frame->SetBusy(false);
    EndModalTool();
    return result != kTransferFailed;
}

// ---- links of the selection -----------------------------------------------------------------

std::vector<std::string> CMapView::SelectedLayerNames() const
{
    std::vector<std::string> names;
    CSelectedLayerIterator layers(GetSelection());
    while (const CMapLayer* layer = layers.Next())
        names.push_back(layer->GetSettings().name);
    return names;
}

std::vector<SelectedLinkObject> CMapView::SelectedLinkObjects() const
{
    std::vector<SelectedLinkObject> objects;
    CSelectionIterator selected(GetSelection());
    // An object whose layer cannot be found is left out, so the result can be shorter than the
    // selection. The last value records whether the layer's key column is numeric.
    while (CMapFeature* object = selected.Next())
        if (const CMapLayer* layer = CSelectionSet::LayerOf(*object))
            objects.push_back({layer->GetSettings().name, LinkIdentifier(*object),
                IsNumericKeyType(layer->GetDataLink().keyColumnType)});
    return objects;
}

bool CMapView::CanFollowLink() const
{
    const CMapData* map = GetMapData();
    if (!CanUseMap() || !map || map->LinkDefinitions().empty())
        return false;
    // One definition that applies to at least one layer of the selection is enough to enable the
    // command.
    const std::vector<std::string> layers = SelectedLayerNames();
    return std::any_of(map->LinkDefinitions().begin(), map->LinkDefinitions().end(),
        [&](const std::unique_ptr<CLinkDefinition>& link) { return link->AppliesToAny(layers); });
}

void CMapView::OnFollowLink()
{
    CMapData* map = GetMapData();
    if (!GetMapViewFrame() || !map)
        return;
    CLinkDefinitionChoiceDialog dialog(this);
    // The dialog is given only the definitions found for the selected layers, so chosenIndex
    // counts in that list and not in the map's own.
    map->FindLinkDefinitions(SelectedLayerNames(), dialog.definitions);
    BeginModalTool();
    // Accepting the dialog does not by itself prove a choice, so the index is checked at both ends
    // before it is used.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenIndex < 0
        || dialog.chosenIndex >= static_cast<int>(dialog.definitions.size())) {
        EndModalTool();
        return;
    }
    // A copy: the map's own definitions may go with a reload while the request runs.
    const CLinkDefinition chosen = *dialog.definitions[dialog.chosenIndex];
    if (chosen.GetMode() == CLinkDefinition::kEveryLayer) {
        // The click of the link tool follows it; the view stays busy until then.
        linkDefinition_ = chosen;
        // Makes QueryAtPoint send the parameters of this link as a body, in contrast to the
        // built-in point links, which set the flag to true.
        linkWithoutBody_ = false;
        ArmLinkTool();
        return;
    }
    // The selected objects are read after the dialog has closed and before the transfer starts.
    const std::string parameters = SelectionLinkParametersFor(chosen, SelectedLinkObjects());
    const bool withoutBody = IsMethodWithoutBody(CLinkDefinition::GetMethodText());
    std::string address = chosen.GetTargetAddress();
    std::string body;
    if (withoutBody) {
        if (parameters.size() > kLongestSelectionParameters) {
            ShowMessage(kMsgTooManyForLink);
            EndModalTool();
            return;
        }
        address = LinkLocation(address, parameters);
    } else {
        body = parameters;
    }
    // A definition with pairs is announced as following the selection, one without as following a
    // plain link.
    const int status = chosen.GetPairCount() > 0 ? kMsgFollowingSelectionText : kMsgFollowingLinkText;
    FollowLink(address, body, FormatResourceString(status, {chosen.GetName()}), kMsgSelectionLinkFailed);
}

// ---- place search ---------------------------------------------------------------------------

void CMapView::PreparePlaceSearchQuery()
{
    CPlaceSearchQuery& query = g_lastPlaceSearchQuery;
    const ExtentInUnits extent = GetExtentInUnits();
    query.unitText = LoadResourceString(UnitMessageId(extent.unit, true));
    const double factor = GetUnitsFactor();
    const double visible = GetVisibleWidth() * factor;
    // Zero means there is no earlier extent to reuse, and one wider than the view is cut to what
    // is visible.
    if (query.baseValue == 0 || query.baseValue > visible)
        query.baseValue = visible;
    const MapRect& whole = geometry_.GetExtentRect();
    // The full width of the map in base units times the fraction: a map 2,000,000 wide gives 200.
    // This bound is applied last, so it wins even over a narrower view: with 150 visible the
    // search extent still becomes 200.
    const double minimum = factor * (whole[2] - whole[0]) * kMinimumExtentFraction;
    if (minimum > query.baseValue)
        query.baseValue = minimum;
    // baseValue stays in base units, while value and minimum are the same lengths in the unit
    // shown to the user. They must be recomputed together whenever the base value or the unit
    // changes.
    query.value = ScaleByUnitNameA(query.baseValue, query.unitText, true);
    query.minimum = ScaleByUnitNameA(minimum, query.unitText, true);
}

void CMapView::ShowPlace(const PlaceBox& box)
{
    const double low[2] = {box[0], box[1]};
    const double high[2] = {box[2], box[3]};
    // The order of the corners may change in the conversion, so the lower and upper values are
    // sorted out again below.
    float a[2], b[2];
    MapToSurface(low, a);
    MapToSurface(high, b);
    // Has to come before the new rectangle is set, as it stores the one visible at the moment of
    // the call.
    PushZoomHistory();
    SetVisibleRect(
        FloatRect {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])});
}

void CMapView::OnFindPlace()
{
    CMapData* map = GetMapData();
    const MapHeader* header = Header();
    IMapViewFrame* frame = GetMapViewFrame();
    if (!frame || !map || !header || !surface_)
        return;
    std::vector<CAccessEntry*> entries;
    map->GetAccessEntries(entries);
    // A separate list, because a vector of plain pointers does not convert to one of const
    // pointers. The sheet gets its address, so it is declared before the sheet and destroyed after
    // it.
    const std::vector<const CAccessEntry*> services(entries.begin(), entries.end());
    CPlaceSearchSheet sheet(this);
    auto* named = new CNamedServiceSearchPage;
    sheet.AddPage(named);
    CStandardServiceSearchPage* standard = nullptr;
    if (HasStandardService(services)) {
        standard = new CStandardServiceSearchPage;
        sheet.AddPage(standard);
    }
    sheet.SetServices(&services);
    PreparePlaceSearchQuery();
    // Each page works on its own copy, so what is entered on one does not alter the other or the
    // remembered query.
    named->Query() = g_lastPlaceSearchQuery;
    if (standard) {
        CPlaceSearchQuery& query = standard->Query();
        query = g_lastPlaceSearchQuery;
        // A remembered 200000 exceeds the limit of 160934.4 and falls back to about 6437, but the
        // shown value is not allowed below the minimum. The limit itself is still accepted, and
        // the first page keeps the larger extent.
        if (query.baseValue > kStandardExtentLimit) {
            query.baseValue = kStandardExtent;
            query.value = std::max(ScaleByUnitNameA(kStandardExtent, query.unitText, true), query.minimum);
        }
    }
    BeginModalTool();
    if (sheet.exec() != QDialog::Accepted || !sheet.GetActivePage()) {
        EndModalTool();
        return;
    }
    // Only the active page's query is remembered. The user edits value in the chosen unit, so the
    // base value is derived from it again, the reverse of the step in PreparePlaceSearchQuery.
    g_lastPlaceSearchQuery = sheet.GetActivePage()->Query();
    g_lastPlaceSearchQuery.baseValue
        = ScaleByUnitNameB(g_lastPlaceSearchQuery.value, g_lastPlaceSearchQuery.unitText, true);
    // The dialog ran its own event loop, during which the frame may have gone.
    frame = GetMapViewFrame();
    if (!frame)
        return;
    // Left empty when the profile has no entry, which keeps a missing count distinct from a stored
    // zero.
    std::optional<int> profileCount;
    if (QSettings* profile = frame->Profile(); profile && profile->contains(kPlaceSearchCountKey))
        profileCount = profile->value(kPlaceSearchCountKey).toInt();
    // Starts as a failure, so the projection is handed on only if its constructor reports 0. The
    // target holds just a pointer to this local object, which therefore has to live until
    // FindPlace returns.
    int result = 1;
    const CMapProjection projection(header->settings, result);
    PlaceSearchTarget target;
    target.projection = result == 0 ? &projection : nullptr;
    const MapRect& whole = geometry_.GetExtentRect();
    target.extent = {whole[0], whole[1], whole[2], whole[3]};
    target.baseValue = g_lastPlaceSearchQuery.baseValue;
    target.unitsFactor = GetUnitsFactor();
    // Names are added in the order of the places, so the chosen index is valid for both lists.
    // Cancelling gives no value instead of a default place.
    target.choose = [this](const std::vector<PlaceSearchResult>& places) -> std::optional<std::size_t> {
        CListChoiceDialog choice(this);
        for (const PlaceSearchResult& place : places)
            choice.names.push_back(place.name);
        if (choice.exec() != QDialog::Accepted || choice.chosenIndex < 0)
            return std::nullopt;
        return static_cast<std::size_t>(choice.chosenIndex);
    };
    target.show = [this](const PlaceBox& box) { ShowPlace(box); };
    FindPlace(sheet, profileCount, ProgramVersionText(), target);
    // The search can outlast the frame, so the modal state is ended only if the frame is still
    // there.
    if (GetMapViewFrame())
        EndModalTool();
}

// ---- favourites -----------------------------------------------------------------------------

void CMapView::OnAddFavourite()
{
    if (!GetMapViewFrame() || !surface_)
        return;
    CNameEntryDialog dialog(this);
    dialog.name = document_.GetDocumentTitle();
    if (dialog.exec() != QDialog::Accepted)
        return;
    IMapViewFrame* frame = GetMapViewFrame();
    if (!frame)
        return;
    // Read after the dialog, and kept as a centre and a width without the height: {100, 40, 300,
    // 160} is stored as centre (200, 100) and width 200.
    const MapRect r = geometry_.GetVisibleWorldRect();
    frame->AddFavourite(dialog.name, (r[0] + r[2]) / 2, (r[1] + r[3]) / 2, r[2] - r[0]);
}

// ---- commands -------------------------------------------------------------------------------

bool CMapView::OnRemoteCommand(int id)
{
    // The table is asked before the switch because the point link ids are not listed as cases
    // there.
    if (FindPointLinkCommand(id)) {
        OnLinkCommand(id);
        return true;
    }
    switch (id) {
    case cmd::kFollowLink:
        OnFollowLink();
        return true;
    case cmd::kPlaceSearch:
        OnFindPlace();
        return true;
    case cmd::kAddFavourite:
        OnAddFavourite();
        return true;
    default:
        return false;
    }
}

bool CMapView::OnUpdateRemoteCommand(int id, CCommandUi& ui) const
{
    if (id == cmd::kFollowLink) {
        ui.Enable(CanFollowLink());
        return true;
    }
    if (FindPointLinkCommand(id)) {
        OnUpdateNamedLayerCommand(id, ui);
        return true;
    }
    if (id == cmd::kPlaceSearch || id == cmd::kAddFavourite) {
        ui.Enable(CanUseMap());
        return true;
    }
    return false;
}

void CMapView::OnUpdateNamedLayerCommand(int id, CCommandUi& ui) const
{
    const PointLinkCommand* command = FindPointLinkCommand(id);
    // The test of the pointer must stay first, since the layer's message is read through it; an id
    // outside the table just disables the command.
    ui.Enable(command && CanUseMap() && HasLayerNamed(LoadResourceString(command->layerMessage)));
}

// ---- waiting for a drawing pass -------------------------------------------------------------

void CMapView::StartHoverTimer()
{
    // The state is -1 while no timer is pending and 1 while one runs, so repeated calls do not
    // restart the wait.
    if (hoverTimerState_ != -1)
        return;
    hoverTimer_.start(kHoverTimerMs);
    hoverTimerState_ = 1;
}

void CMapView::StopHoverTimer()
{
    if (hoverTimerState_ != 1)
        return;
    hoverTimer_.stop();
    hoverTimerState_ = -1;
}

void CMapView::OnHoverTimer()
{
    // A timeout delivered after StopHoverTimer finds the state at -1 and is ignored.
    if (!GetMapViewFrame() || hoverTimerState_ != 1)
        return;
    // Cleared before the call so that OnDeferredStop can start the timer again if the map is still
    // busy.
    hoverTimerState_ = -1;
    OnDeferredStop();
}

bool CMapView::OnDeferredStop()
{
    // Drops a pending wait first, so a direct call and the timer do not both carry on the same
    // request. True means there is nothing left to wait for, false that the timer will ask again.
    StopHoverTimer();
    IMapViewFrame* frame = GetMapViewFrame();
    if (!frame)
        return true;
    frame->SetStopRequest(true);
    if (CanUseMap())
        return true;
    // Asked again once the pass had time to see the stop request.
    StartHoverTimer();
    // Lets waiting events run at once instead of only after the caller returns.
    QApplication::processEvents();
    return false;
}
