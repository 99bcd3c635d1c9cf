// The map view's observer of a drawing pass as the map model sees it: beside the observer's
// questions it is told the box of every object drawn and of every label placed, and may stop the
// pass there (it pumps events and tests for cancel now and then). The view implements it; tests
// use fakes.
#pragma once

#include "graphics/draw_observer.h"
#include "graphics/float_point.h"

#include <array>
#include <cstdint>

class CDrawProgressMonitor : public CDrawObserver {
public:
    // 0 goes on; 2 (kStop, kept as the state) stops the pass.
    virtual int AddBounds(const FloatRect& box, CGraphicLayer& layer) = 0;
    // The same with the box of four corner points.
    virtual int AddQuadBounds(const std::array<FloatPoint, 4>& corners, CGraphicLayer& layer) = 0;
    // Every object reported since the monitor was made (never reset).
    virtual std::int64_t GetObjectCount() const = 0;
};
