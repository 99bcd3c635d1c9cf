// The program's main window: the map windows in an MDI area, menus and tool bar from the command
// table, the status bar (status text and progress) and the information bar (what lies under the
// cursor, the selection and the scale). It also offers the services through which every long
// operation talks to the user while it runs on this thread: the busy state, the stop request,
// the cancel test, event pumping and the status, progress and information texts. Every service
// does nothing while the program closes.
#pragma once

#include "app/command_table.h"
#include "app/long_operation_frame.h"
#include "app/navigation/navigator.h"
#include "app/view/map_view_services.h"
#include "mapmodel/services/app_services.h"

#include <QMainWindow>
#include <QPageLayout>
#include <QSettings>
#include <QTimer>

#include <memory>
#include <vector>

class CLocationSource;
class CMapApp;
class INavigationHost;
class CMapChildFrame;
class CProgressStatusBar;
class IKeyState;
class QMdiArea;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow, public IMainFrame, public ILongOperationFrame, public IMapViewFrame {
    Q_OBJECT
public:
    static constexpr int kCloseRetryMs = 500;
    static constexpr int kIdleUpdateMs = 200;

    CMainFrame(CMapApp& app, IKeyState& keys, CLocationSource& files);
    ~CMainFrame() override;

    // Makes the tool bar, the status bar and the information bar, the commands and the menus.
    bool Create();
    // Fills the tool bar with the variant the application's setting names: 1 done, -1 closing.
    int ReloadToolBar();

    // Placement in the profile: position and size, or only the maximised flag.
    void RestorePlacement(const QSettings& profile);
    void StorePlacement(QSettings& profile) const;

    // Long operations.
    void SetBusy(bool busy) override;
    bool IsBusy() const override { return busy_; }
    int IsCancelRequested() override;
    void SetStopRequest(bool stop) override;
    bool GetStopRequest() const { return stopRequest_; }
    void RequestStop();
    void PumpMessages(bool idle) override;

    // Texts: status pane (empty shows the ready text), progress, information panes.
    void SetStatusText(const std::string& text, int pane = 0);
    void SetStatusPane0Text(const std::string& text) override;
    void SetProgress(int value, const std::string& text) override;
    void SetInfoText0(const std::string& text) override;
    void SetInfoText1(const std::string& text);
    void SetInfoText2(const std::string& text);
    void SetInfoText3(const std::string& text);
    void SetInfoText(int pane, const std::string& text) override;
    bool IsActiveMapView(const CMapView& view) const override;
    bool UsesMetricUnits() const override;
    // A map location opens as a map, any other goes to the desktop's program.
    void OpenMapLocation(const std::string& location) override;
    void HandOverLocation(const std::string& location) override;
    void StoreHomeEntry(const std::string& entry) override;
    QPageLayout* PageLayout() override;
    QSettings* Profile() override;
    bool AddFavourite(const std::string& name, double x, double y, double width) override;

    // The map model's fetches and the compressed-file form go to the program's location source.
    int FetchToLocalFile(const std::string& location, std::string& localFile, bool& temporary,
        std::span<const std::uint8_t> body, int transferMode) override;
    int DecompressFile(const std::string& source, const std::string& target, bool showProgress) override;
    int CompressFile(const std::string& source, const std::string& target, bool showProgress) override;

    // Commands.
    CCommandTable& Commands() { return *commands_; }
    CNavigator& Navigation() { return *navigator_; }
    void OnToggleTopmost();
    // The favourites organiser: deleted favourites leave the profile and the menu.
    void OnOrganizeFavourites();
    bool IsTopmost() const { return topmost_; }
    // Shows a hidden bar of that id or hides a visible one; false for an unknown id or while
    // closing.
    bool OnBarCheck(int barId);
    bool IsBarVisible(int barId) const;
    // Asks the enable handlers now instead of at the next idle moment.
    void UpdateCommandStates() override;

    CProgressStatusBar* StatusBar() const { return statusBar_; }
    CProgressStatusBar* InfoBar() const { return infoBar_; }
    QToolBar* ToolBar() const { return toolBar_; }
    QMdiArea* MdiArea() const { return mdiArea_; }
    // The map window the commands go to (the MDI area's current one), or none.
    CMapChildFrame* ActiveMapFrame() const;
    std::vector<CMapChildFrame*> MapFrames() const;
    // Adds a map window to the MDI area and shows it: maximised when the active map window is,
    // or, when there is none, when the option says so.
    void AddMapFrame(CMapChildFrame* frame, bool maximizeOption);
    QMenu* Menu(int index) const;
    bool IsMaximizedFlag() const { return maximized_; }
    // A close request goes straight to the final close (the session ends).
    void SetCloseAtOnce(bool atOnce) { closeAtOnce_ = atOnce; }
    bool IsCloseRetryPending() const { return closeRetry_.isActive(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool Closing() const;
    void CreateCommands();
    void CreateMenus();
    void CreateBars();
    void FillHistoryEntries(QMenu& menu);
    void ScheduleCloseRetry();
    void OnIdle();
    QWidget* BarOf(int barId) const;
    void SetInfoPane(int pane, const std::string& text);
    void OnFileOpen();
    // The page setup dialog over the page kept for printing.
    void OnFilePrintSetup();
    CMapApp& app_;
    CLocationSource& files_;
    std::unique_ptr<QPageLayout> pageLayout_;
    IKeyState& keys_;
    // The Escape presses the cancel test has seen.
    unsigned escapePressesSeen_ = 0;
    std::unique_ptr<CCommandTable> commands_;
    std::unique_ptr<INavigationHost> navigationHost_;
    std::unique_ptr<CNavigator> navigator_;
    QMdiArea* mdiArea_ = nullptr;
    CProgressStatusBar* statusBar_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolBar* infoBarHolder_ = nullptr;
    CProgressStatusBar* infoBar_ = nullptr;
    std::vector<QMenu*> menus_;
    std::vector<QAction*> historyActions_;
    bool stopRequest_ = true;
    bool busy_ = false;
    bool topmost_ = false;
    bool closeAtOnce_ = false;
    bool maximized_ = false;
    QTimer closeRetry_;
    QTimer idleUpdate_;
    qint64 lastIdleUpdate_ = 0;
};
