/*
 * Keeps an anchor and a current point and draws a shape between them in exclusive-or mode, so that
 * a second identical draw erases the first. Start sets both points, MoveTo erases and redraws, and
 * Hide erases; derived shapes supply Draw, which runs inside DrawInXor. Each draw that shows a
 * shape must be matched by one with the same points, or traces stay on the picture.
 */
#include "graphics/rubber_band.h"

#include "graphics/gdi_device.h"

#include <algorithm>
#include <cmath>

CRubberBand::CRubberBand(CGdiDevice* device)
    : device_(device)
{
}

void CRubberBand::Start(DevicePoint point)
{
    anchor_ = point;
    current_ = point;
    visible_ = true;
}

void CRubberBand::MoveTo(DevicePoint point)
{
    if (point == current_)
        return;
    // The first draw must run before current_ changes, since it erases the shape at the old point.
    Draw();
    current_ = point;
    Draw();
}

void CRubberBand::Hide()
{
    Draw();
    visible_ = false;
}

void CRubberBand::HideIfVisible()
{
    if (!visible_)
        return;
    Draw();
    visible_ = false;
}

DevicePixelRect CRubberBand::GetRect() const
{
    return {std::min(anchor_.x, current_.x), std::min(anchor_.y, current_.y), std::max(anchor_.x, current_.x),
        std::max(anchor_.y, current_.y)};
}

void CRubberBand::Draw()
{
}

template <typename DrawShape> void CRubberBand::DrawInXor(DrawShape&& drawShape)
{
    if (!device_)
        return;
    // A copy, not a reference: the device's own attributes are about to be replaced.
    const CLineAttributes saved(device_->GetLineAttributes());
    const int previous = device_->SetRasterOperation(kRasterXorPen);
    device_->SetLineAttributes(line_);
    drawShape();
    device_->SetLineAttributes(saved);
    device_->SetRasterOperation(previous);
}

void CRubberBandRect::Draw()
{
    DrawInXor([&] {
        const DevicePixelRect r = CRubberBand::GetRect();
        // The first corner is repeated at the end because a polyline doesn't close itself.
        const DevicePoint ring[5] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}, {r.x0, r.y0}};
        device_->DrawDevicePolyline(ring);
    });
}

int CRubberBandCircle::GetRadius() const
{
    const double distance = std::hypot(double(current_.x) - anchor_.x, double(current_.y) - anchor_.y);
    // The cast cuts off the fraction, so the added half rounds: an offset of (2, 2) gives 2.83 +
    // 0.5 = 3.33, hence 3.
    return static_cast<int>(distance + kRadiusOffset);
}

DevicePixelRect CRubberBandCircle::GetRect() const
{
    const int r = GetRadius() + kRectMargin;
    return {anchor_.x - r, anchor_.y - r, anchor_.x + r, anchor_.y + r};
}

void CRubberBandCircle::Draw()
{
    DrawInXor([&] {
        const CEdgeAttributes savedEdge(device_->GetEdgeAttributes());
        const CFillAttributes savedFill(device_->GetFillAttributes());
        device_->SetEdgeAttributes(
            CEdgeAttributes(line_.GetType(), line_.GetColorIndex(), line_.GetWidth(), 1));
        // Hollow, so that only the outline is inverted and not the picture inside the circle.
        CFillAttributes hollow(savedFill);
        hollow.SetInteriorStyle(kInteriorHollow);
        device_->SetFillAttributes(hollow);
        const DevicePoint radius[2] = {anchor_, current_};
        device_->DrawDevicePolyline(radius);
        // A circle of radius 0 is nothing: drawn as a pixel it would stay behind after the first
        // move, which erases the band at its start point that was never shown.
        if (const int r = GetRadius(); r > 0)
            device_->DrawDeviceEllipse({anchor_.x - r, anchor_.y - r, anchor_.x + r, anchor_.y + r});
        device_->SetEdgeAttributes(savedEdge);
        device_->SetFillAttributes(savedFill);
    });
}

void CRubberBandLine::Draw()
{
    DrawInXor([&] {
        const DevicePoint line[2] = {anchor_, current_};
        device_->DrawDevicePolyline(line);
    });
}
