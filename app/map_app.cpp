/*
 * Runs the application's life from start-up to exit and routes locations to map windows or the
 * desktop. Start-up builds the parts in the order in which they need each other, profile first,
 * and records in flags what was opened, so that exit can undo a start that stopped halfway.
 * OpenDocumentFile sends a non-map to the shell; for a map it looks for a window showing it, then
 * reuses the active window or makes a new one. Options live in fields and in the profile, and
 * ApplyOptions keeps the two in step. GetMainFrame doubles as the test for whether the program is
 * closing.
 */
#include "app/map_app.h"

#include "app/app_document_progress.h"
#include "app/app_libraries.h"
#include "app/app_profile.h"
#include "app/app_transfer_host.h"
#include "app/command_ids.h"
#include "app/document_opener.h"
#include "app/escape_key_state.h"
#include "app/history_list.h"
#include "app/location_source.h"
#include "app/main_frame.h"
#include "app/map_child_frame.h"
#include "app/map_document.h"
#include "app/map_location.h"
#include "app/map_properties_command.h"
#include "app/view/coordinate_display.h"
#include "app/view/map_view.h"
#include "app/view/style_sample_text_device.h"
#include "app/wait_cursor.h"
#include "coordsys/dictionary_file.h"
#include "datasource/catalog/data_source_session.h"
#include "datasource/map_model_data_services.h"
#include "datasource/protocol/request_text.h"
#include "datasource/user_value_formats.h"
#include "mapmodel/services/map_services.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "platform/net/internet_session.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/remembered_text_dialog.h"
#include "ui/layerprops/data_link_page.h"
#include "ui/settings_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>

#include <climits>

#ifndef MAPDESK_VERSION
#error "MAPDESK_VERSION names the program's version"
#endif

namespace {

// Set by the constructor and cleared by the destructor of the same object; an object built later
// takes the place over.
CMapApp* g_instance = nullptr;

// The map model's remote layers reach the data-source code through this: request texts
// scrambled, error replies shown, legend texts in the user's conventions.
class CAppDataServices : public CMapModelDataServices {
public:
    std::string FormatClassItemLabel(
        const std::string& low, const std::string& high, int kind, int valueType, bool isDefault) override
    {
        // The leading :: is needed: without it the name finds this member first, and the call
        // would recurse without end.
        return ::FormatClassItemLabel(low, high, kind, valueType, isDefault);
    }
};

// The result is absolute and has no trailing separator; cleanPath folds the "..", so a program in
// /usr/bin gets /usr/share/mapdesk.
std::string DefaultDataDirectory()
{
    QString bin = QCoreApplication::applicationDirPath();
    return QDir::cleanPath(bin + "/../share/mapdesk").toStdString();
}

// False for a folder as well as for a missing or unreadable file.
bool IsReadableFile(const std::string& path)
{
    QFileInfo info(QString::fromStdString(path));
    return info.isFile() && info.isReadable();
}

} // namespace

// What is made here needs no profile and is not torn down by ExitInstance, so it stays usable
// until the object itself goes.
CMapApp::CMapApp()
    : documentProgress_(std::make_unique<CAppDocumentProgress>(*this))
    , mapPropertiesCommand_(std::make_unique<CMapPropertiesSheetCommand>())
    , settingsDialogs_(std::make_unique<CSettingsDialogs>())
{
    g_instance = this;
    settingsDialogs_->SetStyleSampleDevices([] { return std::make_unique<CStyleSampleTextDevice>(); });
}

// Covers an owner that never called ExitInstance, also after a failed start, because started_ is
// set before the first step of InitInstance.
CMapApp::~CMapApp()
{
    if (started_)
        ExitInstance();
    // A newer application object may have registered itself meanwhile, and its entry must stay.
    if (g_instance == this)
        g_instance = nullptr;
}

CMapApp* CMapApp::Instance()
{
    return g_instance;
}

// Returns false so that a start-up step can show its message and give up in one return statement.
bool CMapApp::Fail(int messageId)
{
    ShowMessage(messageId, MessageButtons::kOk, MessageIcon::kStop);
    return false;
}

// Each part supplied in the options is used through a plain pointer and stays the caller's, so it
// must outlive this object; where none is given, an own one is made and held in the matching
// own... field. A false return leaves the finished steps standing for ExitInstance to undo.
bool CMapApp::InitInstance(const AppStartOptions& options)
{
    // Set before anything can fail, since ExitInstance does nothing without it.
    started_ = true;
    closing_ = false;
    if (options.profile) {
        profile_ = options.profile;
    } else {
        ownProfile_ = profile::OpenUserProfile();
        profile_ = ownProfile_.get();
    }
    profile::MakePrivate(*profile_);
    std::string version;
    // Only the check matters here, the text is dropped: a version such as 4.2.1 passes, while 4.2
    // has no second point and ends the start.
    if (!GetVersionMajorMinor(version, true))
        return Fail(kMsgVersionMissing);

    history_ = std::make_unique<CHistoryList>(*profile_);
    history_->LoadFromProfile();
    // The registry must exist before the location source, which is built on it, and before
    // InstallServices, which hands its address to the map model.
    tempFiles_ = std::make_unique<CTempFileRegistry>(
        options.tempFiles ? *options.tempFiles : CTempFileRegistry::DefaultLocations(*profile_));
    // An unusable folder is reported but does not stop the start, unlike the library failures
    // below.
    if (!tempFiles_->HasUsableFolder())
        ShowMessage(kMsgTempFolderUnusable, {tempFiles_->Locations().folder.string()});
    files_ = std::make_unique<CLocationSource>(*documentProgress_, *tempFiles_);
    InstallServices();

    if (options.opener) {
        opener_ = options.opener;
    } else {
        ownOpener_ = std::make_unique<CShellDocumentOpener>();
        opener_ = ownOpener_.get();
    }
    if (options.libraries) {
        libraries_ = options.libraries;
    } else {
        ownLibraries_ = std::make_unique<CAppLibraries>();
        libraries_ = ownLibraries_.get();
    }
    // The outcome is kept in a field because ExitInstance closes the session only if it was really
    // opened; the graphics library below follows the same pattern.
    internetOpen_ = libraries_->OpenInternetSession(QCoreApplication::applicationName().toStdString());
    if (!internetOpen_)
        return Fail(kMsgInternetSession);
    graphicsStarted_ = libraries_->StartGraphicsLibrary() != 0;
    if (!graphicsStarted_)
        return Fail(kMsgGraphicsLibrary);
    // The bounds span the whole of int, so odd stored numbers are accepted; anything but 0 counts
    // as metric.
    metricUnits_ = profile::ReadInt(*profile_, profile::kMetricUnits, 0, INT_MIN, INT_MAX);
    toolbarVariant_ = profile::ReadInt(*profile_, profile::kToolbarVariant, 1, INT_MIN, INT_MAX);
    settingsDialogs_->SetMetricUnits(metricUnits_ != 0);

    IKeyState* keys = options.keyState;
    if (!keys) {
        ownKeyState_ = std::make_unique<CEscapeKeyTracker>();
        keys = ownKeyState_.get();
    }
    mainFrame_ = std::make_unique<CMainFrame>(*this, *keys, *files_);
    // The second test catches closing_ being set while the window was created; the start then ends
    // without a message from here.
    if (!mainFrame_->Create() || !GetMainFrame())
        return false;
    // Placement and settings are read before the window is shown, so that it first appears where
    // and as the user left it.
    mainFrame_->RestorePlacement(*profile_);
    ReadSettings();
    if (options.showWindow) {
        if (profile::ReadFlag(*profile_, profile::kMainWindowMaximized, 0))
            mainFrame_->showMaximized();
        else
            mainFrame_->show();
    }
    ReadHomeEntry();
    // The coordinate systems come first: opening a map projects its centre.
    dataDirectory_ = options.dataDirectory.empty() ? DefaultDataDirectory() : options.dataDirectory;
    StartCoordinateSystems();
    // Under automation neither the command-line location nor the home map is opened.
    if (!options.automation)
        OpenStartLocation(options);
    return true;
}

// Works on a copy of the current service table, so entries not set here keep their values. The
// transfer host and data source session that were installed before are remembered, for
// RemoveServices to put back. Needs tempFiles_ to exist.
void CMapApp::InstallServices()
{
    MapModelServices services = GetMapModelServices();
    services.app = this;
    services.tempFiles = tempFiles_.get();
    dataServices_ = std::make_unique<CAppDataServices>();
    services.dataSource = dataServices_.get();
    SetMapModelServices(services);
    transferHost_ = std::make_unique<CAppTransferHost>(*this);
    previousTransferHost_ = InstallTransferHost(transferHost_.get());
    dataSources_ = std::make_unique<CDataSourceSession>();
    previousDataSources_ = InstallDataSourceSession(dataSources_.get());
}

// ExitInstance calls this directly and again through RemoveServices; the second call finds
// dataSources_ empty and does nothing. The earlier session returns only if ours is still the
// installed one, so a session installed later is left alone.
void CMapApp::RemoveDataSources()
{
    if (dataSources_ && GetDataSourceSession() == dataSources_.get())
        InstallDataSourceSession(previousDataSources_);
    dataSources_.reset();
}

// Takes out only what still belongs to this object: if another application has registered itself
// in the table, its entries stay. It also copes with a start that failed before InstallServices,
// when there is no host or session to remove.
void CMapApp::RemoveServices()
{
    MapModelServices services = GetMapModelServices();
    if (services.app == this) {
        services.app = nullptr;
        services.tempFiles = nullptr;
        if (services.dataSource == dataServices_.get())
            services.dataSource = nullptr;
        SetMapModelServices(services);
    }
    if (transferHost_ && GetTransferHost() == transferHost_.get())
        InstallTransferHost(previousTransferHost_);
    transferHost_.reset();
    RemoveDataSources();
}

// Besides filling the fields, passes the settings on to the coordinate display and the data link
// page, which hold their own copies; ApplyOptions has to update those too.
void CMapApp::ReadSettings()
{
    oneWindowPerMap_ = profile::ReadFlag(*profile_, profile::kOneWindowPerMap, 0) != 0;
    maximizeMapWindows_ = profile::ReadFlag(*profile_, profile::kMaximizeMapWindows, 1) != 0;
    coordinate_display::Load(*profile_);
    CDataLinkPage::SetDefaultServerLocation(DefaultServerLocation());
}

std::string CMapApp::DefaultServerLocation() const
{
    return profile::ReadText(*profile_, profile::kDataServerLocation, LoadResourceString(kMsgBuiltInServer));
}

void CMapApp::ReadHomeEntry()
{
    SetHomeEntry(profile::ReadText(*profile_, profile::kHomeEntry));
}

// Changes the fields only; StoreHomeEntry also writes the profile. The request keeps its
// separator, so joining the two fields gives the entry again, as OnOptions does for its dialog.
void CMapApp::SetHomeEntry(const std::string& entry)
{
    LocationAndRequest home = SplitViewRequest(entry);
    homeLocation_ = home.location;
    homeViewRequest_ = home.request;
}

void CMapApp::StoreHomeEntry(const std::string& entry)
{
    SetHomeEntry(entry);
    profile::WriteText(*profile_, profile::kHomeEntry, entry);
}

// A location from the command line wins over the home map, and the home view request is then not
// used. An empty one counts as none.
void CMapApp::OpenStartLocation(const AppStartOptions& options)
{
    if (options.location && !options.location->empty()) {
        OpenDocumentFile(*options.location);
    } else if (!homeLocation_.empty()) {
        OpenDocumentFile(homeLocation_, homeViewRequest_);
    }
}

void CMapApp::StartCoordinateSystems()
{
    std::string dictionary = dataDirectory_ + "/" + kCoordinateSystemDictionaryName;
    // A missing dictionary brings a warning only; the libraries are still given the folder and the
    // program goes on.
    if (!IsReadableFile(dictionary))
        ShowMessage(kMsgDataFolderMissing, {dataDirectory_});
    libraries_->SetDictionaryDirectory(dataDirectory_);
    libraries_->LoadErrorFormats();
    libraries_->LoadUnitNames();
    // Tells ExitInstance that there are error formats to free.
    coordinateSystemsStarted_ = true;
}

// Tears down roughly in reverse of the start. The main window goes first, because it and its maps
// use the location source, history and temporary files released after it. A second call returns at
// once, since started_ is already false.
int CMapApp::ExitInstance()
{
    if (!started_)
        return 0;
    started_ = false;
    // Must precede the window's destruction: from here GetMainFrame gives null, so code that runs
    // while the window is torn down does not reach into it.
    closing_ = true;
    mainFrame_.reset();
    files_.reset();
    if (internetOpen_)
        libraries_->CloseInternetSession();
    internetOpen_ = false;
    if (graphicsStarted_)
        libraries_->StopGraphicsLibrary();
    graphicsStarted_ = false;
    history_.reset();
    tempFiles_.reset();
    RemoveDataSources();
    if (coordinateSystemsStarted_)
        libraries_->FreeErrorFormats();
    coordinateSystemsStarted_ = false;
    RemoveServices();
    // Comes last, so that values stored during the teardown are written out too.
    if (profile_)
        profile_->sync();
    return 0;
}

CMainFrame* CMapApp::GetMainFrame()
{
    return closing_ ? nullptr : mainFrame_.get();
}

// Two names give the version and one the product; for any other name the result is false and text
// is left as it was.
bool CMapApp::GetVersionString(const std::string& valueName, std::string& text)
{
    if (valueName == kVersionValueName || valueName == "FileVersion") {
        text = MAPDESK_VERSION;
        return true;
    }
    if (valueName == "ProductName") {
        text = "MapDesk";
        return true;
    }
    return false;
}

// With cut, everything from the second point on is dropped: in 4.2.1 the points are at 1 and 3, so
// resizing to 3 leaves 4.2. Without cut the form is not checked. When a point is missing, text
// still holds the full version although the result is false.
bool CMapApp::GetVersionMajorMinor(std::string& text, bool cut)
{
    if (!GetVersionString(std::string(kVersionValueName), text))
        return false;
    if (!cut)
        return true;
    std::size_t first = text.find('.');
    std::size_t second = first == std::string::npos ? first : text.find('.', first + 1);
    if (second == std::string::npos)
        return false;
    text.resize(second);
    return true;
}

bool CMapApp::GetModuleDirectory(std::string& directory)
{
    QString path = QCoreApplication::applicationDirPath();
    if (path.isEmpty())
        return false;
    directory = path.toStdString() + "/";
    return true;
}

// The document gets plain pointers and references to parts owned here, so it needs a completed
// start-up and must be gone before ExitInstance releases them.
std::unique_ptr<CMapDocument> CMapApp::NewDocument()
{
    auto document = std::make_unique<CMapDocument>(*files_, *documentProgress_);
    document->SetHistory(history_.get());
    document->SetPropertiesCommand(mapPropertiesCommand_.get());
    return document;
}

MapWindowServices CMapApp::MapWindowServicesFor(CMainFrame& frame)
{
    MapWindowServices services;
    services.profile = profile_;
    services.layerSheets = settingsDialogs_.get();
    services.commands = &frame.Commands();
    services.navigator = &frame.Navigation();
    // Asks for the frame at each call instead of capturing it, so a map window gets null once
    // closing has begun.
    services.longOperations = [this]() -> ILongOperationFrame* { return GetMainFrame(); };
    services.openMap = [this](const std::string& location) { OpenDocumentFile(location); };
    return services;
}

// Returns the document that now shows the map. Null covers several cases: closing, an empty
// location, a failed or cancelled open, and also a non-map that was handed to the shell
// successfully.
CMapDocument* CMapApp::OpenDocumentFile(const std::string& given, const std::string& viewRequest)
{
    CMainFrame* frame = GetMainFrame();
    if (!frame || given.empty())
        return nullptr;
    // A user name and password in the location log in to its server and go no further.
    const std::string location = TakeLocationCredentials(given);
    if (!IsMapLocation(location)) {
        OpenWithShell(location);
        return nullptr;
    }
    MapLocationParts parts = SplitMapLocation(location);
    // The caller's request is only a fallback for a location that carries none.
    if (parts.viewRequest.empty())
        parts.viewRequest = viewRequest;
    // Tried before the window option is looked at, so a map already open is brought forward rather
    // than read again.
    if (CMapDocument* open = ActivateOpenDocument(parts))
        return open;
    CMapChildFrame* active = frame->ActiveMapFrame();
    if (!oneWindowPerMap_ && active)
        return ReuseMapWindow(*active, parts);
    return OpenInNewMapWindow(parts);
}

// Compares the location text exactly, so the same map written another way counts as a different
// one. The view request plays no part in the match.
CMapDocument* CMapApp::ActivateOpenDocument(const MapLocationParts& parts)
{
    for (CMapChildFrame* window : mainFrame_->MapFrames()) {
        CMapDocument& document = window->Document();
        if (document.GetLocation() != parts.mapLocation)
            continue;
        mainFrame_->MdiArea()->setActiveSubWindow(window);
        mainFrame_->activateWindow();
        AddToHistory(parts.mapLocation, document.GetTitle());
        // Without a request the window keeps the view the user left it in.
        if (!parts.viewRequest.empty()) {
            window->View().SetViewRequest(parts.viewRequest);
            document.UpdateAllViews(nullptr, UpdateHint::kRefreshWithoutMoving);
        }
        return &document;
    }
    return nullptr;
}

// The active window's map gives way to the new one once that has been read; its changes are
// asked about first. An open that fails or is stopped keeps the window and the map it shows.
CMapDocument* CMapApp::ReuseMapWindow(CMapChildFrame& window, const MapLocationParts& parts)
{
    CMapDocument& document = window.Document();
    // Asked before reading starts, because a successful read replaces the map; false means the
    // user cancelled.
    if (!document.SaveModified())
        return nullptr;
    CWaitCursor wait;
    if (!document.OnOpenDocument(parts.DocumentLocation()))
        return nullptr;
    // Set even when empty, unlike in ActivateOpenDocument, because the window now shows another
    // map; it has to be in place before the views rebuild.
    window.View().SetViewRequest(parts.viewRequest);
    document.UpdateAllViews(nullptr, UpdateHint::kRebuildFromHeader);
    AddToHistory(parts.mapLocation, document.GetTitle());
    return &document;
}

// The window stays in a unique_ptr until the map has been read, so a failed open deletes window
// and document together and nothing appears on screen.
CMapDocument* CMapApp::OpenInNewMapWindow(const MapLocationParts& parts)
{
    auto window = std::make_unique<CMapChildFrame>(NewDocument(), MapWindowServicesFor(*mainFrame_));
    CMapDocument& document = window->Document();
    {
        CWaitCursor wait;
        // Reading can take long enough for closing to begin, so the main window is asked for again
        // before the new one is added to it.
        if (!document.OnOpenDocument(parts.DocumentLocation()) || !GetMainFrame())
            return nullptr;
    }
    // Ownership leaves this function here; document stays valid because the window keeps it.
    CMapChildFrame* shown = window.release();
    mainFrame_->AddMapFrame(shown, maximizeMapWindows_);
    // The request must be known before the initial update, which sets up the view for the first
    // time.
    shown->View().SetViewRequest(parts.viewRequest);
    shown->View().OnInitialUpdate();
    AddToHistory(parts.mapLocation, document.GetTitle());
    return &document;
}

void CMapApp::OpenWithShell(const std::string& location)
{
    CMainFrame* frame = GetMainFrame();
    frame->SetStatusText(FormatResourceString(kMsgOpeningWithShell, {location}));
    frame->SetBusy(true);
    int result = opener_->OpenDocumentWithAssociatedProgram(location, false);
    // A result of 1 leaves the failure text in the status bar; any other result clears it.
    frame->SetStatusText(result == 1 ? FormatResourceString(kMsgShellFailed, {location}) : std::string());
    frame->SetBusy(false);
}

void CMapApp::AddToHistory(const std::string& location, const std::string& name)
{
    if (history_)
        history_->Add(location, name, 1);
}

bool CMapApp::CanCloseActiveMapWindow()
{
    CMapChildFrame* active = mainFrame_ ? mainFrame_->ActiveMapFrame() : nullptr;
    return !active || active->Document().CanCloseFrame(false);
}

// Stops at the first map whose prompt is cancelled; maps handled before that stay saved.
bool CMapApp::SaveAllModified()
{
    if (!mainFrame_)
        return true;
    for (CMapChildFrame* window : mainFrame_->MapFrames())
        if (!window->Document().SaveModified())
            return false;
    return true;
}

// Asks nothing, so SaveAllModified has to come first if changes are to be kept.
void CMapApp::CloseAllDocuments()
{
    if (!mainFrame_)
        return;
    for (CMapChildFrame* window : mainFrame_->MapFrames())
        window->CloseWithoutPrompt();
}

void CMapApp::OnAppAbout()
{
    if (!GetMainFrame())
        return;
    std::string version;
    GetVersionMajorMinor(version, false);
    RunAboutDialog(GetMainFrame(), version);
}

void CMapApp::OnOpenByName()
{
    CRememberedTextDialog dialog(GetMainFrame());
    // The dialog leaves its text in g_openByNameText. An empty text opens nothing, as
    // OpenDocumentFile refuses it.
    if (dialog.exec() == QDialog::Accepted)
        OpenDocumentFile(g_openByNameText);
}

// False only when there is no history; an id beyond the list is still reported as handled.
bool CMapApp::OnOpenHistoryEntry(int commandId)
{
    if (!history_)
        return false;
    std::vector<std::string> keys;
    // Works on a copy of the entries, because opening one adds to the history while its key is
    // still in use.
    history_->AppendAllEntries(keys);
    std::size_t index = static_cast<std::size_t>(commandId - cmd::kFirstHistoryEntry);
    // The id is compared as well as the index, since an id below the first would turn into a huge
    // unsigned index.
    if (commandId >= cmd::kFirstHistoryEntry && index < keys.size())
        OpenDocumentFile(keys[index]);
    return true;
}

void CMapApp::OnOptions()
{
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    COptionsDialog dialog(frame);
    dialog.values.oneWindowPerMap = oneWindowPerMap_ ? 1 : 0;
    // Joined again so that the user edits the entry as one text.
    dialog.values.homeEntry = homeLocation_ + homeViewRequest_;
    // Any stored value but 0 means metric, and the list shows it so.
    dialog.values.unitIndex = metricUnits_ != 0 ? 1 : 0;
    dialog.values.maximiseWindows = maximizeMapWindows_ ? 1 : 0;
    dialog.values.toolbarVariant = toolbarVariant_ != 0 ? 1 : 0;
    dialog.values.coordinateDisplay = profile::ReadFlag(*profile_, profile::kCoordinateDisplay, 0);
    dialog.values.defaultServer = DefaultServerLocation();
    if (history_)
        history_->AppendAllEntries(dialog.historyEntries);
    // Taken after the values were reduced to 0 or 1, so only the user's own changes count. A
    // stored toolbar variant of 5 shows as 1; left alone it equals the baseline, and 5 stays in
    // the profile.
    const OptionsValues given = dialog.values;
    // The dialog runs its own event loop, so the program may have begun to close before it
    // returns.
    if (dialog.exec() != QDialog::Accepted || !GetMainFrame())
        return;
    ApplyOptions(given, dialog.values);
}

// Each value that the user changed reaches the running program and the profile.
void CMapApp::ApplyOptions(const OptionsValues& given, const OptionsValues& chosen)
{
    if (chosen.oneWindowPerMap != given.oneWindowPerMap) {
        oneWindowPerMap_ = chosen.oneWindowPerMap != 0;
        profile::WriteInt(*profile_, profile::kOneWindowPerMap, oneWindowPerMap_ ? 1 : 0);
    }
    if (chosen.maximiseWindows != given.maximiseWindows) {
        maximizeMapWindows_ = chosen.maximiseWindows != 0;
        profile::WriteInt(*profile_, profile::kMaximizeMapWindows, maximizeMapWindows_ ? 1 : 0);
    }
    if (chosen.homeEntry != given.homeEntry)
        StoreHomeEntry(chosen.homeEntry);
    // A negative index means that no unit is selected and changes nothing.
    if (chosen.unitIndex != given.unitIndex && chosen.unitIndex >= 0) {
        metricUnits_ = chosen.unitIndex;
        profile::WriteInt(*profile_, profile::kMetricUnits, metricUnits_);
        settingsDialogs_->SetMetricUnits(metricUnits_ != 0);
        CMainFrame* frame = GetMainFrame();
        if (!frame)
            return;
        if (CMapChildFrame* active = frame->ActiveMapFrame())
            active->Document().UpdateAllViews(nullptr, UpdateHint::kRefreshWithoutMoving);
        // Redrawing may let closing begin, and the toolbar step below uses the main window
        // directly.
        if (!GetMainFrame())
            return;
    }
    if (chosen.toolbarVariant != given.toolbarVariant) {
        toolbarVariant_ = chosen.toolbarVariant;
        profile::WriteInt(*profile_, profile::kToolbarVariant, toolbarVariant_);
        mainFrame_->ReloadToolBar();
    }
    if (chosen.coordinateDisplay != given.coordinateDisplay) {
        // The profile gets the value for the next start, and Replace switches the running display.
        profile::WriteInt(*profile_, profile::kCoordinateDisplay, chosen.coordinateDisplay != 0 ? 1 : 0);
        coordinate_display::Replace(chosen.coordinateDisplay != 0);
    }
    if (chosen.defaultServer != given.defaultServer) {
        profile::WriteText(*profile_, profile::kDataServerLocation, chosen.defaultServer);
        CDataLinkPage::SetDefaultServerLocation(chosen.defaultServer);
    }
    // One sync after all the writes puts them on disk now instead of leaving that to exit.
    profile_->sync();
}
