/*
 * Drives the progress monitor of a drawing pass with a fake frame and a clock the tests move by
 * hand, so that its time limits can be checked without waiting. Boxes reported by AddBounds or
 * AddQuadBounds gather until a flush hands their widened union to the surface's repaint handler,
 * which records it. Between objects the monitor pumps the frame's messages and then looks for a
 * cancel. BeforeLayer and AddBounds return 0 to go on or kStop to end the pass.
 */
#include "app/window_draw_progress_monitor.h"

#include "graphics/graphic_layer.h"
#include "graphics/graphics_library.h"
#include "graphics/window_surface.h"

#include <gtest/gtest.h>

namespace {

class FakeFrame : public ILongOperationFrame {
public:
    void PumpMessages(bool idle) override
    {
        ++pumps;
        lastIdle = idle;
        // Lets a test change the state in the middle of a pump, as a real message handler could.
        if (onPump)
            onPump();
    }
    int IsCancelRequested() override { return cancel ? 1 : 0; }
    void SetStopRequest(bool stop) override { stopRequests.push_back(stop); }

    int pumps = 0;
    bool lastIdle = false;
    bool cancel = false;
    std::vector<bool> stopRequests;
    std::function<void()> onPump;
};

class MonitorTest : public ::testing::Test {
protected:
    // The library is started before the surface is made, and TearDown goes the other way round.
    // World and device rectangles are both 200x100, so one world unit is one pixel and boxes can
    // be compared with repainted pixels directly.
    void SetUp() override
    {
        ASSERT_EQ(StartGraphicsLibrary(), 1);
        surface_ = std::make_unique<CWindowSurface>(true);
        surface_->SetSize(200, 100, 0);
        surface_->SetWorldRect({0, 0, 200, 100}, true);
        surface_->SetDeviceRectInt({0, 0, 200, 100});
        surface_->SetRepaintHandler([this](const QRect& r) { repaints_.push_back(r); });
    }
    void TearDown() override
    {
        surface_.reset();
        StopGraphicsLibrary();
    }
    // The monitor gets a raw surface pointer and callbacks that capture the fixture, so it must
    // not outlive the test.
    CWindowDrawProgressMonitor Make(bool withFrame = true)
    {
        return CWindowDrawProgressMonitor(
            surface_.get(),
            [this, withFrame]() -> ILongOperationFrame* { return withFrame ? &frame_ : nullptr; },
            [this] { return now_; });
    }

    std::unique_ptr<CWindowSurface> surface_;
    FakeFrame frame_;
    std::int64_t now_ = 1000;
    std::vector<QRect> repaints_;
    CGraphicLayer layer_;
};

TEST_F(MonitorTest, EachLayerClearsTheStopRequestAndEndsWithAFlush)
{
    auto monitor = Make();
    EXPECT_EQ(monitor.BeforeLayer(layer_), 0);
    EXPECT_EQ(frame_.stopRequests, std::vector<bool> {false});
    EXPECT_EQ(monitor.AddBounds({10, 10, 20, 20}, layer_), 0);
    EXPECT_EQ(monitor.AddBounds({30, 40, 50, 60}, layer_), 0);
    EXPECT_TRUE(repaints_.empty()); // a fast layer shows once, after it
    EXPECT_EQ(monitor.AfterLayer(layer_), 0);
    ASSERT_EQ(repaints_.size(), 1u);
    // The union of the boxes, widened by 5% of its size on each side.
    QRect shown = repaints_[0];
    // The union is 10 to 50 in x; 5% of 40 is 2, which gives 8 to 52. QRect::right() is the last
    // pixel inside, so 52 reads as 51. The width limit rules out a repaint of the whole 200-pixel
    // surface.
    EXPECT_LE(shown.left(), 8);
    EXPECT_GE(shown.right(), 51);
    EXPECT_LT(shown.width(), 60);
    EXPECT_EQ(monitor.PendingBoxCount(), 0);
    EXPECT_EQ(monitor.GetObjectCount(), 2);
    EXPECT_EQ(frame_.pumps, 0);
}

TEST_F(MonitorTest, PumpsEveryHalfSecondAndFlushesEveryTwoSeconds)
{
    auto monitor = Make();
    monitor.BeforeLayer(layer_);
    // The clock advances only here. A pump needs more than 500 ms, so at steps of 100 ms it comes
    // every 600: eight fit into 5000 ms, as the ninth would be due at 5400. AfterLayer is not
    // called, so both repaints come from the timed flush.
    for (int step = 1; step <= 50; ++step) {
        now_ += 100; // 100 ms of drawing per object
        ASSERT_EQ(monitor.AddBounds({float(step), 1, float(step) + 1, 2}, layer_), 0);
    }
    // 5 s of drawing: a pump after each 500 ms gone by, a flush after each 2000 ms.
    EXPECT_EQ(frame_.pumps, 8); // 600, 1200, ... : more than 500 ms since the last
    EXPECT_TRUE(frame_.lastIdle);
    EXPECT_EQ(repaints_.size(), 2u);
}

TEST_F(MonitorTest, EscapeOrAStopSeenAtAPumpCancelsThePass)
{
    auto monitor = Make();
    monitor.BeforeLayer(layer_);
    now_ += 100;
    EXPECT_EQ(monitor.AddBounds({1, 1, 2, 2}, layer_), 0);
    frame_.cancel = true;
    now_ += 100;
    EXPECT_EQ(monitor.AddBounds({1, 1, 2, 2}, layer_), 0); // not tested between pumps
    // This makes 600 ms since the start, enough for the first pump, and only there is the waiting
    // cancel seen.
    now_ += 400;
    EXPECT_EQ(monitor.AddBounds({1, 1, 2, 2}, layer_), CDrawObserver::kStop);
    EXPECT_EQ(monitor.GetState(), CDrawObserver::kStop);
    // The state carries the cancel into the next layer's checks.
    EXPECT_EQ(monitor.BeforeLayer(layer_), CDrawObserver::kStop);
}

TEST_F(MonitorTest, WithoutAMainFrameThePassStops)
{
    auto monitor = Make(false);
    EXPECT_EQ(monitor.BeforeLayer(layer_), CDrawObserver::kStop);

    bool gone = false;
    std::function<ILongOperationFrame*()> source
        = [&]() -> ILongOperationFrame* { return gone ? nullptr : &frame_; };
    CWindowDrawProgressMonitor closing(surface_.get(), source, [this] { return now_; });
    closing.BeforeLayer(layer_);
    // The frame is there before the pump and gone after it, so the monitor must ask the source
    // again and not go on with the pointer it had.
    frame_.onPump = [&] { gone = true; }; // the program starts to close during the pump
    now_ += 600;
    EXPECT_EQ(closing.AddBounds({1, 1, 2, 2}, layer_), CDrawObserver::kStop);
}

TEST_F(MonitorTest, QuadBoundsCountAsTheirBox)
{
    auto monitor = Make();
    monitor.BeforeLayer(layer_);
    // The corners span x from 90 to 130. Widened by 5% of 40, that is 88 to 132, with 131 as the
    // last pixel.
    monitor.AddQuadBounds(
        {FloatPoint {100, 50}, FloatPoint {120, 40}, FloatPoint {130, 70}, FloatPoint {90, 60}}, layer_);
    monitor.FlushDirtyArea();
    ASSERT_EQ(repaints_.size(), 1u);
    EXPECT_LE(repaints_[0].left(), 88);
    EXPECT_GE(repaints_[0].right(), 131);
    monitor.FlushDirtyArea(); // nothing more to show
    EXPECT_EQ(repaints_.size(), 1u);
}

} // namespace
