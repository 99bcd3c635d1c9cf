/*
 * Drags a line and shows its length beside the mouse. Activate creates the band, the press starts
 * it through the shared helpers, each new move feeds the band's ends to ShowDistance, and the
 * release returns to the default tool. A right click during the drag hides the line but leaves the
 * tool armed for another.
 */
#include "app/view/tools/measure_tool.h"

#include "app/view/map_view.h"
#include "app/view/tip_window.h"
#include "app/view/tools/distance_display.h"
#include "app/view/tools/tool_cursors.h"
#include "graphics/window_surface.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

CMeasureTool::CMeasureTool(CMapView& view)
    : CMapTool(view)
    , cursor_(LoadToolCursor(cursors::kMeasure))
{
}

void CMeasureTool::Activate()
{
    if (!GetMainFrame())
        return;
    state_ = GestureState::Armed;
    band_ = std::make_unique<CRubberBandLine>(view_.GetSurface());
    ShowStatusText(LoadResourceString(kMsgMeasureToolText));
    UseQuickTip(true);
}

void CMeasureTool::Deactivate()
{
    if (LeaveBandDrag(state_))
        band_.reset();
    ShowStatusText("");
    UseQuickTip(false);
}

void CMeasureTool::OnLButtonDown(const ToolEvent& event)
{
    if (BeginBandDrag(state_, band_.get(), event.pixel))
        view_.GetTipWindow().Resume();
}

void CMeasureTool::OnMouseMove(const ToolEvent& event)
{
    QPoint at = event.pixel;
    // The order matters: the first call compares and records the raw point, even with no drag
    // running, and the second then clamps it, so the tip appears at the line's end.
    if (!IsNewToolPoint(at) || !FollowWithBand(state_, band_.get(), at))
        return;
    const DevicePixelRect r = band_->GetRect();
    view_.ShowTip(at, ShowDistance(MeasuredPixelLength(r.x1 - r.x0, r.y1 - r.y0)));
}

void CMeasureTool::OnLButtonUp(const ToolEvent&)
{
    // Both the tip's suspension and the command update below happen on any left release, whether
    // or not a line was drawn.
    view_.GetTipWindow().Suspend();
    if (state_ == GestureState::Running) {
        band_->Hide();
        view_.SetCapture(false);
        view_.RestoreDefaultTool();
    }
    view_.UpdateCommandStates();
}

void CMeasureTool::OnRButtonDown(const ToolEvent&)
{
    CancelBandDrag(state_, band_.get());
}

std::string CMeasureTool::ShowDistance(int pixels)
{
    // The ends are read from the band, not the mouse, so the length is that of the clamped line on
    // screen. band_ must exist.
    const QPoint from(band_->GetAnchor().x, band_->GetAnchor().y);
    const QPoint to(band_->GetCurrentPoint().x, band_->GetCurrentPoint().y);
    return ShowMeasuredLength(view_, from, to, pixels, kMsgDistanceText);
}
