/*
 * Turns a mouse drag into a circle whose box goes to the completion action. Activate creates the
 * rubber band and arms the gesture, the left press starts it, moves stretch the band and show the
 * radius in the tip, and the release delivers the box and returns to the default tool. The right
 * button cancels the drag.
 */
#include "app/view/tools/circle_tool.h"

#include "app/view/map_view.h"
#include "app/view/tip_window.h"
#include "app/view/tools/distance_display.h"
#include "app/view/tools/gesture_completions.h"
#include "app/view/tools/tool_cursors.h"
#include "graphics/window_surface.h"
#include "platform/messages/message_ids.h"

CCircleTool::CCircleTool(CMapView& view)
    : CMapTool(view)
    , cursor_(LoadToolCursor(cursors::kCircle))
{
}

void CCircleTool::Activate()
{
    if (!GetMainFrame())
        return;
    state_ = GestureState::Armed;
    band_ = std::make_unique<CRubberBandCircle>(view_.GetSurface());
    ShowStatusText(GetStatusText());
    UseQuickTip(true);
}

void CCircleTool::Deactivate()
{
    if (LeaveBandDrag(state_))
        band_.reset();
    UseQuickTip(false);
}

void CCircleTool::OnLButtonDown(const ToolEvent& event)
{
    // Undoes the Suspend of an earlier release; otherwise ShowAt would ignore the radius texts of
    // this drag.
    if (BeginBandDrag(state_, band_.get(), event.pixel))
        view_.GetTipWindow().Resume();
}

void CCircleTool::OnMouseMove(const ToolEvent& event)
{
    QPoint at = event.pixel;
    if (IsNewToolPoint(at) && FollowWithBand(state_, band_.get(), at))
        view_.ShowTip(at, ShowRadius(band_->GetRadius()));
}

void CCircleTool::OnLButtonUp(const ToolEvent&)
{
    // Stands before the state check, so a release without a running drag hides the tip as well.
    view_.GetTipWindow().Suspend();
    if (state_ != GestureState::Running)
        return;
    // The corners are copied first and the band is hidden before the action runs.
    const DevicePixelRect r = band_->GetRect();
    band_->Hide();
    if (CWindowHolder* action = GetCompletionAction())
        action->OnRectDone(r.x0, r.y0, r.x1, r.y1);
    view_.SetCapture(false);
    view_.RestoreDefaultTool();
}

void CCircleTool::OnRButtonDown(const ToolEvent&)
{
    CancelBandDrag(state_, band_.get());
}

std::string CCircleTool::ShowRadius(int pixels)
{
    const QPoint centre(band_->GetAnchor().x, band_->GetAnchor().y);
    const QPoint point(band_->GetCurrentPoint().x, band_->GetCurrentPoint().y);
    return ShowMeasuredLength(view_, centre, point, pixels, kMsgRadiusText);
}
