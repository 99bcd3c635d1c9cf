// The map view's watcher of a drawing pass (the CDrawProgressMonitor the map model draws with):
// every 500 ms it lets waiting events run and tests for cancel, and every 2000 ms and after each
// layer it copies what was drawn since from the surface's back buffer to the window, so that the
// user sees the map grow and can stop it.
#pragma once

#include "app/long_operation_frame.h"
#include "mapmodel/services/draw_progress_monitor.h"

#include <cstdint>
#include <functional>

class CWindowSurface;

class CWindowDrawProgressMonitor : public CDrawProgressMonitor {
public:
    static constexpr std::int64_t kPumpIntervalMs = 500;
    static constexpr std::int64_t kFlushIntervalMs = 2000;
    // Each side of the flushed box grows by this share of its size (strokes and labels reach
    // past the boxes reported).
    static constexpr float kWidening = 0.05f;

    using FrameSource = std::function<ILongOperationFrame*()>; // none while the program closes
    using Clock = std::function<std::int64_t()>; // milliseconds

    // The main frame's services as the source gives them, and a steady clock unless given.
    CWindowDrawProgressMonitor(CWindowSurface* surface, FrameSource frame, Clock clock = {});

    int BeforeLayer(CGraphicLayer& layer) override;
    int OnObject(CGraphicObject& object, CGraphicLayer& layer) override;
    int AfterLayer(CGraphicLayer& layer) override;
    int AddBounds(const FloatRect& box, CGraphicLayer& layer) override;
    int AddQuadBounds(const std::array<FloatPoint, 4>& corners, CGraphicLayer& layer) override;
    std::int64_t GetObjectCount() const override { return totalCount_; }

    void FlushDirtyArea();
    int PendingBoxCount() const { return boxCount_; }

private:
    int Stop();

    CWindowSurface* surface_;
    FrameSource frame_;
    Clock clock_;
    FloatRect box_;
    int boxCount_ = 0;
    std::int64_t totalCount_ = 0;
    std::int64_t lastFlush_;
    std::int64_t lastPump_;
};
