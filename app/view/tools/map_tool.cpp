#include "app/view/tools/map_tool.h"

#include "app/view/map_view.h"
#include "app/view/map_view_services.h"
#include "app/view/tip_window.h"
#include "app/view/tools/window_holder.h"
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
    const QPoint at = view_.GetLastToolPoint();
    OnRButtonDown(modifiers, at.x(), at.y());
    return true;
}

void CMapTool::ClampToClient(QPoint& point) const
{
    const QRect client = view_.rect();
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

bool CMapTool::BeginBandDrag(int& state, CRubberBand* band, int x, int y)
{
    if (state != 1 || !band)
        return false;
    band->Start({x, y});
    view_.SetCapture(true);
    state = 2;
    return true;
}

bool CMapTool::FollowWithBand(int state, CRubberBand* band, QPoint& at)
{
    if (state != 2 || !band)
        return false;
    ClampToClient(at);
    band->MoveTo({at.x(), at.y()});
    return true;
}

void CMapTool::CancelBandDrag(int& state, CRubberBand* band)
{
    if (state == 1) {
        view_.RestoreDefaultTool();
        ShowStatusText("");
    } else if (state == 2) {
        if (band)
            band->HideIfVisible();
        state = 1;
        view_.SetCapture(false);
    }
}

bool CMapTool::LeaveBandDrag(int& state)
{
    const bool dragging = state == 2;
    if (dragging)
        view_.SetCapture(false);
    state = 0;
    return dragging;
}

bool CMapTool::IsNewToolPoint(int x, int y)
{
    if (QPoint(x, y) == view_.GetLastToolPoint())
        return false;
    view_.GetTipWindow().HideAndReset();
    view_.SetLastToolPoint({x, y});
    return true;
}

void CMapTool::UseQuickTip(bool quick)
{
    CTipWindow& tip = view_.GetTipWindow();
    if (!quick)
        tip.Suspend();
    tip.SetShowDelay(quick ? CTipWindow::kToolShowDelay : CTipWindow::kDefaultShowDelay);
}
