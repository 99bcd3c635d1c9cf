#include "app/view/tools/default_view_tool.h"

#include "app/view/map_view.h"
#include "app/view/map_view_services.h"
#include "app/view/tip_window.h"
#include "app/view/tools/tool_cursors.h"
#include "graphics/window_surface.h"
#include "mapmodel/map_feature.h"

#include "platform/messages/resource_text.h"

#include <cstdlib>

namespace {

// The map file types: a link that names one opens as a map.
constexpr int kMapFileType = 62160;
constexpr int kMapFileTypeUpper = 62161;

bool IsMapLocation(const std::string& location)
{
    return location.find(LoadResourceString(kMapFileType)) != std::string::npos
        || location.find(LoadResourceString(kMapFileTypeUpper)) != std::string::npos;
}

} // namespace

CDefaultViewTool::CDefaultViewTool(CMapView& view)
    : CMapTool(view)
    , link_(LoadToolCursor(cursors::kLink))
    , drag_(LoadToolCursor(cursors::kDrag))
{
}

void CDefaultViewTool::Activate()
{
    state_ = kIdle;
    current_ = arrow_;
    view_.GetTipWindow().Resume();
}

void CDefaultViewTool::Deactivate()
{
    if (state_ == kDragging)
        EndDrag();
    if (state_ == kAwaitingDoubleClick)
        view_.KillDoubleClickTimer();
    state_ = 0;
    view_.GetTipWindow().Suspend();
}

void CDefaultViewTool::SetCurrentCursor(const QCursor& cursor)
{
    current_ = cursor;
    view_.setCursor(current_);
}

void CDefaultViewTool::ShowHoveredName(QPoint at)
{
    if (const CMapFeature* hovered = view_.GetHoveredObject())
        view_.ShowTip(at, std::string(hovered->GetName()));
}

void CDefaultViewTool::EndDrag()
{
    if (band_)
        band_->HideIfVisible();
    band_.reset();
    view_.SetCapture(false);
}

void CDefaultViewTool::OnLButtonDown(Qt::KeyboardModifiers, int x, int y)
{
    if (state_ == 0)
        return;
    press_ = last_ = {x, y};
    state_ = kPressed;
    view_.GetTipWindow().Suspend();
}

void CDefaultViewTool::OnMouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (state_ == 0 || QPoint(x, y) == view_.GetLastToolPoint())
        return;
    view_.GetTipWindow().HideAndReset();
    last_ = {x, y};
    view_.SetLastToolPoint(last_);
    if (state_ == kDragging) {
        QPoint at = last_;
        ClampToClient(at);
        band_->MoveTo({at.x(), at.y()});
        return;
    }
    if (state_ == kPressed) {
        if (std::abs(x - press_.x()) < kDragThreshold && std::abs(y - press_.y()) < kDragThreshold)
            return;
        band_ = std::make_unique<CRubberBandRect>(view_.GetSurface());
        band_->Start({press_.x(), press_.y()});
        band_->MoveTo({last_.x(), last_.y()});
        view_.SetCapture(true);
        SetCurrentCursor(drag_);
        state_ = kDragging;
        return;
    }
    const CMapFeature* before = view_.GetHoveredObject();
    view_.ShowInfoAt(last_, CMapView::kInfoPane | CMapView::kStatusPane);
    const CMapFeature* hovered = view_.GetHoveredObject();
    if (hovered) {
        ShowHoveredName({x, y});
        SetCurrentCursor(hovered->HasKey() ? link_ : arrow_);
    } else {
        SetCurrentCursor(arrow_);
    }
    if (hovered != before && state_ == kAwaitingDoubleClick) {
        view_.KillDoubleClickTimer();
        state_ = kIdle;
    }
}

void CDefaultViewTool::OnLButtonUp(Qt::KeyboardModifiers, int x, int y)
{
    if (state_ == kDragging) {
        const DevicePixelRect r = band_->GetRect();
        EndDrag();
        view_.SelectInDeviceRect(r.x0, r.y0, r.x1, r.y1);
        SetCurrentCursor(arrow_);
        state_ = kIdle;
        view_.GetTipWindow().Resume();
    } else if (state_ == kPressed || state_ == kRightPressed) {
        view_.ShowInfoAt(last_, CMapView::kInfoPane | CMapView::kStatusPane);
        const CMapFeature* hovered = view_.GetHoveredObject();
        if (hovered && hovered->HasKey()) {
            view_.StartDoubleClickTimer();
            state_ = kAwaitingDoubleClick;
        } else if (state_ == kPressed) {
            view_.SelectAtPoint(last_.x(), last_.y());
            SetCurrentCursor(arrow_);
            state_ = kIdle;
            view_.GetTipWindow().Resume();
            ShowHoveredName({x, y});
        }
    } else {
        return;
    }
    view_.UpdateCommandStates();
}

void CDefaultViewTool::OnTimer()
{
    view_.KillDoubleClickTimer();
    if (state_ != kAwaitingDoubleClick)
        return;
    state_ = kIdle;
    view_.SelectAtPoint(last_.x(), last_.y());
    view_.GetTipWindow().Resume();
    ShowHoveredName(last_);
}

void CDefaultViewTool::OnLButtonDblClk(Qt::KeyboardModifiers, int x, int y)
{
    if (state_ != kAwaitingDoubleClick)
        return;
    view_.KillDoubleClickTimer();
    state_ = kIdle;
    IMapViewFrame* frame = GetMainFrame();
    if (!frame)
        return;
    view_.GetTipWindow().Resume();
    if (const CMapFeature* hovered = view_.GetHoveredObject(); hovered && hovered->HasKey()) {
        const std::string key = hovered->GetKey();
        if (IsMapLocation(key))
            frame->OpenMapLocation(key);
        else
            frame->HandOverLocation(key);
        ShowHoveredName({x, y});
    }
}

void CDefaultViewTool::OnRButtonDown(Qt::KeyboardModifiers, int, int)
{
    if (state_ == 0)
        return;
    if (state_ == kDragging) {
        EndDrag();
        state_ = kIdle;
        SetCurrentCursor(arrow_);
        return;
    }
    state_ = kRightPressed;
    view_.GetTipWindow().Suspend();
}

void CDefaultViewTool::OnRButtonUp(Qt::KeyboardModifiers flags, int x, int y)
{
    if (state_ != kRightPressed)
        return;
    SetCurrentCursor(arrow_);
    state_ = kIdle;
    view_.OnContextMenu(flags, x, y);
    view_.GetTipWindow().Resume();
}

bool CDefaultViewTool::OnKeyPress(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape || state_ != kDragging)
        return false;
    EndDrag();
    state_ = kIdle;
    SetCurrentCursor(arrow_);
    return true;
}
