// Two map windows in the started program: the information bar shows what the active map window's
// view shows (scale, extent, selection), a full update of a view empties its selection with the
// text that says so, and the view's position goes to the clipboard.
#include "app/app_profile.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/map_child_frame.h"
#include "app/map_document.h"
#include "app/progress_status_bar.h"
#include "app/view/coordinate_display.h"
#include "app/view/map_view.h"
#include "graphics/graphics_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "platform/clipboard/clipboard_text.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "tests/app/app_test_support.h"
#include "tests/app/map_tool_test_support.h"
#include "tests/app/map_view_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

class MapWindowActivationTest : public ::testing::Test {
protected:
    MapWindowActivationTest()
    {
        StartGraphicsLibrary();
        folders_.OpenProfile()->setValue(profile::kOneWindowPerMap, 1);
        started_ = std::make_unique<StartedApp>(folders_);
        Frame().resize(1000, 800);
        Frame().show();
    }
    ~MapWindowActivationTest() override
    {
        started_.reset();
        StopGraphicsLibrary();
    }

    CMainFrame& Frame() { return started_->Frame(); }
    // A copy of the sample opened in a window of its own, and drawn.
    CMapChildFrame& Opened(const std::string& name)
    {
        const std::filesystem::path copy = folders_.Path() / name;
        std::filesystem::copy_file(
            MAPDESK_DATA_DIR "/sample.mdmap", copy, std::filesystem::copy_options::overwrite_existing);
        EXPECT_NE(started_->app.OpenDocumentFile(copy.string()), nullptr);
        CMapChildFrame* window = Frame().ActiveMapFrame();
        EXPECT_NE(window, nullptr);
        Drawn(window->View());
        return *window;
    }
    static void Drawn(CMapView& view)
    {
        EXPECT_TRUE(viewtest::WaitFor([&] { return view.GetPassCount() > 0 && view.CanUseMap(); }));
        EXPECT_TRUE(viewtest::WaitFor([&] { return !view.IsRedrawNeeded() && view.CanUseMap(); }));
    }
    void Activate(CMapChildFrame& window)
    {
        Frame().MdiArea()->setActiveSubWindow(&window);
        QApplication::processEvents();
        ASSERT_EQ(Frame().ActiveMapFrame(), &window);
    }
    std::string InfoPane(int pane) const { return started_->Frame().InfoBar()->PaneText(pane).toStdString(); }
    std::string StatusPane0() const { return started_->Frame().StatusBar()->PaneText(0).toStdString(); }
    static void SelectEverything(CMapView& view)
    {
        view.SelectInDeviceRect(0, 0, view.width(), view.height());
    }

    AppFolders folders_;
    CScriptedMessageSink messages_;
    std::unique_ptr<StartedApp> started_;
};

TEST_F(MapWindowActivationTest, TheInformationBarFollowsTheActiveMapWindow)
{
    CMapChildFrame& zoomed = Opened("zoomed.mdmap");
    zoomed.View().ZoomIn();
    zoomed.View().ZoomIn();
    Drawn(zoomed.View());
    SelectEverything(zoomed.View());
    ASSERT_FALSE(zoomed.View().GetSelection().IsEmpty());
    const std::string zoomedSelection = InfoPane(1);
    CMapChildFrame& whole = Opened("whole.mdmap");
    ASSERT_NE(&zoomed, &whole);
    ASSERT_NE(zoomed.View().GetScaleText(), whole.View().GetScaleText());
    ASSERT_NE(zoomed.View().GetScaleRatioText(), whole.View().GetScaleRatioText());

    for (CMapChildFrame* window : {&zoomed, &whole, &zoomed}) {
        SCOPED_TRACE(window == &zoomed ? "zoomed" : "whole");
        Frame().SetInfoText0("stale pointer text");
        Frame().SetStatusPane0Text("stale status");
        Activate(*window);
        EXPECT_EQ(InfoPane(3), window->View().GetScaleText());
        EXPECT_EQ(InfoPane(2), window->View().GetScaleRatioText());
        EXPECT_EQ(
            InfoPane(1), window == &zoomed ? zoomedSelection : FormatResourceString(kMsgSelectedText, {"0"}));
        EXPECT_EQ(InfoPane(0), "");
        EXPECT_EQ(StatusPane0(), "");
    }
}

TEST_F(MapWindowActivationTest, AFullUpdateEmptiesTheSelectionWithItsText)
{
    CMapChildFrame& window = Opened("selected.mdmap");
    SelectEverything(window.View());
    ASSERT_FALSE(window.View().GetSelection().IsEmpty());
    ASSERT_NE(InfoPane(1), FormatResourceString(kMsgSelectedText, {"0"}));
    window.View().OnUpdate(nullptr, UpdateHint::kRebuildFromHeader);
    EXPECT_TRUE(window.View().GetSelection().IsEmpty());
    EXPECT_EQ(InfoPane(1), FormatResourceString(kMsgSelectedText, {"0"}));
}

TEST_F(MapWindowActivationTest, CopyPositionPutsThePositionTextOnTheClipboard)
{
    CMapChildFrame& window = Opened("position.mdmap");
    std::string position;
    ASSERT_TRUE(window.View().GetPositionText(position));
    QGuiApplication::clipboard()->setText("something else");
    ASSERT_TRUE(Frame().Commands().Execute(cmd::kCopyPosition));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), position);
    EXPECT_TRUE(messages_.Shown().empty());
    // Without a clipboard the user is told.
    EXPECT_FALSE(CopyTextToClipboard(position, nullptr));
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgClipboardCannotOpen});
}

// Ctrl+W, shown beside File > Close, closes the active map window; the other stays.
TEST_F(MapWindowActivationTest, CtrlWClosesTheActiveMapWindow)
{
    CMapChildFrame& first = Opened("first.mdmap");
    Opened("second.mdmap");
    ASSERT_EQ(Frame().MapFrames().size(), 2u);
    EXPECT_TRUE(Frame().Commands().Action(cmd::kFileClose)->shortcuts().contains(QKeySequence("Ctrl+W")));
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QTest::keyClick(Frame().ActiveMapFrame()->View().window(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(viewtest::WaitFor([&] { return Frame().MapFrames().size() == 1; }, 5000));
    ASSERT_EQ(Frame().MapFrames().size(), 1u);
    EXPECT_EQ(Frame().MapFrames().front(), &first);
}

// The panes say nothing of a map that is gone: closing its window empties them.
TEST_F(MapWindowActivationTest, ThePanesOfAClosedMapAreEmptied)
{
    CMapChildFrame& window = Opened("closed.mdmap");
    window.View().ShowInfoAt(window.View().rect().center(), 3);
    ASSERT_FALSE(InfoPane(3).empty());
    ASSERT_FALSE(InfoPane(2).empty());
    ASSERT_TRUE(Frame().Commands().Execute(cmd::kFileClose));
    ASSERT_TRUE(viewtest::WaitFor([&] { return Frame().MapFrames().empty(); }, 5000));
    // Once the window has gone, as the event loop deletes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int pane = 0; pane < 4; ++pane)
        EXPECT_EQ(InfoPane(pane), "") << pane;
    EXPECT_EQ(StatusPane0(), "");
}

// What lies under the pointer goes when the pointer leaves the map; a tool's length goes with the
// next move of the pointer, and the position alone ends with nothing after it.
TEST_F(MapWindowActivationTest, PointerTextsGoWithTheirCause)
{
    CMapChildFrame& window = Opened("pointer.mdmap");
    CMapView& view = window.View();
    // Somewhere on land, where the hover finds a country.
    QPoint over;
    for (int x = 10; x < view.width() && over.isNull(); x += 10)
        for (int y = 10; y < view.height() && over.isNull(); y += 10)
            if (view.ShowInfoAt({x, y}, 3) && view.GetHoveredObject())
                over = {x, y};
    ASSERT_FALSE(over.isNull());
    ASSERT_FALSE(InfoPane(0).empty());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    EXPECT_EQ(InfoPane(0), "");
    EXPECT_EQ(view.GetHoveredObject(), nullptr);

    view.OnCircleSelect();
    tooltest::Mouse mouse(view);
    mouse.Press(over).Drag(over, over + QPoint(30, 20)).Release(over + QPoint(30, 20));
    ASSERT_EQ(InfoPane(0).rfind("Radius", 0), 0u) << InfoPane(0);
    mouse.Move(over + QPoint(5, 5)).Move(over + QPoint(7, 7));
    EXPECT_EQ(InfoPane(0).find("Radius"), std::string::npos) << InfoPane(0);

    // With the pointer's position shown and nothing under it: the position alone.
    coordinate_display::Replace(true);
    CLayerIterator layers(*view.GetMapData());
    while (CMapLayer* layer = layers.Next())
        layer->SetVisible(false);
    view.ShowInfoAt(view.rect().center(), 3);
    coordinate_display::Replace(false);
    const QString position = QString::fromStdString(InfoPane(0));
    EXPECT_FALSE(position.isEmpty());
    EXPECT_FALSE(position.trimmed().endsWith('|')) << position.toStdString();
}

} // namespace
