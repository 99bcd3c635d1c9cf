/*
 * Tracks the area covered by the boxes reported while layers are drawn, and shows it in the window
 * from time to time. Object and quad reports both end in AddBounds, which first pumps messages and
 * flushes if their intervals have passed, then merges the new box into the pending area. The end
 * of a layer flushes what remains. Stopping is signalled through the state and the return value.
 */
#include "app/window_draw_progress_monitor.h"

#include "graphics/graphic_object.h"
#include "graphics/window_surface.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

std::int64_t SteadyMilliseconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

} // namespace

// clock_ is declared before the two times, so it is already set when they are read from it.
CWindowDrawProgressMonitor::CWindowDrawProgressMonitor(
    CWindowSurface* surface, FrameSource frame, Clock clock)
    : surface_(surface)
    , frame_(std::move(frame))
    , clock_(clock ? std::move(clock) : Clock(SteadyMilliseconds))
    , lastFlush_(clock_())
    , lastPump_(lastFlush_)
{
}

int CWindowDrawProgressMonitor::Stop()
{
    SetState(kStop);
    return kStop;
}

int CWindowDrawProgressMonitor::BeforeLayer(CGraphicLayer&)
{
    lastFlush_ = lastPump_ = clock_();
    ILongOperationFrame* frame = frame_();
    if (!frame)
        return Stop();
    frame->SetStopRequest(false);
    return GetState();
}

int CWindowDrawProgressMonitor::OnObject(CGraphicObject& object, CGraphicLayer& layer)
{
    FloatRect box;
    object.GetBoundingBox(box);
    return AddBounds(box, layer);
}

int CWindowDrawProgressMonitor::AddQuadBounds(const std::array<FloatPoint, 4>& corners, CGraphicLayer& layer)
{
    FloatRect box {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const FloatPoint& p : corners) {
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    return AddBounds(box, layer);
}

int CWindowDrawProgressMonitor::AddBounds(const FloatRect& box, CGraphicLayer&)
{
    std::int64_t now = clock_();
    if (now - lastPump_ > kPumpIntervalMs) {
        lastPump_ = now;
        ILongOperationFrame* frame = frame_();
        if (!frame)
            return Stop();
        frame->PumpMessages(true);
        // The frame is fetched again because the events just run may have ended it.
        frame = frame_();
        if (!frame || frame->IsCancelRequested())
            return Stop();
    }
    if (now - lastFlush_ > kFlushIntervalMs) {
        FlushDirtyArea();
        // The clock is read anew, so the time spent pumping and copying does not count towards the
        // next interval.
        lastFlush_ = clock_();
    }
    FloatRect normal = box.Normalised();
    // The first box replaces box_, which still holds the area of the previous flush.
    if (boxCount_ == 0) {
        box_ = normal;
    } else {
        box_.x0 = std::min(box_.x0, normal.x0);
        box_.y0 = std::min(box_.y0, normal.y0);
        box_.x1 = std::max(box_.x1, normal.x1);
        box_.y1 = std::max(box_.y1, normal.y1);
    }
    ++boxCount_;
    ++totalCount_;
    return GetState();
}

int CWindowDrawProgressMonitor::AfterLayer(CGraphicLayer&)
{
    FlushDirtyArea();
    return GetState();
}

void CWindowDrawProgressMonitor::FlushDirtyArea()
{
    if (boxCount_ == 0)
        return;
    // A box 100 wide grows by 5 on each side, to 110.
    float dx = (box_.x1 - box_.x0) * kWidening;
    float dy = (box_.y1 - box_.y0) * kWidening;
    FloatRect widened = FloatRect {box_.x0 - dx, box_.y0 - dy, box_.x1 + dx, box_.y1 + dy}.Normalised();
    if (surface_)
        surface_->BlitWorldRect(&widened);
    boxCount_ = 0;
}
