#include "app/view/tools/polygon_select_tool.h"

#include "app/view/map_view.h"
#include "app/view/tools/tool_cursors.h"
#include "app/view/tools/window_holder.h"
#include "graphics/window_surface.h"

CPolygonSelectTool::CPolygonSelectTool(CMapView& view)
    : CMapTool(view)
    , cursor_(LoadToolCursor(cursors::kPolygon))
{
}

void CPolygonSelectTool::Activate()
{
    if (!GetMainFrame())
        return;
    state_ = 1;
    shape_ = std::make_unique<CTrackingShape>(view_.GetSurface());
    ShowStatusText(GetStatusText());
}

void CPolygonSelectTool::Deactivate()
{
    if (state_ == 2) {
        view_.SetCapture(false);
        shape_.reset();
    }
    state_ = 0;
}

void CPolygonSelectTool::OnLButtonDown(Qt::KeyboardModifiers, int x, int y)
{
    if ((state_ != 1 && state_ != 2) || !shape_)
        return;
    shape_->Start({x, y});
    view_.AddPolygonVertex(x, y);
    view_.SetCapture(true);
    state_ = 2;
}

void CPolygonSelectTool::OnMouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (state_ != 2)
        return;
    QPoint at(x, y);
    ClampToClient(at);
    shape_->MoveTo({at.x(), at.y()});
}

void CPolygonSelectTool::OnLButtonDblClk(Qt::KeyboardModifiers, int x, int y)
{
    if (state_ != 2)
        return;
    view_.AddPolygonVertex(x, y);
    if (CWindowHolder* action = GetCompletionAction())
        action->Complete();
    view_.SetCapture(false);
    view_.RestoreDefaultTool();
}

void CPolygonSelectTool::OnRButtonDown(Qt::KeyboardModifiers, int, int)
{
    if (state_ == 1) {
        view_.RestoreDefaultTool();
        ShowStatusText("");
    } else if (state_ == 2) {
        shape_->HideIfVisible();
        view_.CancelPolygonSelect();
        state_ = 1;
        view_.SetCapture(false);
    }
}
