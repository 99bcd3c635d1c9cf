/*
 * Collects a polygon click by click. Each press goes both to the tracking shape, for the feedback
 * on screen, and to the view, which holds the vertices used for the selection. A double click
 * completes the polygon through the attached action, and a right click discards it but keeps the
 * tool armed.
 */
#include "app/view/tools/polygon_select_tool.h"

#include "app/view/map_view.h"
#include "app/view/tools/gesture_completions.h"
#include "app/view/tools/tool_cursors.h"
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
    state_ = GestureState::Armed;
    shape_ = std::make_unique<CTrackingShape>(view_.GetSurface());
    // The prompt is not loaded here; it must have been set through SetStatusText beforehand.
    ShowStatusText(GetStatusText());
}

void CPolygonSelectTool::Deactivate()
{
    if (state_ == GestureState::Running) {
        view_.SetCapture(false);
        shape_.reset();
    }
    state_ = GestureState::Left;
}

void CPolygonSelectTool::OnLButtonDown(const ToolEvent& event)
{
    // Running is accepted as well as Armed, since each further press adds a vertex to the same
    // polygon.
    if ((state_ != GestureState::Armed && state_ != GestureState::Running) || !shape_)
        return;
    shape_->Start({event.pixel.x(), event.pixel.y()});
    view_.AddPolygonVertex(event.pixel.x(), event.pixel.y());
    view_.SetCapture(true);
    state_ = GestureState::Running;
}

void CPolygonSelectTool::OnMouseMove(const ToolEvent& event)
{
    if (state_ != GestureState::Running)
        return;
    QPoint at = event.pixel;
    // Only the moving edge is clamped; vertices are stored at the position the event gives.
    ClampToClient(at);
    shape_->MoveTo({at.x(), at.y()});
}

void CPolygonSelectTool::OnLButtonDblClk(const ToolEvent& event)
{
    if (state_ != GestureState::Running)
        return;
    // The last vertex must reach the view before Complete, which may finish the selection from the
    // vertices held there.
    view_.AddPolygonVertex(event.pixel.x(), event.pixel.y());
    if (CWindowHolder* action = GetCompletionAction())
        action->Complete();
    view_.SetCapture(false);
    view_.RestoreDefaultTool();
}

void CPolygonSelectTool::OnRButtonDown(const ToolEvent&)
{
    if (state_ == GestureState::Armed) {
        view_.RestoreDefaultTool();
        ShowStatusText("");
    } else if (state_ == GestureState::Running) {
        shape_->HideIfVisible();
        // The shape and the view each keep their own record, so both are told before the next
        // press can begin a new polygon.
        view_.CancelPolygonSelect();
        state_ = GestureState::Armed;
        view_.SetCapture(false);
    }
}
