/*
 * Checks a pane that draws a progress value as a filled bar, and the status bar that holds such a
 * pane among text panes. The fill is judged from the pixels of a grabbed image, the rest from what
 * the widgets report. Two tests wait until their window is exposed, since they depend on real
 * repaints and layout. Panes are created before texts or values are set in them.
 */
#include "app/progress_status_bar.h"

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The share of a row inside the pane's frame, above its text, that is the bar colour.
double FilledShare(CProgressPane& pane)
{
    QImage image = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int y = 1;
    int filled = 0;
    // The outermost column on each side belongs to the frame, so both the loop and the divisor
    // leave out 2 columns: 198 remain of an image 200 wide.
    for (int x = 1; x + 1 < image.width(); ++x)
        filled += QColor(image.pixel(x, y)) == QColor(CProgressPane::kBarColor);
    return double(filled) / (image.width() - 2);
}

TEST(ProgressPane, FillsInProportionToTheValue)
{
    CProgressPane pane;
    pane.setFixedSize(200, 20);
    pane.show();
    struct Case {
        int value;
        double share;
    };
    for (Case c : {Case {0, 0.0}, Case {50, 0.5}, Case {100, 1.0}, Case {150, 1.0}, Case {-5, 0.0}}) {
        pane.SetProgress(c.value, "");
        EXPECT_NEAR(FilledShare(pane), c.share, 0.01) << c.value;
    }
    // A value of 0 draws no bar, only the text.
    pane.SetProgress(0, "Reading 0%");
    QImage image = pane.grab().toImage();
    EXPECT_EQ(FilledShare(pane), 0.0);
    EXPECT_EQ(pane.Text(), "Reading 0%");
    EXPECT_GT(image.width(), 0);
}

TEST(ProgressPane, ABurstOfValuesRepaintsAtMostTenTimesASecondAndEndsOnTheLast)
{
    CProgressPane pane;
    pane.setFixedSize(200, 20);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    // Lets the paints caused by showing the pane pass, so that they are not counted in the burst.
    QTest::qWait(CProgressPane::kMinimumRepaintMs * 2);
    int before = pane.PaintCount();
    QElapsedTimer clock;
    clock.start();
    for (int value = 1; value <= 100; ++value) {
        pane.SetProgress(value, QString("%1%").arg(value));
        QCoreApplication::processEvents();
    }
    qint64 spent = clock.elapsed();
    int painted = pane.PaintCount() - before;
    // The limit grows with the time the loop took: at an interval of 100 ms and a loop of 250 ms,
    // 2 + 2 paints are allowed.
    EXPECT_LE(painted, 2 + spent / CProgressPane::kMinimumRepaintMs);
    // The last value may still wait for its repaint; this gives it time to appear.
    QTest::qWait(CProgressPane::kMinimumRepaintMs * 3);
    EXPECT_GT(pane.PaintCount() - before, 0) << painted << " " << spent;
    EXPECT_NEAR(FilledShare(pane), 1.0, 0.01);
}

TEST(ProgressStatusBar, PanesHoldTextsAndTheProgressPaneItsValue)
{
    CProgressStatusBar bar;
    const StatusPaneSpec panes[] = {{150, true}, {150, false}, {100, false}};
    // The second argument is the index of the progress pane, so its text is read as pane 1;
    // without it, as for info below, there is no such pane.
    bar.CreatePanes(panes, 1);
    ASSERT_EQ(bar.PaneCount(), 3);
    ASSERT_NE(bar.ProgressPane(), nullptr);
    bar.SetPaneText(0, "Ready");
    bar.SetPaneText(2, "1:25000");
    bar.SetProgress(40, "Saving 40%");
    EXPECT_EQ(bar.PaneText(0), "Ready");
    EXPECT_EQ(bar.PaneText(1), "Saving 40%");
    EXPECT_EQ(bar.ProgressPane()->Value(), 40);
    EXPECT_EQ(bar.PaneText(2), "1:25000");
    EXPECT_EQ(bar.PaneText(7), "");
    bar.SetPaneText(-1, "ignored");

    CProgressStatusBar info;
    info.SetGripAllowed(false);
    info.CreatePanes(panes);
    EXPECT_FALSE(info.isSizeGripEnabled());
    EXPECT_EQ(info.ProgressPane(), nullptr);
}

TEST(ProgressStatusBar, ATextPaneWidensToItsWidestTextAndKeepsThatWidth)
{
    CProgressStatusBar bar;
    bar.SetGripAllowed(false);
    const StatusPaneSpec panes[] = {{250, true}, {250, false}, {100, false}, {150, false}};
    bar.CreatePanes(panes);
    bar.resize(1000, bar.sizeHint().height());
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    auto* size = qobject_cast<QLabel*>(bar.Pane(3));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(bar.Pane(4), nullptr);
    const int asked = size->width();
    // Activating the layout applies a new width at once instead of with a later event.
    const auto show = [&](const QString& text) {
        bar.SetPaneText(3, text);
        bar.layout()->activate();
    };
    const QString narrow = "1.2 x 0.8 miles", wide = "24,873.6 x 17,376.3 miles";
    // The test proves something only if one text fits the asked width and the other does not,
    // which depends on the font in use.
    ASSERT_LT(size->fontMetrics().horizontalAdvance(narrow), asked);
    ASSERT_GT(size->fontMetrics().horizontalAdvance(wide), asked);

    show(narrow);
    EXPECT_EQ(size->width(), asked);
    show(wide);
    EXPECT_GE(size->contentsRect().width(), size->fontMetrics().horizontalAdvance(wide));
    const int widened = size->width();
    show(narrow);
    EXPECT_EQ(size->width(), widened);
    // The wide pane still lets the bar get narrower than its panes together.
    EXPECT_LT(bar.minimumSizeHint().width(), widened);
}

} // namespace
