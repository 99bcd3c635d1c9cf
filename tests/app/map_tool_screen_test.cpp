// On a real X server (run by the gui test under Xvfb): the tip window at each screen edge stays
// inside the screen, and the rubber band of a drag shows on the screen. Screenshots go to the
// folder in MAPDESK_SCREENSHOTS.
#include "app/view/tip_window.h"
#include "map_tool_test_support.h"
#include "map_view_test_support.h"

#include <QScreen>
#include <QTest>

#include <functional>

namespace {

using tooltest::Mouse;
using viewtest::MapViewTest;
using viewtest::WaitFor;

const QColor kTipColour(255, 255, 112);

QImage GrabScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

void Save(const QImage& image, const std::string& name)
{
    const QByteArray folder = qgetenv("MAPDESK_SCREENSHOTS");
    if (!folder.isEmpty())
        image.save(QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png");
}

// How long the X server may take to show what the program drew.
constexpr int kScreenMilliseconds = 60000;

// The screen once it shows what is looked for, the same in two grabs in a row: the X server
// shows a window's picture a while after the program drew it.
QImage ScreenShowing(const std::function<bool(const QImage&)>& shows)
{
    QImage previous, shot;
    WaitFor(
        [&] {
            previous = shot;
            shot = GrabScreen();
            return shows(shot) && shot == previous;
        },
        kScreenMilliseconds);
    return shot;
}

// The box of the pixels of the tip's colour on the screen; empty when there are none.
QRect TipColouredBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) == kTipColour)
                box |= QRect(x, y, 1, 1);
    return box;
}

class ScreenTest : public MapViewTest {
protected:
    CMapView& Shown()
    {
        CMapView& v = ShowView(640, 400);
        v.move(100, 100);
        EXPECT_TRUE(WaitForPasses(1));
        v.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&v, kScreenMilliseconds));
        return v;
    }
};

TEST_F(ScreenTest, DISABLED_TipsAtTheScreenEdgesAndTheBandOfADrag)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on an X server";
    CMapView& v = Shown();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    CTipWindow& tip = v.GetTipWindow();
    struct Edge {
        const char* name;
        QPoint at;
    };
    for (const Edge& edge : {Edge {"tip-top-right", screen.topRight() + QPoint(-2, 2)},
             Edge {"tip-bottom-right", screen.bottomRight() - QPoint(2, 2)},
             Edge {"tip-bottom-left", screen.bottomLeft() + QPoint(2, -2)},
             Edge {"tip-top-left", screen.topLeft() + QPoint(2, 2)}}) {
        SCOPED_TRACE(edge.name);
        QCursor::setPos(v.mapToGlobal(QPoint(50, 50)));
        tip.ShowAt(edge.at, "Distance: 1,234.567 kilometres", &v);
        ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }, kScreenMilliseconds));
        // The tip drawn where it now is, not where it was.
        const QImage shot = ScreenShowing([&](const QImage& screen) {
            const QRect coloured = TipColouredBox(screen);
            return !coloured.isEmpty() && tip.geometry().contains(coloured);
        });
        Save(shot, edge.name);
        const QRect coloured = TipColouredBox(shot);
        ASSERT_FALSE(coloured.isEmpty()) << "the tip is on the screenshot";
        EXPECT_TRUE(screen.contains(tip.geometry()));
        EXPECT_TRUE(tip.geometry().contains(coloured));
        tip.HideAndReset();
    }

    // The zoom tool's band while the mouse is down.
    const QImage before = GrabScreen();
    v.OnZoomTool();
    Mouse mouse(v);
    mouse.Press({100, 80}).Drag({100, 80}, {400, 300});
    const QPoint corner = v.mapToGlobal(QPoint(250, 80)) - screen.topLeft();
    const QImage dragging
        = ScreenShowing([&](const QImage& shown) { return shown.pixel(corner) != before.pixel(corner); });
    Save(dragging, "zoom-band");
    EXPECT_NE(dragging.pixel(corner), before.pixel(corner)) << "the band's top edge shows";
    mouse.Release({400, 300});
}

} // namespace
