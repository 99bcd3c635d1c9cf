// The tip window beside the mouse: after its delay and only while the mouse is over its view,
// kept on the screen at the edges, hidden once its window is no longer active, silent while
// suspended.
#include "app/view/tip_window.h"
#include "map_view_test_support.h"

#include <QScreen>
#include <QTest>

namespace {

using viewtest::MapViewTest;
using viewtest::WaitFor;

// These tests use the real cursor, window activation and running timers, so they need a platform
// where a window can become active, and they wait in real time.
class TipWindowTest : public MapViewTest {
protected:
    // Waits until the view is active, because a tip hides when its window is not. The checks are
    // EXPECT since an ASSERT cannot be used in a function that returns a value, so a failure here
    // does not stop the test.
    CMapView& Shown()
    {
        CMapView& v = ShowView(400, 300);
        EXPECT_TRUE(WaitForPasses(1));
        v.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&v));
        return v;
    }
    static QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }
};

TEST_F(TipWindowTest, ATipNearAnEdgeStaysOnTheScreen)
{
    CMapView& v = Shown();
    CTipWindow& tip = v.GetTipWindow();
    const QString text = "A tip with a long line of text";
    const QRect screen = Screen();
    // On a screen 1920 wide, topRight() has x 1919 and the first point x 1916, which leaves a tip
    // no room to its right. The centre is the case with room on all sides.
    for (QPoint at : {screen.topRight() + QPoint(-3, 2), screen.bottomRight() - QPoint(3, 3),
             screen.topLeft() + QPoint(1, 1), screen.bottomLeft() + QPoint(2, -2), screen.center()}) {
        SCOPED_TRACE(QString("%1,%2").arg(at.x()).arg(at.y()).toStdString());
        tip.ShowAt(at, text, &v);
        // Read straight after ShowAt, without waiting for the delay: the tip is placed and sized
        // before it becomes visible.
        const QRect placed = tip.geometry();
        EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width();
        // The tip may move left by its own width at most: asked for at 1916 and 200 wide, it may
        // not start before 1716.
        EXPECT_GE(placed.x(), at.x() - placed.width());
        EXPECT_EQ(placed.height(), CTipWindow::LineHeight());
        EXPECT_GT(placed.width(), 20);
        tip.HideAndReset();
    }
}

TEST_F(TipWindowTest, ATipShowsAfterItsDelayOnlyWhileTheMouseIsOverItsView)
{
    CMapView& v = Shown();
    CTipWindow& tip = v.GetTipWindow();
    QCursor::setPos(v.mapToGlobal(QPoint(100, 100)));
    tip.ShowAt(v.mapToGlobal(QPoint(100, 100)), "here", &v);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_TRUE(WaitFor([&] { return tip.isVisible(); }, 1000));
    EXPECT_TRUE(tip.IsShown());
    // If the tip took the activation, its view would lose it, which is the very condition that
    // hides a tip.
    EXPECT_FALSE(tip.isActiveWindow());
    // Once shown it follows the mouse at once.
    tip.ShowAt(v.mapToGlobal(QPoint(150, 120)), "there", &v);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.GetText(), "there");
    tip.HideAndReset();

    // The mouse left the view before the delay ended: nothing shows.
    tip.ShowAt(v.mapToGlobal(QPoint(100, 100)), "gone", &v);
    // The view is 400 by 300, so this point lies outside it.
    QCursor::setPos(v.mapToGlobal(QPoint(600, 600)));
    // The condition is never true, so the wait runs its full length, twice the delay, before the
    // tip's absence is checked.
    WaitFor([] { return false; }, 2 * CTipWindow::kDefaultShowDelay);
    EXPECT_FALSE(tip.isVisible());

    // Suspended, no request shows anything until resumed.
    QCursor::setPos(v.mapToGlobal(QPoint(100, 100)));
    tip.Suspend();
    tip.ShowAt(v.mapToGlobal(QPoint(100, 100)), "quiet", &v);
    WaitFor([] { return false; }, 2 * CTipWindow::kDefaultShowDelay);
    EXPECT_FALSE(tip.isVisible());
    tip.Resume();
    tip.ShowAt(v.mapToGlobal(QPoint(100, 100)), "again", &v);
    EXPECT_TRUE(WaitFor([&] { return tip.isVisible(); }, 1000));
}

TEST_F(TipWindowTest, ATipGoesWhenTheMouseLeavesItsView)
{
    CMapView& v = Shown();
    CTipWindow& tip = v.GetTipWindow();
    QCursor::setPos(v.mapToGlobal(QPoint(100, 100)));
    v.ShowTip(QPoint(100, 100), "here");
    ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }, 1000));
    QEvent leave(QEvent::Leave);
    // sendEvent delivers before it returns, so the tip must be gone without any wait. The cursor
    // is still over the view, so it is the event alone that hides the tip.
    QApplication::sendEvent(&v, &leave);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.IsShown());
}

TEST_F(TipWindowTest, ATipHidesOnceItsWindowIsNoLongerActive)
{
    CMapView& v = Shown();
    CTipWindow& tip = v.GetTipWindow();
    QCursor::setPos(v.mapToGlobal(QPoint(100, 100)));
    tip.ShowAt(v.mapToGlobal(QPoint(100, 100)), "here", &v);
    ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }, 1000));
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The tip may notice the change as late as one watch interval afterwards; the 500 is slack for
    // a slow machine.
    EXPECT_TRUE(WaitFor([&] { return !tip.isVisible(); }, CTipWindow::kWatchInterval + 500));
    EXPECT_FALSE(tip.IsShown());
}

TEST_F(TipWindowTest, TheTimerAnswersAsItsStateSays)
{
    CMapView& v = Shown();
    CTipWindow& tip = v.GetTipWindow();
    // A delay of 0 answers 1 and leaves no timer running, since the next call answers 0 for a
    // fresh start. Asking again while that timer runs answers 2, and after KillDelayTimer a start
    // answers 0 once more.
    EXPECT_EQ(tip.SetDelayTimer(0), 1);
    EXPECT_EQ(tip.SetDelayTimer(250), 0);
    EXPECT_EQ(tip.SetDelayTimer(250), 2);
    tip.KillDelayTimer();
    EXPECT_EQ(tip.SetDelayTimer(250), 0);
    tip.KillDelayTimer();
    // The tip's font: the default face of 8 points while the profile names none.
    EXPECT_EQ(tip.font().pointSize(), 8);
    EXPECT_EQ(tip.font().family(), "Sans");
}

} // namespace
