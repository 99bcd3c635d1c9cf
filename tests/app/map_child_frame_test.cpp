// The map window in the main window: the view's commands are offered only while a map window is
// there and its map is drawn, they reach its view through the command table and their standard
// keys, and Close closes the window.
#include "app/command_ids.h"
#include "app/layers/layer_list_view.h"
#include "app/map_child_frame.h"
#include "app/map_document.h"
#include "app/view/map_view.h"
#include "graphics/graphics_library.h"
#include "tests/app/app_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

const std::vector<int> kViewCommands
    = {cmd::kZoomIn, cmd::kZoomOut, cmd::kZoomWhole, cmd::kFilePrint, cmd::kEditCopy, cmd::kCopyPosition,
        cmd::kFileClose, cmd::kFileSave, cmd::kFileSaveAs, cmd::kToolSelect, cmd::kToolZoom, cmd::kToolPan,
        cmd::kToolMeasure, cmd::kToolRecentre, cmd::kSelectCircle, cmd::kSelectPolygon, cmd::kSelectByClass};

bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 30000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class MapChildFrameTest : public ::testing::Test {
protected:
    MapChildFrameTest()
    {
        StartGraphicsLibrary();
        started_.Frame().resize(800, 600);
        started_.Frame().show();
    }
    ~MapChildFrameTest() override { StopGraphicsLibrary(); }

    bool Enabled(int id) { return started_.Frame().Commands().QueryState(id).IsEnabled(); }
    // The map window of the sample map, once its first drawing has ended.
    CMapChildFrame& OpenSample()
    {
        CMapDocument* document = started_.app.OpenDocumentFile(MAPDESK_DATA_DIR "/sample.mdmap");
        EXPECT_NE(document, nullptr);
        CMapChildFrame* frame = started_.Frame().ActiveMapFrame();
        EXPECT_NE(frame, nullptr);
        EXPECT_TRUE(WaitFor([&] { return frame->View().GetPassCount() > 0 && frame->View().CanUseMap(); }));
        return *frame;
    }
    double VisibleWidth(CMapChildFrame& frame)
    {
        WaitFor([&] { return frame.View().CanUseMap(); });
        return frame.View().GetVisibleWidth();
    }

    AppFolders folders_;
    CScriptedMessageSink messages_;
    StartedApp started_ {folders_};
};

TEST_F(MapChildFrameTest, TheViewsCommandsNeedAMapWindow)
{
    for (int id : kViewCommands)
        EXPECT_FALSE(Enabled(id)) << id;
    CMapChildFrame& frame = OpenSample();
    EXPECT_TRUE(frame.widget()->isAncestorOf(&frame.View()));
    EXPECT_TRUE(frame.widget()->isAncestorOf(&frame.LayerList()));
    EXPECT_EQ(frame.windowTitle().toStdString(), frame.Document().GetTitle());
    for (int id : kViewCommands)
        EXPECT_TRUE(Enabled(id)) << id;
    // Zoom back has a step to go back to only after a zoom.
    EXPECT_FALSE(Enabled(cmd::kZoomBack));
    // The tool commands arm the view's tools; clearing needs a selection.
    EXPECT_FALSE(Enabled(cmd::kClearSelection));
    ASSERT_TRUE(started_.Frame().Commands().Execute(cmd::kToolZoom));
    EXPECT_EQ(&frame.View().GetCurrentTool(), &frame.View().GetTool(CMapView::Tool::Zoom));
    ASSERT_TRUE(started_.Frame().Commands().Execute(cmd::kToolSelect));
    EXPECT_EQ(&frame.View().GetCurrentTool(), &frame.View().GetTool(CMapView::Tool::Default));

    ASSERT_TRUE(started_.Frame().Commands().Execute(cmd::kFileClose));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(started_.Frame().MapFrames().empty());
    for (int id : kViewCommands)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(messages_.Shown().empty());
}

// Zoom in halves the visible width, zoom out doubles it, the whole map shows the extent; the
// standard zoom keys run the same commands.
TEST_F(MapChildFrameTest, ZoomCommandsAndTheirKeysReachTheView)
{
    CMapChildFrame& frame = OpenSample();
    CCommandTable& commands = started_.Frame().Commands();
    EXPECT_EQ(commands.Action(cmd::kZoomIn)->shortcut(), QKeySequence(QKeySequence::ZoomIn));
    EXPECT_EQ(commands.Action(cmd::kZoomOut)->shortcut(), QKeySequence(QKeySequence::ZoomOut));
    ASSERT_TRUE(commands.Execute(cmd::kZoomWhole));
    const double whole = VisibleWidth(frame);
    ASSERT_GT(whole, 0);

    ASSERT_TRUE(commands.Execute(cmd::kZoomIn));
    EXPECT_NEAR(VisibleWidth(frame), whole / 2, whole * 1e-6);
    EXPECT_TRUE(Enabled(cmd::kZoomBack));
    ASSERT_TRUE(commands.Execute(cmd::kZoomOut));
    EXPECT_NEAR(VisibleWidth(frame), whole, whole * 1e-6);

    started_.Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&started_.Frame()));
    frame.View().setFocus();
    QTest::keySequence(&frame.View(), QKeySequence(QKeySequence::ZoomIn));
    EXPECT_NEAR(VisibleWidth(frame), whole / 2, whole * 1e-6);
    QTest::keySequence(&frame.View(), QKeySequence(QKeySequence::ZoomIn));
    EXPECT_NEAR(VisibleWidth(frame), whole / 4, whole * 1e-6);
    ASSERT_TRUE(commands.Execute(cmd::kZoomWhole));
    EXPECT_NEAR(VisibleWidth(frame), whole, whole * 1e-6);
}

} // namespace
