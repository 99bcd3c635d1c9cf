/*
 * Carries one zoom drag from press to release. Activate arms the tool and makes the band, the
 * mouse events pass state_ and the band to the shared drag helpers, and a release in the running
 * state gives the band's corners to the view and returns to the default tool.
 */
#include "app/view/tools/zoom_rect_tool.h"

#include "app/view/map_view.h"
#include "app/view/tools/tool_cursors.h"
#include "graphics/window_surface.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

namespace {
}

CZoomRectTool::CZoomRectTool(CMapView& view)
    : CMapTool(view)
    , cursor_(LoadToolCursor(cursors::kZoom))
{
}

void CZoomRectTool::Activate()
{
    if (!GetMainFrame())
        return;
    state_ = GestureState::Armed;
    band_ = std::make_unique<CRubberBandRect>(view_.GetSurface());
    ShowStatusText(LoadResourceString(kMsgZoomToolText));
}

void CZoomRectTool::Deactivate()
{
    if (LeaveBandDrag(state_))
        band_.reset();
}

void CZoomRectTool::OnLButtonDown(const ToolEvent& event)
{
    BeginBandDrag(state_, band_.get(), event.pixel);
}

void CZoomRectTool::OnMouseMove(const ToolEvent& event)
{
    QPoint at = event.pixel;
    FollowWithBand(state_, band_.get(), at);
}

void CZoomRectTool::OnLButtonUp(const ToolEvent&)
{
    // Any other state ends here, so band_ is used below only for a running drag.
    if (state_ != GestureState::Running)
        return;
    // The corners are read while the band is still up, and the band is hidden before the zoom
    // changes the picture under it.
    const DevicePixelRect r = band_->GetRect();
    band_->Hide();
    view_.ZoomToDraggedRect(r.x0, r.y0, r.x1, r.y1);
    view_.SetCapture(false);
    view_.RestoreDefaultTool();
}

void CZoomRectTool::OnRButtonDown(const ToolEvent&)
{
    CancelBandDrag(state_, band_.get());
}
