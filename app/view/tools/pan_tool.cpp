#include "app/view/tools/pan_tool.h"

#include "app/view/map_view.h"
#include "app/view/tools/tool_cursors.h"
#include "graphics/window_surface.h"
#include "platform/messages/resource_text.h"

namespace {
constexpr int kPanToolText = 62171;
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
    state_ = 1;
    ShowStatusText(LoadResourceString(kPanToolText));
}

void CPanTool::Deactivate()
{
    if (state_ == 2)
        view_.SetCapture(false);
    state_ = 0;
}

void CPanTool::OnLButtonDown(Qt::KeyboardModifiers, int x, int y)
{
    if (state_ != 1 || !view_.GetSurface())
        return;
    press_ = {x, y};
    view_.GetSurface()->GetSize(width_, height_);
    view_.SetCapture(true);
    state_ = 2;
}

void CPanTool::OnMouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (state_ != 2)
        return;
    const int dx = x - press_.x(), dy = y - press_.y();
    view_.GetSurface()->Scroll(dx, dy, width_, height_, 0, 0, 1);
}

void CPanTool::OnLButtonUp(Qt::KeyboardModifiers, int x, int y)
{
    if (state_ != 2)
        return;
    view_.PanByPixels(x - press_.x(), y - press_.y());
    view_.SetCapture(false);
    view_.RestoreDefaultTool();
}

void CPanTool::OnRButtonDown(Qt::KeyboardModifiers, int, int)
{
    if (state_ == 1) {
        view_.RestoreDefaultTool();
        ShowStatusText("");
    } else if (state_ == 2) {
        view_.GetSurface()->BlitToWindow(nullptr);
        state_ = 1;
        view_.SetCapture(false);
    }
}
