/*
 * Moves the line by drawing it twice: once at its old end, which erases it, then at the new one.
 */
#include "app/view/tools/tracking_shape.h"

CTrackingShape::~CTrackingShape()
{
    if (visible_)
        Draw();
}

void CTrackingShape::Start(DevicePoint point)
{
    visible_ = true;
    anchor_ = point;
    current_ = point;
}

void CTrackingShape::MoveTo(DevicePoint point)
{
    if (point == current_)
        return;
    Draw();
    current_ = point;
    Draw();
}

void CTrackingShape::Draw()
{
    if (anchor_ != current_)
        CRubberBandLine::Draw();
}
