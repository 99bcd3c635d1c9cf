#include "app/view/tools/zoom_rect_tool.h"

#include "app/view/map_view.h"
#include "app/view/tools/tool_cursors.h"
#include "graphics/window_surface.h"
#include "platform/messages/resource_text.h"

namespace {
constexpr int kZoomToolText = 62173;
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
    state_ = 1;
    band_ = std::make_unique<CRubberBandRect>(view_.GetSurface());
    ShowStatusText(LoadResourceString(kZoomToolText));
}

void CZoomRectTool::Deactivate()
{
    if (LeaveBandDrag(state_))
        band_.reset();
}

void CZoomRectTool::OnLButtonDown(Qt::KeyboardModifiers, int x, int y)
{
    BeginBandDrag(state_, band_.get(), x, y);
}

void CZoomRectTool::OnMouseMove(Qt::KeyboardModifiers, int x, int y)
{
    QPoint at(x, y);
    FollowWithBand(state_, band_.get(), at);
}

void CZoomRectTool::OnLButtonUp(Qt::KeyboardModifiers, int, int)
{
    if (state_ != 2)
        return;
    const DevicePixelRect r = band_->GetRect();
    band_->Hide();
    view_.ZoomToDraggedRect(r.x0, r.y0, r.x1, r.y1);
    view_.SetCapture(false);
    view_.RestoreDefaultTool();
}

void CZoomRectTool::OnRButtonDown(Qt::KeyboardModifiers, int, int)
{
    CancelBandDrag(state_, band_.get());
}
