// The program's one application object: it starts the program (profile, owned objects,
// libraries, the main window) and ends it, it is the one place through which every location is
// opened, and it gives every other part its access to the main window, which is none once the
// program has begun to close. main() owns it; QApplication exists before it and after it.
#pragma once

#include "app/main_frame.h"
#include "app/temp_file_registry.h"
#include "mapmodel/services/app_services.h"

#include <QSettings>

#include <memory>
#include <optional>
#include <string>

class CDataSourceSession;
class CHistoryList;
class CLocationSource;
class IDocumentProgress;
class CMapChildFrame;
struct MapLocationParts;
struct MapWindowServices;
class CMapDocument;
class IAppLibraries;
class IDataSourceServices;
class IDocumentOpener;
class IKeyState;
class IMapPropertiesCommand;
class CSettingsDialogs;
struct OptionsValues;
class ITransferHost;

// How the program was started, and what tests put in place of the user's own folders and the
// real libraries.
struct AppStartOptions {
    std::optional<std::string> location; // from the command line
    bool automation = false; // started by another program: open nothing
    QSettings* profile = nullptr; // none: the user's profile
    std::optional<TempFileLocations> tempFiles; // none: the user's cache and data folders
    IAppLibraries* libraries = nullptr; // none: the real ones
    IKeyState* keyState = nullptr; // none: the Escape key as the program sees it
    IDocumentOpener* opener = nullptr; // none: the desktop's, through the safe opener
    std::string dataDirectory; // none: share/mapdesk beside the program's bin/
    bool showWindow = true;
};

class CMapApp : public IMapApp {
public:
    CMapApp();
    ~CMapApp() override;
    CMapApp(const CMapApp&) = delete;
    CMapApp& operator=(const CMapApp&) = delete;

    // The application object of this run, or none.
    static CMapApp* Instance();

    // Start-up; false ends the program (a message has said why where there is one to say).
    bool InitInstance(const AppStartOptions& options);
    // Exit; safe after a start-up that failed at any step.
    int ExitInstance();

    // None while the program closes.
    CMainFrame* GetMainFrame() override;
    bool GetVersionString(const std::string& valueName, std::string& text) override;
    // The version text; with cut, only major and minor number. False without two points.
    bool GetVersionMajorMinor(std::string& text, bool cut);
    // The program file's folder with a trailing separator.
    bool GetModuleDirectory(std::string& directory);
    // The program's data folder (dictionaries, sample map) without a trailing separator.
    const std::string& DataDirectory() const { return dataDirectory_; }

    // A map document with what it needs of the program: its files come from the location source,
    // its long operations show in the main window, its Save As joins the history, and the map
    // properties command is the application's.
    std::unique_ptr<CMapDocument> NewDocument();
    // Opens a location: a map into a map window, anything else through the desktop's opener.
    // The view request (from the separator on) goes to the map window that shows the map; one
    // in the location takes its place.
    CMapDocument* OpenDocumentFile(const std::string& location, const std::string& viewRequest = {});
    void AddToHistory(const std::string& location, const std::string& name);
    void GetHomeLocation(std::string& location) const { location = homeLocation_; }
    const std::string& HomeViewRequest() const { return homeViewRequest_; }
    // A position text (location, separator, view request) becomes the home, also in the profile.
    void StoreHomeEntry(const std::string& entry);

    // What the main window's close asks of the open maps: whether the active map window may
    // close now, whether every modified map was saved or its changes dropped (false: the user
    // cancelled), and closing them all.
    bool CanCloseActiveMapWindow();
    bool SaveAllModified();
    void CloseAllDocuments();

    // Application commands.
    void OnAppAbout();
    // Opens the location typed into the open-by-name dialog.
    void OnOpenByName();
    // The options dialog; what the user changed is applied and kept in the profile.
    void OnOptions();
    bool OnOpenHistoryEntry(int commandId);

    bool IsClosing() const { return closing_; }
    void SetClosing(bool closing) { closing_ = closing; }
    int MetricUnits() const { return metricUnits_; }
    // The layer property sheet and the style dialogs, in the units of the option.
    CSettingsDialogs& SettingsDialogs() { return *settingsDialogs_; }
    int ToolbarVariant() const { return toolbarVariant_; }
    bool OneWindowPerMap() const { return oneWindowPerMap_; }
    bool MaximizeMapWindows() const { return maximizeMapWindows_; }

    QSettings& Profile() { return *profile_; }
    CHistoryList* History() const { return history_.get(); }
    CTempFileRegistry* TempFiles() const { return tempFiles_.get(); }
    // Where the map windows' files come from; none before start-up and after exit.
    CLocationSource* Files() const { return files_.get(); }
    IDocumentProgress& DocumentProgress() { return *documentProgress_; }
    IDocumentOpener& Opener() { return *opener_; }
    // The accounts and the catalogue of the data servers used in this run; none before
    // start-up and after exit.
    CDataSourceSession* DataSources() const { return dataSources_.get(); }
    // The map properties command of every map that has none of its own (the properties sheet).
    IMapPropertiesCommand* MapPropertiesCommand() const { return mapPropertiesCommand_.get(); }

private:
    bool Fail(int messageId);
    void ReadSettings();
    void ReadHomeEntry();
    // The home location and its view request from the entry's two parts.
    void SetHomeEntry(const std::string& entry);
    // The profile's default data server, the built-in one when it names none.
    std::string DefaultServerLocation() const;
    void ApplyOptions(const OptionsValues& given, const OptionsValues& chosen);
    void StartCoordinateSystems();
    void OpenStartLocation(const AppStartOptions& options);
    void OpenWithShell(const std::string& location);
    // The steps of opening a map: a window that shows it already, the active window reused, or
    // a new window.
    CMapDocument* ActivateOpenDocument(const MapLocationParts& parts);
    CMapDocument* ReuseMapWindow(CMapChildFrame& window, const MapLocationParts& parts);
    CMapDocument* OpenInNewMapWindow(const MapLocationParts& parts);
    MapWindowServices MapWindowServicesFor(CMainFrame& frame);
    void InstallServices();
    void RemoveServices();
    void RemoveDataSources();

    bool started_ = false;
    bool closing_ = false;
    std::unique_ptr<QSettings> ownProfile_;
    QSettings* profile_ = nullptr;
    std::unique_ptr<CHistoryList> history_;
    std::unique_ptr<CTempFileRegistry> tempFiles_;
    std::unique_ptr<IDocumentProgress> documentProgress_;
    std::unique_ptr<CLocationSource> files_;
    std::unique_ptr<IAppLibraries> ownLibraries_;
    IAppLibraries* libraries_ = nullptr;
    std::unique_ptr<IKeyState> ownKeyState_;
    std::unique_ptr<IDocumentOpener> ownOpener_;
    IDocumentOpener* opener_ = nullptr;
    std::unique_ptr<IMapPropertiesCommand> mapPropertiesCommand_;
    std::unique_ptr<ITransferHost> transferHost_;
    std::unique_ptr<CSettingsDialogs> settingsDialogs_;
    ITransferHost* previousTransferHost_ = nullptr;
    std::unique_ptr<CDataSourceSession> dataSources_;
    CDataSourceSession* previousDataSources_ = nullptr;
    std::unique_ptr<IDataSourceServices> dataServices_;
    std::unique_ptr<CMainFrame> mainFrame_;
    bool internetOpen_ = false;
    bool graphicsStarted_ = false;
    bool coordinateSystemsStarted_ = false;
    std::string dataDirectory_;
    std::string homeLocation_;
    std::string homeViewRequest_;
    bool oneWindowPerMap_ = false;
    bool maximizeMapWindows_ = true;
    int metricUnits_ = 0;
    int toolbarVariant_ = 1;
};
