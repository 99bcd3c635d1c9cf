// CTrackingShape: the exclusive-or line from the last vertex of a polygon to the mouse. Starting
// it at a new vertex neither draws nor erases, so the edges before stay on the screen while the
// next one follows the mouse; destroying it erases only that moving edge.
#pragma once

#include "graphics/rubber_band.h"

class CTrackingShape : public CRubberBandLine {
public:
    explicit CTrackingShape(CGdiDevice* device)
        : CRubberBandLine(device)
    {
    }
    ~CTrackingShape() override;

    void Start(DevicePoint point) override;
    void MoveTo(DevicePoint point) override;
    // A line of no length draws nothing: a dot would stay behind.
    void Draw() override;
};
