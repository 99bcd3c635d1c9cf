/*
 * Shifts the picture during a drag and moves the map once, on release. The press records the start
 * point and the surface size, which the moves reuse, and capture lasts from the press to the
 * release or cancel. Release ends in the default tool, while a right click during the drag only
 * goes back to Armed.
 */
#include "app/view/tools/pan_tool.h"

#include "app/view/map_view.h"
#include "app/view/tools/tool_cursors.h"
#include "graphics/window_surface.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

namespace {
}

CPanTool::CPanTool(CMapView& view)
    : CMapTool(view)
    , cursor_(LoadToolCursor(cursors::kPan))
{
}

void CPanTool::Activate()
{
    if (!GetMainFrame())
        return;
    state_ = GestureState::Armed;
    ShowStatusText(LoadResourceString(kMsgPanToolText));
}

void CPanTool::Deactivate()
{
    if (state_ == GestureState::Running)
        view_.SetCapture(false);
    state_ = GestureState::Left;
}

void CPanTool::OnLButtonDown(const ToolEvent& event)
{
    // A drag begins only when there is a surface; the move handler relies on that.
    if (state_ != GestureState::Armed || !view_.GetSurface())
        return;
    press_ = event.pixel;
    view_.GetSurface()->GetSize(width_, height_);
    view_.SetCapture(true);
    state_ = GestureState::Running;
}

void CPanTool::OnMouseMove(const ToolEvent& event)
{
    if (state_ != GestureState::Running)
        return;
    // The shift is the total since the press, not since the last move: pressed at (100, 100) and
    // now at (130, 90), it is (30, -10).
    const QPoint shift = event.pixel - press_;
    view_.GetSurface()->Scroll(shift.x(), shift.y(), width_, height_, 0, 0, 1);
}

void CPanTool::OnLButtonUp(const ToolEvent& event)
{
    if (state_ != GestureState::Running)
        return;
    const QPoint shift = event.pixel - press_;
    view_.PanByPixels(shift.x(), shift.y());
    view_.SetCapture(false);
    view_.RestoreDefaultTool();
}

void CPanTool::OnRButtonDown(const ToolEvent&)
{
    if (state_ == GestureState::Armed) {
        view_.RestoreDefaultTool();
        ShowStatusText("");
    } else if (state_ == GestureState::Running) {
        // PanByPixels runs only on release, so the map has not moved yet and cancelling concerns
        // the picture alone.
        view_.GetSurface()->BlitToWindow(nullptr);
        state_ = GestureState::Armed;
        view_.SetCapture(false);
    }
}
