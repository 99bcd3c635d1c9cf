/*
 * Builds and runs the main window, answers the navigator through a small host object, and keeps
 * events flowing while a long operation holds the thread. Create has to succeed before the bars,
 * menus and commands are used; it makes the commands first because the bars and menus show their
 * actions. SetBusy opens and closes an operation, IsCancelRequested is its poll, and the status
 * and progress calls pump events, so user commands and even a close request can run inside them.
 * The application's closing flag is the shared state that stops this: many entry points test it
 * first, and closeEvent sets it, clears it for the save prompts and sets it again.
 */
#include "app/main_frame.h"

#include "app/app_profile.h"
#include "app/command_ids.h"
#include "app/command_layout.h"
#include "app/document_opener.h"
#include "app/escape_key_state.h"
#include "app/history_list.h"
#include "app/layers/dropped_files.h"
#include "app/layers/layer_list_view.h"
#include "app/location_source.h"
#include "app/map_app.h"
#include "app/map_child_frame.h"
#include "app/map_document.h"
#include "app/navigation/favourite_organizer.h"
#include "app/navigation/navigation_host.h"
#include "app/page_setup_dialog.h"
#include "app/progress_status_bar.h"
#include "app/view/map_view.h"
#include "mapmodel/map_data.h"
#include "mapmodel/services/transfer_types.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QIcon>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

#include <array>

namespace {

// Both the default placement and the one read from the profile use this lower limit, so the two
// cannot disagree on the smallest window.
constexpr int kMinimumWindowSize = 100;
constexpr int kMaximumWindowSize = 32767;
// The first window's share of the screen: four fifths of its width and of its height.
constexpr int kScreenShareNumerator = 4;
constexpr int kScreenShareDenominator = 5;

// Pane 0 takes the status text and pane 1 (kProgressPane) is handed to the status bar as its
// progress pane.
constexpr std::array<StatusPaneSpec, 2> kStatusPanes = {{{150, true}, {150, false}}};
constexpr int kProgressPane = 1;
// The index here is the pane number used by SetInfoText0 to SetInfoText3, and the array's size
// drives the loop in AddMapFrame that empties the panes.
constexpr std::array<StatusPaneSpec, 4> kInfoPanes
    = {{{250, true}, {250, false}, {100, false}, {150, false}}};

// Lets a caller clear a status pane by passing an empty text: the pane then shows the ready text
// instead of going blank.
std::string ReadyTextOr(const std::string& text)
{
    return text.empty() ? LoadResourceString(kMsgReady) : text;
}

// Navigation's questions answered by the program: the main frame's active map window and
// long-operation services, the application's home entry, profile and history, and its way of
// opening locations; a location for the desktop's program goes through the location source.
class CFrameNavigationHost : public INavigationHost {
public:
    // Holds plain references, so the application, the frame and the location source must outlive
    // it; the frame owns it through navigationHost_.
    CFrameNavigationHost(CMapApp& app, CMainFrame& frame, CLocationSource& files)
        : app_(app)
        , frame_(frame)
        , files_(files)
    {
    }

    bool IsClosing() const override;
    bool IsBusy() const override;
    std::string ActiveLocation() const override;
    bool IsActiveDocumentModified() const override;
    CMapView* ActiveMapView() const override;
    const MapHeader* ActiveMapHeader() const override;
    bool ReloadActiveDocument(UpdateHint hint) override;
    void OpenDocumentFile(const std::string& location, const std::string& viewRequest) override;
    void GetHome(std::string& location, std::string& request) const override;
    QSettings& Profile() override;
    CHistoryList* History() const override;
    void SetStatusPane0Text(const std::string& text) override;
    void SetBusy(bool busy) override;
    int HandToShell(const std::string& location) override;

private:
    CMapApp& app_;
    CMainFrame& frame_;
    CLocationSource& files_;
};

bool CFrameNavigationHost::IsClosing() const
{
    return app_.IsClosing();
}

bool CFrameNavigationHost::IsBusy() const
{
    return frame_.IsBusy();
}

// An empty string means that no map window is active, or that its document has no location.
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

// Null at each missing step: no active window, no map data in its document, or no header from the
// map.
const MapHeader* CFrameNavigationHost::ActiveMapHeader() const
{
    CMapChildFrame* window = frame_.ActiveMapFrame();
    CMapData* map = window ? window->Document().GetMapData() : nullptr;
    return map ? map->GetHeader() : nullptr;
}

// Empties the active document and opens it again from its own location. False means there was no
// window or no location, in which case nothing was touched, or that opening failed after the old
// contents were already deleted.
bool CFrameNavigationHost::ReloadActiveDocument(UpdateHint hint)
{
    CMapChildFrame* window = frame_.ActiveMapFrame();
    if (!window)
        return false;
    CMapDocument& document = window->Document();
    // Kept as a local copy, because the document's contents are deleted before it is opened again
    // by this location.
    const std::string location = document.GetLocation();
    if (location.empty())
        return false;
    // Cleared before the contents go: the reload gives up unsaved changes, so a caller that wants
    // to ask about them has to do so beforehand.
    document.SetModifiedFlag(false);
    document.DeleteContents();
    frame_.SetStatusText({});
    frame_.SetInfoText0({});
    frame_.SetInfoText1({});
    frame_.SetInfoText3({});
    // SetStatusText above left the ready text in pane 0; this call writes the empty text as it is,
    // so the pane ends up blank.
    frame_.SetStatusPane0Text({});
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

// Goes through the ordinary fetch with the transfer mode for the shell. The local file name and
// the temporary flag are dropped; only the result code goes back to the navigator.
int CFrameNavigationHost::HandToShell(const std::string& location)
{
    std::string localFile;
    bool temporary = false;
    return files_.FetchToLocalFile(location, localFile, temporary, {}, kTransferToShell);
}

} // namespace

// Only prepares timers and connections. The MDI area, the bars, the navigator and the menus stay
// null or empty until Create.
CMainFrame::CMainFrame(CMapApp& app, IKeyState& keys, CLocationSource& files)
    : app_(app)
    , files_(files)
    , keys_(keys)
    , commands_(std::make_unique<CCommandTable>(this))
{
    setObjectName("mainFrame");
    setWindowTitle(QApplication::applicationDisplayName());
    setWindowIcon(QIcon(QStringLiteral(":/icons/mapdesk.svg")));
    setAcceptDrops(true);
    closeRetry_.setSingleShot(true);
    closeRetry_.setInterval(kCloseRetryMs);
    // The retry sends an ordinary close request, so closeEvent runs again from its first test.
    connect(&closeRetry_, &QTimer::timeout, this, [this] { close(); });
    idleUpdate_.setSingleShot(true);
    connect(&idleUpdate_, &QTimer::timeout, this, &CMainFrame::OnIdle);
    // When the session manager asks for the data to be committed, later close requests skip the
    // wait for a view's modal state; the save prompts still run.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { SetCloseAtOnce(true); });
}

// Defined here because the header only declares INavigationHost, and its unique_ptr needs the
// complete type to delete it. Members go in reverse order, so navigator_ is destroyed before the
// host it refers to.
CMainFrame::~CMainFrame() = default;

bool CMainFrame::Closing() const
{
    return app_.IsClosing();
}

// Returns false with nothing built when the program is already closing.
bool CMainFrame::Create()
{
    if (Closing())
        return false;
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName("mdiArea");
    setCentralWidget(mdiArea_);
    CreateCommands();
    CreateBars();
    CreateMenus();
    // Commands go to the active map window (for its view), then to its document.
    commands_->SetRouter([this] {
        // The order is the order of routing: the window comes before its document. Without an
        // active map window the list is empty. It is built at each call, so no pointer to a closed
        // window is kept.
        std::vector<ICommandTarget*> targets;
        if (CMapChildFrame* frame = ActiveMapFrame()) {
            targets.push_back(frame);
            targets.push_back(&frame->Document());
        }
        return targets;
    });
    // The view of the map window activated shows its texts.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // The signal also comes with a null window when none is active any more; the cast then
        // gives null and nothing is done.
        if (auto* frame = dynamic_cast<CMapChildFrame*>(window); frame && !Closing())
            frame->View().OnActivateView(true);
    });
    // aboutToBlock is emitted just before the event loop sleeps, which serves as the idle moment
    // for refreshing the command states.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CMainFrame::OnIdle);
    UpdateCommandStates();
    return true;
}

void CMainFrame::CreateCommands()
{
    for (const CommandSpec& spec : CommandSpecs())
        commands_->Add(spec);
    // The host must exist before the navigator, which is built on a reference to it.
    navigationHost_ = std::make_unique<CFrameNavigationHost>(app_, *this, files_);
    navigator_ = std::make_unique<CNavigator>(*navigationHost_);
    navigator_->RegisterCommands(*commands_);
    auto notBusy = [this](CCommandUi& ui) { ui.Enable(!busy_); };
    // Returns a separate state handler for each bar id, with the id held by value, so one piece of
    // code serves all three bar commands.
    auto barCheck = [this](int id) { return [this, id](CCommandUi& ui) { ui.SetCheck(IsBarVisible(id)); }; };
    for (int bar : {cmd::kViewToolbar, cmd::kViewStatusBar, cmd::kViewInfoBar})
        commands_->SetHandler(
            bar, [this, bar] { OnBarCheck(bar); }, barCheck(bar));
    // Exit has no state handler like notBusy: closeEvent itself refuses while an operation runs.
    commands_->SetHandler(cmd::kAppExit, [this] { close(); });
    commands_->SetHandler(
        cmd::kFileOpen, [this] { OnFileOpen(); }, notBusy);
    // The reverse of notBusy: Stop can be chosen only during an operation.
    commands_->SetHandler(
        cmd::kStop, [this] { RequestStop(); }, [this](CCommandUi& ui) { ui.Enable(busy_); });
    commands_->SetHandler(
        cmd::kToggleTopmost, [this] { OnToggleTopmost(); },
        [this](CCommandUi& ui) { ui.SetCheck(topmost_); });
    commands_->SetHandler(
        cmd::kAppAbout, [this] { app_.OnAppAbout(); }, notBusy);
    commands_->SetHandler(
        cmd::kOpenByName, [this] { app_.OnOpenByName(); }, notBusy);
    commands_->SetHandler(
        cmd::kOptions, [this] { app_.OnOptions(); }, notBusy);
    commands_->SetHandler(
        cmd::kOrganizeFavourites, [this] { OnOrganizeFavourites(); }, notBusy);
    commands_->SetHandler(
        cmd::kFilePrintSetup, [this] { OnFilePrintSetup(); }, notBusy);
    auto hasWindows = [this](CCommandUi& ui) { ui.Enable(!mdiArea_->subWindowList().isEmpty()); };
    commands_->SetHandler(
        cmd::kWindowCascade, [this] { mdiArea_->cascadeSubWindows(); }, hasWindows);
    commands_->SetHandler(
        cmd::kWindowTile, [this] { mdiArea_->tileSubWindows(); }, hasWindows);
}

// Needs the commands already made, since ReloadToolBar looks up their actions.
void CMainFrame::CreateBars()
{
    toolBar_ = addToolBar(tr("Tool Bar"));
    toolBar_->setObjectName("toolBar");
    ReloadToolBar();

    statusBar_ = new CProgressStatusBar(this);
    statusBar_->setObjectName("statusBar");
    statusBar_->CreatePanes(kStatusPanes, kProgressPane);
    setStatusBar(statusBar_);
    statusBar_->SetPaneText(0, QString::fromStdString(LoadResourceString(kMsgReady)));

    infoBar_ = new CProgressStatusBar(this);
    infoBar_->setObjectName("infoBar");
    infoBar_->SetGripAllowed(false);
    infoBar_->CreatePanes(kInfoPanes);
    // QMainWindow has room for a single status bar, so the information bar sits in a fixed tool
    // bar at the bottom edge.
    infoBarHolder_ = new QToolBar(tr("Information Bar"), this);
    infoBarHolder_->setObjectName("infoBarHolder");
    infoBarHolder_->setMovable(false);
    infoBarHolder_->setFloatable(false);
    // The main window's context menu lists the toggle action of each tool bar; hiding this one
    // keeps the holder out of it. The bar is switched by its own command instead.
    infoBarHolder_->toggleViewAction()->setVisible(false);
    infoBarHolder_->addWidget(infoBar_);
    infoBar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addToolBar(Qt::BottomToolBarArea, infoBarHolder_);
}

void CMainFrame::CreateMenus()
{
    for (const MenuSpec& spec : MenuLayout()) {
        QMenu* menu = menuBar()->addMenu(spec.title);
        for (int id : spec.ids) {
            // An id of 0 stands for a separator. An id without an action in the table is left out
            // of the menu.
            if (id == 0)
                menu->addSeparator();
            else if (QAction* action = commands_->Action(id))
                menu->addAction(action);
        }
        // Copied because the handler below runs long after the loop, when the spec it came from
        // may be gone.
        std::vector<int> ids = spec.ids;
        connect(menu, &QMenu::aboutToShow, this, [this, menu, ids] {
            if (Closing())
                return;
            // Only this menu's commands are asked, just before it shows, so its states are fresh
            // even when the last idle update was some time ago.
            commands_->UpdateStates(ids);
            FillHistoryEntries(*menu);
            // Adding a favourite marks the menu that also lists them. The count passed covers the
            // fixed entries, separators included, as each 0 in the ids made one.
            if (std::find(ids.begin(), ids.end(), cmd::kAddFavourite) != ids.end())
                navigator_->FillFavouritesMenu(*menu, static_cast<int>(ids.size()));
        });
        menus_.push_back(menu);
    }
}

// Null for an index outside the menus made by CreateMenus, negative ones included.
QMenu* CMainFrame::Menu(int index) const
{
    return index >= 0 && index < static_cast<int>(menus_.size()) ? menus_[index] : nullptr;
}

// A menu holding Exit lists the history after the separator below it, entry k as its own
// command id; empty entries keep their number.
void CMainFrame::FillHistoryEntries(QMenu& menu)
{
    QAction* exitAction = commands_->Action(cmd::kAppExit);
    if (!menu.actions().contains(exitAction))
        return;
    // The entries are made anew each time the menu opens. Deleting an action also takes it out of
    // the menu, so old entries do not pile up.
    for (QAction* action : historyActions_)
        delete action;
    historyActions_.clear();
    std::vector<std::string> keys;
    if (CHistoryList* history = app_.History())
        history->AppendAllEntries(keys);
    // Limits the entries to the range of command ids set aside for them, whatever the history's
    // length.
    int count = std::min(static_cast<int>(keys.size()), cmd::kHistoryEntryCount);
    for (int k = 0; k < count; ++k) {
        if (keys[k].empty())
            continue;
        // With the keys "a", "" and "c" the menu shows "1 a" and "3 c", with the ids
        // kFirstHistoryEntry and kFirstHistoryEntry + 2. The key is filled in last, so a "%1"
        // within it is not taken for a place marker.
        QString text = QStringLiteral("&%1 %2").arg(k + 1).arg(QString::fromStdString(keys[k]));
        QAction* action = menu.addAction(text);
        int id = cmd::kFirstHistoryEntry + k;
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { app_.OnOpenHistoryEntry(id); });
        historyActions_.push_back(action);
    }
}

// The variant is read from the application at each call, so calling this after a changed setting
// is enough to show the new layout. Needs toolBar_, which CreateBars makes just before its first
// call.
int CMainFrame::ReloadToolBar()
{
    if (Closing())
        return -1;
    toolBar_->clear();
    for (int id : ToolbarLayout(app_.ToolbarVariant())) {
        if (id == 0)
            toolBar_->addSeparator();
        else if (QAction* action = commands_->Action(id))
            toolBar_->addAction(action);
    }
    return 1;
}

namespace {

// The first window, before the profile keeps one: a share of the primary screen, centred on it,
// which shows the map and the whole texts of the bars' panes.
QRect DefaultPlacement()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen there is nothing to take a share of, so a fixed rectangle is used.
    if (!screen)
        return QRect(0, 0, 500, 500);
    const QRect area = screen->availableGeometry();
    // For an available area of 1920 by 1040 at 0,0 the size is 1536 by 832, and centring puts its
    // corner at 192,104. The multiplication comes before the division so that whole-number
    // arithmetic loses less.
    const QSize size(
        std::max(kMinimumWindowSize, area.width() * kScreenShareNumerator / kScreenShareDenominator),
        std::max(kMinimumWindowSize, area.height() * kScreenShareNumerator / kScreenShareDenominator));
    return QRect(area.left() + (area.width() - size.width()) / 2,
        area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
}

} // namespace

// Each missing value falls back to the matching part of the default placement, so a profile
// holding only some of them still gives a complete rectangle. The maximised flag is not read here.
void CMainFrame::RestorePlacement(const QSettings& settings)
{
    const QRect first = DefaultPlacement();
    int left = profile::ReadInt(
        settings, profile::kMainWindowLeft, first.left(), -kMaximumWindowSize, kMaximumWindowSize);
    int top = profile::ReadInt(
        settings, profile::kMainWindowTop, first.top(), -kMaximumWindowSize, kMaximumWindowSize);
    int width = profile::ReadInt(
        settings, profile::kMainWindowWidth, first.width(), kMinimumWindowSize, kMaximumWindowSize);
    int height = profile::ReadInt(
        settings, profile::kMainWindowHeight, first.height(), kMinimumWindowSize, kMaximumWindowSize);
    QRect placement(left, top, width, height);
    // A placement that no screen shows any more (a screen unplugged, a damaged profile) falls
    // back to the default position.
    bool visible = false;
    // Any overlap with a screen's available area counts as visible, even a small one. Coordinates
    // may be negative, as they are for a screen left of the primary one.
    for (QScreen* screen : QGuiApplication::screens())
        visible = visible || screen->availableGeometry().intersects(placement);
    // Only the position is replaced; the stored size is kept.
    if (!visible)
        placement.moveTo(first.topLeft());
    setGeometry(placement);
}

void CMainFrame::StorePlacement(QSettings& settings) const
{
    // A minimised window has no placement worth keeping, so the profile stays as it was.
    if (isMinimized())
        return;
    // Only the flag is written, which leaves the last normal position and size in the profile for
    // when the window is no longer maximised.
    if (maximized_) {
        profile::WriteInt(settings, profile::kMainWindowMaximized, 1);
        return;
    }
    // geometry leaves out the window frame, as setGeometry does in RestorePlacement, so the window
    // does not creep from one start to the next.
    QRect placement = geometry();
    profile::WriteInt(settings, profile::kMainWindowMaximized, 0);
    profile::WriteInt(settings, profile::kMainWindowLeft, placement.left());
    profile::WriteInt(settings, profile::kMainWindowTop, placement.top());
    profile::WriteInt(settings, profile::kMainWindowWidth, placement.width());
    profile::WriteInt(settings, profile::kMainWindowHeight, placement.height());
    settings.sync();
}

// Begins (true) or ends (false) a long operation. Waiting events are handled first under the old
// state, then the state changes, and the second pump brings the commands in line with it, such as
// Stop enabled and Open disabled.
void CMainFrame::SetBusy(bool busy)
{
    if (Closing())
        return;
    PumpMessages(true);
    busy_ = busy;
    // Starting clears any earlier stop request; ending sets it, so the cancel test answers 1 while
    // no operation runs.
    stopRequest_ = !busy;
    // Escape pressed before the operation began does not stop it.
    escapePressesSeen_ = keys_.EscapePresses();
    if (!Closing())
        PumpMessages(true);
}

// The stop is remembered: once a press has been seen, each later call answers 1 until
// SetBusy(true) or SetStopRequest(false) clears it. A held key or a closing program counts without
// being remembered.
int CMainFrame::IsCancelRequested()
{
    // A tap between two looks stops the operation as a held key does.
    if (const unsigned presses = keys_.EscapePresses(); presses != escapePressesSeen_) {
        // With 3 presses seen and the counter at 4, the tap is noted here once; the next call
        // finds 4 on both sides and relies on stopRequest_.
        escapePressesSeen_ = presses;
        stopRequest_ = true;
    }
    return stopRequest_ || Closing() || keys_.IsEscapeDown() ? 1 : 0;
}

void CMainFrame::SetStopRequest(bool stop)
{
    // Nothing is lost by ignoring this while closing, because IsCancelRequested then answers 1 in
    // any case.
    if (!Closing())
        stopRequest_ = stop;
}

void CMainFrame::RequestStop()
{
    SetStopRequest(true);
}

void CMainFrame::PumpMessages(bool idle)
{
    if (Closing())
        return;
    // User input is included, so any command handler or closeEvent may run inside this call.
    // Callers must expect changed state afterwards, and the closing test is repeated below for
    // that reason.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents does not wait for events, so an operation that pumps in a loop would not reach
    // the idle handler; the states are updated here instead.
    if (idle && !Closing())
        UpdateCommandStates();
}

void CMainFrame::UpdateCommandStates()
{
    // Noted for direct calls too, so OnIdle counts its interval from the latest update, whoever
    // asked for it.
    lastIdleUpdate_ = QDateTime::currentMSecsSinceEpoch();
    commands_->UpdateStates();
}

// Command states follow whenever the event loop is about to wait, at most every 200 ms; a
// skipped update is made up for by a timer.
void CMainFrame::OnIdle()
{
    if (Closing())
        return;
    qint64 since = QDateTime::currentMSecsSinceEpoch() - lastIdleUpdate_;
    if (since >= kIdleUpdateMs) {
        UpdateCommandStates();
    } else if (!idleUpdate_.isActive()) {
        // If the last update was 50 ms ago, the timer is set to 150 ms. A timer already running is
        // left alone, as it is due at the right time.
        idleUpdate_.start(static_cast<int>(kIdleUpdateMs - since));
    }
}

// Pumps events after setting the text so that it is painted during an operation.
// SetStatusPane0Text does neither this nor the replacement of an empty text.
void CMainFrame::SetStatusText(const std::string& text, int pane)
{
    if (Closing())
        return;
    statusBar_->SetPaneText(pane, QString::fromStdString(ReadyTextOr(text)));
    PumpMessages(true);
}

void CMainFrame::SetStatusPane0Text(const std::string& text)
{
    if (!Closing())
        statusBar_->SetPaneText(0, QString::fromStdString(text));
}

void CMainFrame::SetProgress(int value, const std::string& text)
{
    if (Closing())
        return;
    statusBar_->SetProgress(value, text);
    PumpMessages(true);
}

void CMainFrame::SetInfoPane(int pane, const std::string& text)
{
    if (!Closing())
        infoBar_->SetPaneText(pane, QString::fromStdString(text));
}

void CMainFrame::SetInfoText0(const std::string& text)
{
    SetInfoPane(0, text);
}

void CMainFrame::SetInfoText1(const std::string& text)
{
    SetInfoPane(1, text);
}

void CMainFrame::SetInfoText2(const std::string& text)
{
    SetInfoPane(2, text);
}

void CMainFrame::SetInfoText3(const std::string& text)
{
    SetInfoPane(3, text);
}

void CMainFrame::OnToggleTopmost()
{
    if (Closing())
        return;
    topmost_ = !topmost_;
    // Changing a window flag makes Qt hide the window, so position and visibility are noted first
    // and restored after it. A window that was not shown stays hidden.
    QRect placement = geometry();
    bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost_);
    setGeometry(placement);
    if (wasVisible)
        show();
}

// The information bar is represented by its holder: hiding only infoBar_ would leave an empty
// strip at the bottom edge.
QWidget* CMainFrame::BarOf(int barId) const
{
    switch (barId) {
    case cmd::kViewToolbar:
        return toolBar_;
    case cmd::kViewStatusBar:
        return statusBar_;
    case cmd::kViewInfoBar:
        return infoBarHolder_;
    default:
        return nullptr;
    }
}

bool CMainFrame::IsBarVisible(int barId) const
{
    QWidget* bar = BarOf(barId);
    // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
    // main window is not shown, and the check marks would then be wrong.
    return bar && !bar->isHidden();
}

bool CMainFrame::OnBarCheck(int barId)
{
    QWidget* bar = BarOf(barId);
    if (!bar || Closing())
        return false;
    bar->setVisible(bar->isHidden());
    return true;
}

void CMainFrame::ScheduleCloseRetry()
{
    // A pending retry is not restarted, so repeated close requests cannot keep pushing it back.
    if (!closeRetry_.isActive())
        closeRetry_.start();
}

// Works in stages: refuse while busy, wait for a view to leave its modal state, store the
// placement, ask about unsaved maps, then close the documents. A refusal at the save prompts
// leaves the closing flag clear and the program goes on.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Refused before the closing flag is touched, so the running operation keeps its status,
    // progress and pumping. No retry is scheduled; the user has to close again.
    if (busy_) {
        event->ignore();
        return;
    }
    if (!closeAtOnce_) {
        // Stays set between retries, so commands, pumping and text updates remain off until the
        // view has stopped.
        app_.SetClosing(true);
        // Nothing ends a wait for the user's click while closing: the close ends it.
        for (CMapChildFrame* window : MapFrames())
            window->View().EndWaitForPoint();
        if (!app_.CanCloseActiveMapWindow()) {
            // A view is in its modal state: ask it to stop and come back until it has.
            stopRequest_ = true;
            ScheduleCloseRetry();
            event->ignore();
            return;
        }
        StorePlacement(app_.Profile());
    }
    // The save prompts run with the closing flag clear, so that Yes can still save.
    app_.SetClosing(false);
    bool canClose = app_.SaveAllModified();
    // Yes to closing sets the flag again, so that the frame's services stay quiet while the
    // documents go; a refusal leaves it clear.
    app_.SetClosing(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    app_.CloseAllDocuments();
    event->accept();
}

// maximized_ remembers the state from before minimising: a minimised window changes nothing unless
// the maximised flag is set as well, and only a return to the normal state clears it. Changes
// during closing are ignored, so StorePlacement sees the last state in use.
void CMainFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && !Closing()) {
        if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            maximized_ = true;
        else if (!(windowState() & Qt::WindowMinimized))
            maximized_ = false;
    }
    QMainWindow::changeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Other content is not accepted, so dropEvent can expect the data to hold locations.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Layer files join the active map (while it can be used); everything else is opened.
void CMainFrame::dropEvent(QDropEvent* event)
{
    const DroppedFiles files = SortDroppedFiles(*event->mimeData());
    event->acceptProposedAction();
    activateWindow();
    // Taken before any file is opened: opening a map makes another window active, and the layers
    // belong to the one that was active at the drop.
    CMapChildFrame* active = ActiveMapFrame();
    if (!files.layers.empty() && active && active->LayerList().CanUseMap())
        active->LayerList().AddLayersFromFiles(files.layers);
    for (const std::vector<std::string>* list : {&files.maps, &files.others})
        for (const std::string& location : *list)
            app_.OpenDocumentFile(location);
}

void CMainFrame::SetInfoText(int pane, const std::string& text)
{
    SetInfoPane(pane, text);
}

CMapChildFrame* CMainFrame::ActiveMapFrame() const
{
    // currentSubWindow still gives the window while another program has the focus, as during a
    // drop from a file manager; activeSubWindow could then be null. The area itself is null before
    // Create.
    return mdiArea_ ? dynamic_cast<CMapChildFrame*>(mdiArea_->currentSubWindow()) : nullptr;
}

std::vector<CMapChildFrame*> CMainFrame::MapFrames() const
{
    std::vector<CMapChildFrame*> frames;
    if (mdiArea_)
        for (QMdiSubWindow* window : mdiArea_->subWindowList())
            if (auto* frame = dynamic_cast<CMapChildFrame*>(window))
                frames.push_back(frame);
    return frames;
}

// Needs mdiArea_, so Create must have run.
void CMainFrame::AddMapFrame(CMapChildFrame* frame, bool maximizeOption)
{
    // The active map window's state first; the option only for a window that opens alone.
    const CMapChildFrame* active = ActiveMapFrame();
    const bool maximized = active ? active->isMaximized() : maximizeOption;
    mdiArea_->addSubWindow(frame);
    // With the last map window gone the panes say nothing of its map any more. A member is the
    // connection's context: the map windows go with the main window's children, after the
    // main window's own members, when nothing of it may be called.
    connect(frame, &QObject::destroyed, &closeRetry_, [this] {
        // destroyed is emitted from the QObject destructor, when the dying window is no longer a
        // CMapChildFrame, so MapFrames does not count it. The list is therefore empty exactly when
        // the last map window goes.
        if (!Closing() && MapFrames().empty()) {
            for (int pane = 0; pane < int(kInfoPanes.size()); ++pane)
                SetInfoPane(pane, "");
            SetStatusPane0Text("");
        }
    });
    if (maximized)
        frame->showMaximized();
    else
        frame->show();
    // Made current at the end, so that commands and navigation go to the new window from here on.
    mdiArea_->setActiveSubWindow(frame);
}

bool CMainFrame::IsActiveMapView(const CMapView& view) const
{
    const CMapChildFrame* frame = ActiveMapFrame();
    return frame && &frame->View() == &view;
}

bool CMainFrame::UsesMetricUnits() const
{
    return app_.MetricUnits() != 0;
}

void CMainFrame::StoreHomeEntry(const std::string& entry)
{
    if (!Closing())
        app_.StoreHomeEntry(entry);
}

// Created from the default printer settings at first use and kept for the life of the frame. The
// pointer stays valid after a page setup, which assigns to the same object.
QPageLayout* CMainFrame::PageLayout()
{
    if (!pageLayout_)
        pageLayout_ = std::make_unique<QPageLayout>(QPrinter(QPrinter::HighResolution).pageLayout());
    return pageLayout_.get();
}

void CMainFrame::OnFilePrintSetup()
{
    CPageSetupDialog dialog(*PageLayout(), this);
    // pageLayout_ is set by now, since PageLayout was called for the dialog. Cancelling leaves the
    // kept layout as it was.
    if (dialog.exec() == QDialog::Accepted)
        *pageLayout_ = dialog.Layout();
}

void CMainFrame::OpenMapLocation(const std::string& location)
{
    if (!Closing())
        app_.OpenDocumentFile(location);
}

void CMainFrame::HandOverLocation(const std::string& location)
{
    if (!Closing())
        app_.Opener().OpenDocumentWithAssociatedProgram(location, false);
}

void CMainFrame::OnOrganizeFavourites()
{
    if (!Closing())
        RunFavouritesOrganizer(*navigator_, this);
}

// Null while closing, so callers have to test the pointer before using it.
QSettings* CMainFrame::Profile()
{
    return Closing() ? nullptr : &app_.Profile();
}

bool CMainFrame::AddFavourite(const std::string& name, double x, double y, double width)
{
    return !Closing() && navigator_->AddFavourite(name, x, y, width);
}

void CMainFrame::OnFileOpen()
{
    if (Closing())
        return;
    const QString filter = QString::fromStdString(LoadResourceString(kMsgMapFilter));
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    // An empty name means that the dialog was cancelled.
    if (!file.isEmpty())
        app_.OpenDocumentFile(file.toStdString());
}

// Passed on unchanged, as are the two calls below: the result codes are the location source's own.
int CMainFrame::FetchToLocalFile(const std::string& location, std::string& localFile, bool& temporary,
    std::span<const std::uint8_t> body, int transferMode)
{
    return files_.FetchToLocalFile(location, localFile, temporary, body, transferMode);
}

int CMainFrame::DecompressFile(const std::string& source, const std::string& target, bool showProgress)
{
    return files_.DecompressFile(source, target, showProgress);
}

int CMainFrame::CompressFile(const std::string& source, const std::string& target, bool showProgress)
{
    return files_.CompressFile(source, target, showProgress);
}
