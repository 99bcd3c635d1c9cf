#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/map_child_frame.h"
#include "app/progress_status_bar.h"
#include "app/view/map_view.h"
#include "graphics/graphics_library.h"
#include "platform/messages/message_ids.h"
#include "tests/app/app_test_support.h"
#include "tests/app/map_view_test_support.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

class MainFrameTest : public ::testing::Test {
protected:
    AppFolders folders_;
    CScriptedMessageSink messages_;
};

TEST_F(MainFrameTest, TheStopRequestIsSetAtFirstAndAfterEveryBusyPeriod)
{
    StartedApp started(folders_);
    ASSERT_TRUE(started.started);
    CMainFrame& frame = started.Frame();
    EXPECT_FALSE(frame.IsBusy());
    EXPECT_EQ(frame.IsCancelRequested(), 1); // an operation testing before it is busy stops at once
    frame.SetBusy(true);
    EXPECT_TRUE(frame.IsBusy());
    EXPECT_EQ(frame.IsCancelRequested(), 0);
    // An inner operation ends the busy state for the outer one too, and leaves a stop behind.
    frame.SetBusy(true);
    frame.SetBusy(false);
    EXPECT_FALSE(frame.IsBusy());
    EXPECT_EQ(frame.IsCancelRequested(), 1);
    frame.SetBusy(true);
    frame.RequestStop();
    EXPECT_EQ(frame.IsCancelRequested(), 1);
    frame.SetStopRequest(false);
    EXPECT_EQ(frame.IsCancelRequested(), 0);
    started.app.SetClosing(true);
    EXPECT_EQ(frame.IsCancelRequested(), 1);
    started.app.SetClosing(false);
}

TEST_F(MainFrameTest, EscapeHeldDownCancelsUntilItIsReleased)
{
    StartedApp started(folders_);
    CMainFrame& frame = started.Frame();
    frame.SetBusy(true);
    started.keys.escapeDown = true;
    EXPECT_EQ(frame.IsCancelRequested(), 1);
    EXPECT_EQ(frame.IsCancelRequested(), 1);
    started.keys.escapeDown = false;
    EXPECT_EQ(frame.IsCancelRequested(), 0);
}

TEST_F(MainFrameTest, EscapeTappedBetweenTwoLooksCancels)
{
    StartedApp started(folders_);
    CMainFrame& frame = started.Frame();
    // A tap while nothing runs does not stop the next operation.
    ++started.keys.escapePresses;
    frame.SetBusy(true);
    EXPECT_EQ(frame.IsCancelRequested(), 0);
    // Pressed and released again before the operation looked.
    ++started.keys.escapePresses;
    EXPECT_EQ(frame.IsCancelRequested(), 1);
    EXPECT_EQ(frame.IsCancelRequested(), 1);
    frame.SetBusy(false);
    frame.SetBusy(true);
    EXPECT_EQ(frame.IsCancelRequested(), 0);
}

// The application-wide filter follows real key events: press, auto-repeat, release.
TEST_F(MainFrameTest, TheEscapeTrackerFollowsKeyEvents)
{
    CEscapeKeyTracker tracker;
    QWidget widget;
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    EXPECT_FALSE(tracker.IsEscapeDown());
    EXPECT_EQ(tracker.EscapePresses(), 0u);
    QTest::keyPress(&widget, Qt::Key_Escape);
    EXPECT_TRUE(tracker.IsEscapeDown());
    EXPECT_EQ(tracker.EscapePresses(), 1u);
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&widget, &repeatRelease);
    EXPECT_TRUE(tracker.IsEscapeDown()); // auto-repeat releases do not end the hold
    QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&widget, &repeatPress);
    QTest::keyPress(&widget, Qt::Key_A);
    EXPECT_TRUE(tracker.IsEscapeDown());
    QTest::keyRelease(&widget, Qt::Key_Escape);
    EXPECT_FALSE(tracker.IsEscapeDown());
    // One press however long it is held: auto-repeats are not presses of their own.
    EXPECT_EQ(tracker.EscapePresses(), 1u);
    QTest::keyClick(&widget, Qt::Key_Escape);
    EXPECT_EQ(tracker.EscapePresses(), 2u);
    QTest::keyPress(&widget, Qt::Key_Escape);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(tracker.IsEscapeDown()); // a key held while the program lost the keyboard
}

TEST_F(MainFrameTest, StatusTextsAndTheReadyText)
{
    StartedApp started(folders_);
    CMainFrame& frame = started.Frame();
    frame.SetStatusText("Drawing");
    EXPECT_EQ(frame.StatusBar()->PaneText(0), "Drawing");
    frame.SetStatusText("");
    EXPECT_EQ(frame.StatusBar()->PaneText(0), "Ready");
    frame.SetStatusPane0Text("");
    EXPECT_EQ(frame.StatusBar()->PaneText(0), "");
    frame.SetProgress(30, "Reading 30%");
    EXPECT_EQ(frame.StatusBar()->ProgressPane()->Value(), 30);
    frame.SetInfoText0("50.1 N 8.6 E");
    frame.SetInfoText1("3 selected");
    frame.SetInfoText2("1:25,000");
    frame.SetInfoText3("2.5 km");
    EXPECT_EQ(frame.InfoBar()->PaneText(0), "50.1 N 8.6 E");
    EXPECT_EQ(frame.InfoBar()->PaneText(3), "2.5 km");
    // While the program closes every service is inert.
    started.app.SetClosing(true);
    frame.SetStatusText("late");
    frame.SetInfoText1("late");
    frame.SetProgress(90, "late");
    EXPECT_EQ(frame.StatusBar()->PaneText(0), "");
    EXPECT_EQ(frame.InfoBar()->PaneText(1), "3 selected");
    EXPECT_EQ(frame.StatusBar()->ProgressPane()->Value(), 30);
    started.app.SetClosing(false);
}

TEST_F(MainFrameTest, CommandsWithoutAHandlerAreShownButDisabled)
{
    StartedApp started(folders_);
    CMainFrame& frame = started.Frame();
    frame.UpdateCommandStates();
    CCommandTable& commands = frame.Commands();
    for (int id : {cmd::kFileSave, cmd::kFileSaveAs, cmd::kFilePrint, cmd::kEditCopy, cmd::kZoomIn,
             cmd::kZoomOut, cmd::kZoomWhole, cmd::kGoBack, cmd::kGoForward, cmd::kGoHome, cmd::kReload,
             cmd::kAddFavourite, cmd::kToolMeasure, cmd::kViewWidth, cmd::kViewScale}) {
        QAction* action = commands.Action(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_TRUE(action->isVisible()) << id;
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    }
    for (int id : {cmd::kFileOpen, cmd::kAppExit, cmd::kAppAbout, cmd::kViewToolbar, cmd::kToggleTopmost,
             cmd::kOptions, cmd::kOrganizeFavourites})
        EXPECT_TRUE(commands.Action(id)->isEnabled()) << id;
    // Stop is enabled exactly while busy.
    EXPECT_FALSE(commands.Action(cmd::kStop)->isEnabled());
    frame.SetBusy(true);
    EXPECT_TRUE(commands.Action(cmd::kStop)->isEnabled());
    frame.SetBusy(false);
    EXPECT_FALSE(commands.Action(cmd::kStop)->isEnabled());
}

TEST_F(MainFrameTest, StandardKeysAndEveryCommandInAMenu)
{
    StartedApp started(folders_);
    CMainFrame& frame = started.Frame();
    CCommandTable& commands = frame.Commands();
    struct Case {
        int id;
        QKeySequence::StandardKey key;
    };
    const Case cases[] = {{cmd::kFileOpen, QKeySequence::Open}, {cmd::kFileSave, QKeySequence::Save},
        {cmd::kFileSaveAs, QKeySequence::SaveAs}, {cmd::kFilePrint, QKeySequence::Print},
        {cmd::kEditCopy, QKeySequence::Copy}, {cmd::kAppExit, QKeySequence::Quit},
        {cmd::kGoBack, QKeySequence::Back}, {cmd::kGoForward, QKeySequence::Forward},
        {cmd::kReload, QKeySequence::Refresh}, {cmd::kZoomIn, QKeySequence::ZoomIn},
        {cmd::kZoomOut, QKeySequence::ZoomOut}};
    for (const Case& c : cases)
        EXPECT_EQ(commands.Action(c.id)->shortcut(), QKeySequence(c.key)) << c.id;
    int inMenus = 0;
    for (QAction* top : frame.menuBar()->actions())
        for (QAction* item : top->menu()->actions())
            inMenus += item->data().isValid();
    EXPECT_GE(inMenus, 38);
    EXPECT_FALSE(frame.ToolBar()->actions().isEmpty());
    for (QAction* action : frame.ToolBar()->actions())
        if (!action->isSeparator())
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
}

// Alt and a letter reaches one item of each menu.
TEST_F(MainFrameTest, EachLetterOfAMenuReachesOneItem)
{
    StartedApp started(folders_);
    QMenuBar* bar = started.Frame().menuBar();
    ExpectOneItemPerLetter(bar->actions(), "menu bar");
    for (QAction* top : bar->actions())
        ExpectOneItemPerLetter(top->menu()->actions(), top->text().toStdString());
}

TEST_F(MainFrameTest, BarsToggleAndAlwaysOnTopShowsItsCheck)
{
    StartedApp started(folders_);
    CMainFrame& frame = started.Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    for (int bar : {cmd::kViewToolbar, cmd::kViewStatusBar, cmd::kViewInfoBar}) {
        EXPECT_TRUE(frame.IsBarVisible(bar));
        frame.Commands().Execute(bar);
        EXPECT_FALSE(frame.IsBarVisible(bar));
        frame.UpdateCommandStates();
        EXPECT_FALSE(frame.Commands().Action(bar)->isChecked());
        EXPECT_TRUE(frame.OnBarCheck(bar));
        EXPECT_TRUE(frame.IsBarVisible(bar));
    }
    EXPECT_FALSE(frame.OnBarCheck(12345));
    frame.Commands().Execute(cmd::kToggleTopmost);
    EXPECT_TRUE(frame.windowFlags() & Qt::WindowStaysOnTopHint);
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.Commands().Action(cmd::kToggleTopmost)->isChecked());
    frame.OnToggleTopmost();
    EXPECT_FALSE(frame.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(MainFrameTest, ACloseWhileBusyIsIgnored)
{
    StartedApp started(folders_);
    CMainFrame& frame = started.Frame();
    frame.show();
    frame.SetBusy(true);
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(started.app.IsClosing());
    frame.SetBusy(false);
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(started.app.IsClosing());
    EXPECT_EQ(started.app.GetMainFrame(), nullptr);
}

// A local file that is not there is said to be missing, named; nothing is asked of a server. A
// location of another scheme is still one that cannot be fetched.
TEST_F(MainFrameTest, AMissingLocalFileIsSaidToBeMissing)
{
    StartedApp started(folders_);
    const std::string missing = (folders_.Path() / "no such map.mdmap").string();
    struct Case {
        std::string location;
        int message;
        std::string named;
    };
    for (const Case& c : {Case {missing, kMsgFileMissing, missing},
             Case {"maps/none.mdmap", kMsgFileMissing, "maps/none.mdmap"},
             Case {"ftp://example.org/a.mdmap", kMsgCannotFetch, "ftp://example.org/a.mdmap"}}) {
        SCOPED_TRACE(c.location);
        messages_.Clear();
        started.Frame().SetStopRequest(false);
        std::string local;
        bool temporary = false;
        EXPECT_EQ(started.Frame().FetchToLocalFile(c.location, local, temporary, {}, 0), 1);
        ASSERT_EQ(messages_.ShownIds(), std::vector<int> {c.message});
        EXPECT_NE(messages_.Shown()[0].text.find(c.named), std::string::npos) << messages_.Shown()[0].text;
    }
}

// A close while the active map's view runs a long command waits: the program keeps its window,
// tries again every half second and closes soon after the command has ended.
TEST_F(MainFrameTest, ACloseDuringALongCommandOfTheViewFollowsWhenTheCommandEnds)
{
    ASSERT_TRUE(StartGraphicsLibrary());
    {
        StartedApp started(folders_, viewtest::SampleMap());
        CMainFrame& frame = started.Frame();
        frame.resize(800, 600);
        frame.show();
        ASSERT_NE(frame.ActiveMapFrame(), nullptr);
        CMapView& view = frame.ActiveMapFrame()->View();
        ASSERT_TRUE(viewtest::WaitFor([&] { return view.GetPassCount() >= 1 && view.CanUseMap(); }));
        view.BeginModalTool();
        EXPECT_FALSE(frame.close());
        EXPECT_TRUE(frame.isVisible());
        EXPECT_TRUE(started.app.IsClosing());
        EXPECT_TRUE(frame.IsCloseRetryPending());
        // Several retries pass while the command runs; the window stays.
        viewtest::WaitFor([] { return false; }, 3 * CMainFrame::kCloseRetryMs);
        EXPECT_TRUE(frame.isVisible());
        view.EndModalTool();
        EXPECT_TRUE(viewtest::WaitFor([&] { return !frame.isVisible(); }, 10 * CMainFrame::kCloseRetryMs));
        EXPECT_FALSE(frame.IsCloseRetryPending());
        EXPECT_TRUE(frame.MapFrames().empty());
    }
    StopGraphicsLibrary();
}

class PlacementTest : public MainFrameTest {
protected:
    void Close(StartedApp& started) { ASSERT_TRUE(started.Frame().close()); }
};

TEST_F(PlacementTest, ANormalWindowStoresItsRectangleAndTheNextStartRestoresIt)
{
    {
        StartedApp started(folders_);
        started.Frame().setGeometry(40, 30, 620, 410);
        started.Frame().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&started.Frame()));
        Close(started);
    }
    auto profile = folders_.OpenProfile();
    EXPECT_EQ(profile->value("Settings/MainWindowMaximized").toInt(), 0);
    EXPECT_EQ(profile->value("Settings/MainWindowLeft").toInt(), 40);
    EXPECT_EQ(profile->value("Settings/MainWindowTop").toInt(), 30);
    EXPECT_EQ(profile->value("Settings/MainWindowWidth").toInt(), 620);
    EXPECT_EQ(profile->value("Settings/MainWindowHeight").toInt(), 410);
    StartedApp again(folders_);
    EXPECT_EQ(again.Frame().geometry(), QRect(40, 30, 620, 410));
}

TEST_F(PlacementTest, AMaximisedWindowStoresOnlyTheFlagAndAMinimisedOneNothing)
{
    {
        auto profile = folders_.OpenProfile();
        profile->setValue("Settings/MainWindowLeft", 11);
        profile->setValue("Settings/MainWindowWidth", 333);
    }
    {
        StartedApp started(folders_);
        started.Frame().showMaximized();
        QTest::qWait(50);
        EXPECT_TRUE(started.Frame().IsMaximizedFlag());
        Close(started);
    }
    {
        auto profile = folders_.OpenProfile();
        EXPECT_EQ(profile->value("Settings/MainWindowMaximized").toInt(), 1);
        EXPECT_EQ(profile->value("Settings/MainWindowLeft").toInt(), 11);
        EXPECT_EQ(profile->value("Settings/MainWindowWidth").toInt(), 333);
        profile->setValue("Settings/MainWindowMaximized", 0);
    }
    {
        StartedApp started(folders_);
        started.Frame().showMinimized();
        QTest::qWait(50);
        Close(started);
    }
    auto profile = folders_.OpenProfile();
    EXPECT_EQ(profile->value("Settings/MainWindowMaximized").toInt(), 0);
}

// Without a stored placement the window takes a share of the screen, centred on it, large enough
// for the map and the panes of its bars.
QRect FirstPlacement()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(screen.width() * 4 / 5, screen.height() * 4 / 5);
    return QRect(screen.left() + (screen.width() - size.width()) / 2,
        screen.top() + (screen.height() - size.height()) / 2, size.width(), size.height());
}

TEST_F(PlacementTest, AFirstStartTakesAShareOfTheScreen)
{
    StartedApp started(folders_);
    const QRect placement = started.Frame().geometry();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(placement.width(), FirstPlacement().width(), 1);
    EXPECT_NEAR(placement.height(), FirstPlacement().height(), 1);
    EXPECT_NEAR(placement.center().x(), screen.center().x(), 1);
    EXPECT_NEAR(placement.center().y(), screen.center().y(), 1);
    EXPECT_TRUE(screen.contains(placement));
    EXPECT_GT(placement.width(), 500);
}

TEST_F(PlacementTest, DamagedPlacementValuesFallBackToTheDefaults)
{
    {
        auto profile = folders_.OpenProfile();
        profile->setValue("Settings/MainWindowLeft", "far left");
        profile->setValue("Settings/MainWindowTop", 99999999);
        profile->setValue("Settings/MainWindowWidth", -20);
        profile->setValue("Settings/MainWindowHeight", 300);
    }
    {
        StartedApp started(folders_);
        const QRect first = FirstPlacement();
        EXPECT_EQ(started.Frame().geometry(), QRect(first.left(), first.top(), first.width(), 300));
    }
    {
        auto profile = folders_.OpenProfile();
        profile->setValue("Settings/MainWindowLeft", 30000);
        profile->setValue("Settings/MainWindowTop", 30000);
    }
    StartedApp offScreen(folders_);
    EXPECT_EQ(offScreen.Frame().geometry().topLeft(), FirstPlacement().topLeft());
}

} // namespace
