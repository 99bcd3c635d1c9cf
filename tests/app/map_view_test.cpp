// The map view drawing the sample map headless: the same picture as maprender, a pass stopped by
// Escape, a paint that needs a new picture during a pass, redraws held back by the modal state,
// view requests applied once, resizing.
#include "app/view/map_view_services.h"
#include "app/view/view_request.h"
#include "map_view_test_support.h"
#include "platform/messages/scripted_message_sink.h"

#include <QImage>

#include <utility>

namespace {

using viewtest::MapViewTest;
using viewtest::WaitFor;

QImage Maprender(const testsupport::ScratchDir& dir, int width, int height)
{
    const std::string png = (dir / "maprender.png").string();
    std::string out;
    const int status
        = testsupport::RunCommand(std::string(MAPDESK_BIN_DIR) + "/maprender " + viewtest::SampleMap() + " "
                + png + " " + std::to_string(width) + " " + std::to_string(height) + " 2>&1",
            &out);
    EXPECT_EQ(status, 0) << out;
    return QImage(QString::fromStdString(png));
}

// The view of the whole map draws what maprender draws of it at the same size; labels may
// settle a pixel apart.
TEST_F(MapViewTest, DrawsTheSampleMapAsMaprenderDoes)
{
    CMapView& v = ShowView(800, 500);
    ASSERT_TRUE(WaitForPasses(1));
    EXPECT_EQ(v.GetPassCount(), 1);
    EXPECT_FALSE(v.IsRedrawNeeded());
    const QImage drawn = Front();
    drawn.save(QString::fromStdString((dir / "view.png").string()));
    const QImage oracle = Maprender(dir, 800, 500);
    ASSERT_FALSE(oracle.isNull());
    const double share = viewtest::DifferingShare(drawn, oracle);
    EXPECT_LT(share, 0.01) << "view.png and maprender.png in " << dir.Path();
    // The frame's busy state was entered and left, and nothing is drawn again unasked.
    EXPECT_FALSE(frame.busy);
    EXPECT_GT(monitor->pumps, 0);
    QApplication::processEvents();
    EXPECT_EQ(v.GetPassCount(), 1);
}

// Escape held down stops the pass at the monitor's next check; nothing draws again by itself.
TEST_F(MapViewTest, EscapeStopsAPass)
{
    CMapView& v = ShowView(800, 500);
    ASSERT_TRUE(WaitForPasses(1));
    const std::int64_t wholePass = monitor->objects;
    const int labels = document.map.GetLabelLayer().GetCount();
    frame.cancelQuestions = 0;
    frame.cancelAfter = 2;
    v.OnUpdate(nullptr, UpdateHint::kRefreshWithoutMoving);
    ASSERT_TRUE(WaitForPasses(2));
    EXPECT_LT(monitor->objects - wholePass, wholePass / 2);
    EXPECT_LT(document.map.GetLabelLayer().GetCount(), labels);
    EXPECT_FALSE(v.IsRedrawNeeded());
    EXPECT_FALSE(frame.busy);
    frame.escapeHeld = false;
    frame.cancelAfter = 0;
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(v.GetPassCount(), 2);
}

// A change during a pass: the paint that follows stops the pass (through the stop request and
// the monitor's state) and the next pass draws the new picture whole.
TEST_F(MapViewTest, APaintNeedingANewPictureStopsThePassAndDrawsAgain)
{
    CMapView& v = ShowView(800, 500);
    ASSERT_TRUE(WaitForPasses(1));
    int stops = 0;
    bool zoomed = false;
    monitor->onPump = [&] {
        if (std::exchange(zoomed, true))
            return;
        v.ZoomIn();
        stops = frame.stopRequests;
    };
    v.OnUpdate(nullptr, UpdateHint::kRefreshWithoutMoving);
    ASSERT_TRUE(WaitForPasses(3));
    EXPECT_GT(frame.stopRequests, stops);
    EXPECT_FALSE(v.IsRedrawNeeded());
    const QImage picture = Front();
    // The same view drawn again undisturbed gives the same picture.
    v.OnUpdate(nullptr, UpdateHint::kRefreshWithoutMoving);
    ASSERT_TRUE(WaitForPasses(4));
    EXPECT_EQ(viewtest::DifferingShare(Front(), picture, 0), 0);
    EXPECT_GT(viewtest::DifferingShare(picture, Maprender(dir, 800, 500), 0), 0.2);
}

// A paint while a pass runs and nothing new is needed is only a copy: the pass goes on.
TEST_F(MapViewTest, APaintDuringAPassWithNothingNewIsACopy)
{
    CMapView& v = ShowView(800, 500);
    ASSERT_TRUE(WaitForPasses(1));
    const std::int64_t wholePass = monitor->objects;
    int stops = -1;
    monitor->onPump = [&] {
        if (stops >= 0)
            return;
        stops = frame.stopRequests;
        v.repaint();
    };
    v.OnUpdate(nullptr, UpdateHint::kRefreshWithoutMoving);
    ASSERT_TRUE(WaitForPasses(2));
    EXPECT_EQ(frame.stopRequests, stops);
    EXPECT_EQ(monitor->objects, 2 * wholePass);
}

// In the middle of a pass the window shows what the pass has drawn so far on the background,
// straight from the back buffer, while the last picture waits in the front image; the end of the
// pass gives the front image the new picture whole.
TEST_F(MapViewTest, APaintDuringAPassShowsWhatItHasDrawnSoFar)
{
    CMapView& v = ShowView(800, 500);
    ASSERT_TRUE(WaitForPasses(1));
    const QImage whole = Front();
    QImage shown, buffer, front;
    monitor->onPump = [&] {
        if (!shown.isNull() || monitor->pumps < 3)
            return;
        shown = v.grab().toImage();
        buffer = v.GetSurface()->BackBuffer().copy(0, 0, 800, 500);
        front = v.GetSurface()->FrontImage().copy();
    };
    v.OnUpdate(nullptr, UpdateHint::kRefreshWithoutMoving);
    ASSERT_TRUE(WaitForPasses(2));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(viewtest::DifferingShare(shown, buffer, 0), 0);
    EXPECT_GT(viewtest::DifferingShare(shown, whole, 0), 0.001);
    EXPECT_EQ(viewtest::DifferingShare(front, whole, 0), 0);
    EXPECT_EQ(viewtest::DifferingShare(Front(), whole, 0), 0);
}

// A redraw asked for while the view is in its modal state (a dialog runs) waits for its end.
TEST_F(MapViewTest, ARedrawDuringTheModalStateFollowsIt)
{
    CMapView& v = ShowView(800, 500);
    ASSERT_TRUE(WaitForPasses(1));
    v.BeginModalTool();
    v.ZoomIn();
    v.repaint();
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(v.GetPassCount(), 1);
    EXPECT_TRUE(v.IsRedrawNeeded());
    EXPECT_FALSE(v.CanUseMap());
    v.EndModalTool();
    ASSERT_TRUE(WaitForPasses(2));
    EXPECT_FALSE(v.IsRedrawNeeded());
    EXPECT_TRUE(v.CanUseMap());
}

// A pan shows at once the last picture moved with the map and the uncovered strips drawn from
// the objects held; the pass that follows changes little more than the labels.
TEST_F(MapViewTest, APanShowsTheMovedPictureAtOnce)
{
    CMapView& v = ShowView(800, 500);
    ASSERT_TRUE(WaitForPasses(1));
    v.ZoomToDraggedRect(200, 100, 600, 350);
    ASSERT_TRUE(WaitForPasses(2));
    const QImage before = Front();
    v.PanByPixels(100, -40);
    const QImage preview = Front();
    EXPECT_EQ(preview.copy(100, 0, 700, 460), before.copy(0, 40, 700, 460));
    ASSERT_TRUE(WaitForPasses(3));
    const QImage after = Front();
    EXPECT_LT(viewtest::DifferingShare(preview, after), 0.05);
    // The strips are drawn, not left as background.
    EXPECT_LT(viewtest::DifferingShare(preview.copy(0, 0, 100, 500), after.copy(0, 0, 100, 500)), 0.1);
    EXPECT_LT(viewtest::DifferingShare(preview.copy(0, 460, 800, 40), after.copy(0, 460, 800, 40)), 0.1);
}

// A view request handed to the view is applied by the next update, once, and consumed even when
// its centre cannot be converted.
TEST_F(MapViewTest, ViewRequestsAreAppliedOnce)
{
    CMapView& v = ShowView(800, 500);
    ASSERT_TRUE(WaitForPasses(1));
    v.SetViewRequest(FormatViewRequest(52.52, 13.405, 1000, "km"));
    v.OnUpdate(nullptr, UpdateHint::kRefreshWithoutMoving);
    EXPECT_FALSE(v.HasViewRequest());
    EXPECT_NEAR(v.GetVisibleWidth() * v.GetUnitsFactor(), 1e6, 1e3);
    double latitude = 0, longitude = 0;
    ASSERT_TRUE(v.PixelToGeographic(400, 250, latitude, longitude));
    EXPECT_NEAR(latitude, 52.52, 0.1);
    EXPECT_NEAR(longitude, 13.405, 0.1);
    EXPECT_TRUE(v.IsRedrawNeeded());
    const FloatRect applied = v.Geometry().GetVisibleRect();
    v.OnUpdate(nullptr, UpdateHint::kRefreshWithoutMoving);
    EXPECT_EQ(v.Geometry().GetVisibleRect(), applied);
    ASSERT_TRUE(WaitForPasses(2));

    CScriptedMessageSink messages;
    v.SetViewRequest("#view:lat=nan&lon=0&width=5&unit=km");
    v.OnUpdate(nullptr, UpdateHint::kRefreshWithoutMoving);
    EXPECT_FALSE(v.HasViewRequest());
    EXPECT_EQ(messages.ShownIds(), std::vector<int> {62368});
    EXPECT_EQ(v.Geometry().GetVisibleRect(), applied);
}

// Resizing keeps the centre and the scale and draws again once the size has settled; a map
// given to a view before it shows is fitted to the size it shows at.
TEST_F(MapViewTest, ResizingKeepsCentreAndScale)
{
    CMapView& v = ShowView(800, 500);
    ASSERT_TRUE(WaitForPasses(1));
    v.ZoomToDraggedRect(100, 100, 300, 225);
    ASSERT_TRUE(WaitForPasses(2));
    const double scale = v.GetScale(0);
    const FloatPoint centre = v.Geometry().GetVisibleRect().Centre();
    v.resize(1000, 400);
    v.resize(1100, 420);
    ASSERT_TRUE(WaitForPasses(3));
    EXPECT_EQ(v.GetPassCount(), 3);
    EXPECT_NEAR(v.GetScale(0), scale, scale * 1e-4);
    EXPECT_NEAR(v.Geometry().GetVisibleRect().Centre().x, centre.x, 1);
    EXPECT_EQ(Front().size(), QSize(1100, 420));

    CMapView late(document, nullptr);
    late.resize(640, 480);
    late.OnInitialUpdate();
    EXPECT_EQ(late.GetSurface(), nullptr);
    late.show();
    ASSERT_NE(late.GetSurface(), nullptr);
    CViewGeometry expected;
    expected.SetClientSize(640, 480);
    expected.SetPixelsPerUnit(late.GetSurface()->PixelsPerUnit());
    expected.ShowNewMap(document.map.GetHeader()->extent);
    EXPECT_DOUBLE_EQ(late.Geometry().GetReferenceScale(), expected.GetReferenceScale());
}

} // namespace
