/*
 * Holds what the tools share: Escape handling, status text, the completion action and the steps of
 * a band drag. The band helpers work on a state and band passed in by the tool, moving the state
 * from Armed to Running and back, with the mouse captured while it is Running. Tools use their
 * return values to decide whether to go on with their own part of the event.
 */
#include "app/view/tools/map_tool.h"

#include "app/view/map_view.h"
#include "app/view/map_view_services.h"
#include "app/view/tip_window.h"
#include "app/view/tools/gesture_completions.h"
#include "graphics/rubber_band.h"

#include <algorithm>

CMapTool::CMapTool(CMapView& view)
    : view_(view)
{
}

CMapTool::~CMapTool() = default;

bool CMapTool::OnKeyPress(int key, Qt::KeyboardModifiers modifiers)
{
    return CancelsOnEscape(key, modifiers);
}

bool CMapTool::CancelsOnEscape(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    // Escape has no mouse position, so the event is built at the last recorded point. The call is
    // virtual and runs the tool's own right-click handling.
    OnRButtonDown(view_.MakeToolEvent(view_.GetLastToolPoint(), modifiers));
    return true;
}

void CMapTool::ClampToClient(QPoint& point) const
{
    const QRect client = view_.rect();
    // An empty QRect has its right edge one less than its left, and std::clamp is undefined when
    // the upper bound is below the lower. With left 0 and right -1, max makes both bounds 0.
    point.setX(std::clamp(point.x(), client.left(), std::max(client.left(), client.right())));
    point.setY(std::clamp(point.y(), client.top(), std::max(client.top(), client.bottom())));
}

void CMapTool::SetCompletionAction(std::unique_ptr<CWindowHolder> action)
{
    completion_ = std::move(action);
}

IMapViewFrame* CMapTool::GetMainFrame()
{
    return GetMapViewFrame();
}

void CMapTool::ShowStatusText(const std::string& text)
{
    if (IMapViewFrame* frame = GetMapViewFrame())
        frame->SetStatusPane0Text(text);
}

bool CMapTool::BeginBandDrag(GestureState& state, CRubberBand* band, QPoint at)
{
    if (state != GestureState::Armed || !band)
        return false;
    band->Start({at.x(), at.y()});
    view_.SetCapture(true);
    state = GestureState::Running;
    return true;
}

bool CMapTool::FollowWithBand(GestureState state, CRubberBand* band, QPoint& at)
{
    if (state != GestureState::Running || !band)
        return false;
    // Clamps the caller's point in place, so whatever it does next uses the position the band
    // really has.
    ClampToClient(at);
    band->MoveTo({at.x(), at.y()});
    return true;
}

void CMapTool::CancelBandDrag(GestureState& state, CRubberBand* band)
{
    if (state == GestureState::Armed) {
        view_.RestoreDefaultTool();
        ShowStatusText("");
    } else if (state == GestureState::Running) {
        if (band)
            band->HideIfVisible();
        state = GestureState::Armed;
        view_.SetCapture(false);
    }
}

bool CMapTool::LeaveBandDrag(GestureState& state)
{
    // Remembered before Left overwrites it; the result tells the tool whether a drag was cut
    // short.
    const bool dragging = state == GestureState::Running;
    if (dragging)
        view_.SetCapture(false);
    state = GestureState::Left;
    return dragging;
}

bool CMapTool::IsNewToolPoint(QPoint at)
{
    if (at == view_.GetLastToolPoint())
        return false;
    view_.GetTipWindow().HideAndReset();
    view_.SetLastToolPoint(at);
    return true;
}

void CMapTool::UseQuickTip(bool quick)
{
    CTipWindow& tip = view_.GetTipWindow();
    // Turning the quick tip on does not resume the window; the tool does that when its drag
    // begins.
    if (!quick)
        tip.Suspend();
    tip.SetShowDelay(quick ? CTipWindow::kToolShowDelay : CTipWindow::kDefaultShowDelay);
}
