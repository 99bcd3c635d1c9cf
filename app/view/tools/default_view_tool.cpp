/*
 * Turns mouse events into a small state machine over state_: a press waits in Pressed, then either
 * a move starts the rubber band or the release decides between selecting at once and waiting for a
 * second click. press_ fixes the band's corner and the drag test, while last_ follows the mouse
 * and is where a delayed selection acts. Input has no effect until Activate has taken the state
 * out of Left. The tip window is suspended on a press and resumed on the paths that select, follow
 * a link or open the context menu.
 */
#include "app/view/tools/default_view_tool.h"

#include "app/view/map_view.h"
#include "app/view/map_view_services.h"
#include "app/view/tip_window.h"
#include "app/view/tools/tool_cursors.h"
#include "graphics/window_surface.h"
#include "mapmodel/map_feature.h"
#include "mapmodel/map_file_type.h"

#include <cstdlib>

CDefaultViewTool::CDefaultViewTool(CMapView& view)
    : CMapTool(view)
    , link_(LoadToolCursor(cursors::kLink))
    , drag_(LoadToolCursor(cursors::kDrag))
{
}

void CDefaultViewTool::Activate()
{
    state_ = State::Idle;
    current_ = arrow_;
    view_.GetTipWindow().Resume();
}

// Gives back what the current state holds, a drag's band and capture or a running timer, before
// Left overwrites the state that tells which.
void CDefaultViewTool::Deactivate()
{
    if (state_ == State::Dragging)
        EndDrag();
    if (state_ == State::AwaitingDoubleClick)
        view_.KillDoubleClickTimer();
    state_ = State::Left;
    view_.GetTipWindow().Suspend();
}

// The cursor is stored as well as applied, because GetCursor answers from current_.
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

// Destroys the band, so a caller that needs its rectangle must copy it first. Setting the next
// state is also left to the caller.
void CDefaultViewTool::EndDrag()
{
    if (band_)
        band_->HideIfVisible();
    band_.reset();
    view_.SetCapture(false);
}

void CDefaultViewTool::OnLButtonDown(const ToolEvent& event)
{
    if (state_ == State::Left)
        return;
    press_ = last_ = event.pixel;
    state_ = State::Pressed;
    view_.GetTipWindow().Suspend();
}

void CDefaultViewTool::OnMouseMove(const ToolEvent& event)
{
    if (state_ == State::Left || event.pixel == view_.GetLastToolPoint())
        return;
    view_.GetTipWindow().HideAndReset();
    last_ = event.pixel;
    view_.SetLastToolPoint(last_);
    if (state_ == State::Dragging) {
        // Only this copy is clamped: the band stops at the window's edge while last_ keeps the
        // true position.
        QPoint at = last_;
        ClampToClient(at);
        band_->MoveTo({at.x(), at.y()});
        return;
    }
    if (state_ == State::Pressed) {
        // Reaching 4 pixels on either axis starts the band: an offset of (3, 3) is still a click,
        // (4, 0) is a drag.
        if (std::abs(last_.x() - press_.x()) < kDragThreshold
            && std::abs(last_.y() - press_.y()) < kDragThreshold)
            return;
        band_ = std::make_unique<CRubberBandRect>(view_.GetSurface());
        band_->Start({press_.x(), press_.y()});
        band_->MoveTo({last_.x(), last_.y()});
        view_.SetCapture(true);
        SetCurrentCursor(drag_);
        state_ = State::Dragging;
        return;
    }
    const CMapFeature* before = view_.GetHoveredObject();
    view_.ShowInfoAt(last_, CMapView::kInfoPane | CMapView::kStatusPane);
    const CMapFeature* hovered = view_.GetHoveredObject();
    if (hovered) {
        ShowHoveredName(last_);
        SetCurrentCursor(hovered->HasKey() ? link_ : arrow_);
    } else {
        SetCurrentCursor(arrow_);
    }
    // Another object under the cursor, or none, ends the wait, so a second click there cannot
    // follow a link in place of the object first clicked.
    if (hovered != before && state_ == State::AwaitingDoubleClick) {
        view_.KillDoubleClickTimer();
        state_ = State::Idle;
    }
}

void CDefaultViewTool::OnLButtonUp(const ToolEvent& event)
{
    if (state_ == State::Dragging) {
        const DevicePixelRect r = band_->GetRect();
        EndDrag();
        view_.SelectInDeviceRect(r.x0, r.y0, r.x1, r.y1);
        SetCurrentCursor(arrow_);
        state_ = State::Idle;
        view_.GetTipWindow().Resume();
    } else if (state_ == State::Pressed || state_ == State::RightPressed) {
        view_.ShowInfoAt(last_, CMapView::kInfoPane | CMapView::kStatusPane);
        const CMapFeature* hovered = view_.GetHoveredObject();
        // A click on an object with a key may be the first half of a double click, so its
        // selection is put off until OnTimer.
        if (hovered && hovered->HasKey()) {
            view_.StartDoubleClickTimer();
            state_ = State::AwaitingDoubleClick;
        } else if (state_ == State::Pressed) {
            view_.SelectAtPoint(last_.x(), last_.y());
            SetCurrentCursor(arrow_);
            state_ = State::Idle;
            view_.GetTipWindow().Resume();
            ShowHoveredName(event.pixel);
        }
    } else {
        return;
    }
    view_.UpdateCommandStates();
}

void CDefaultViewTool::OnTimer()
{
    view_.KillDoubleClickTimer();
    // A press during the wait changes the state but leaves the timer running; its expiry must then
    // select nothing.
    if (state_ != State::AwaitingDoubleClick)
        return;
    state_ = State::Idle;
    view_.SelectAtPoint(last_.x(), last_.y());
    view_.GetTipWindow().Resume();
    ShowHoveredName(last_);
}

void CDefaultViewTool::OnLButtonDblClk(const ToolEvent& event)
{
    if (state_ != State::AwaitingDoubleClick)
        return;
    view_.KillDoubleClickTimer();
    // The release that ends the double click finds Idle here and is ignored by OnLButtonUp.
    state_ = State::Idle;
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
        ShowHoveredName(event.pixel);
    }
}

void CDefaultViewTool::OnRButtonDown(const ToolEvent&)
{
    if (state_ == State::Left)
        return;
    // During a drag the right button only cancels; its release then finds Idle and opens no
    // context menu.
    if (state_ == State::Dragging) {
        EndDrag();
        state_ = State::Idle;
        SetCurrentCursor(arrow_);
        return;
    }
    state_ = State::RightPressed;
    view_.GetTipWindow().Suspend();
}

void CDefaultViewTool::OnRButtonUp(const ToolEvent& event)
{
    if (state_ != State::RightPressed)
        return;
    SetCurrentCursor(arrow_);
    // Idle is set before the menu call, so events handled during it meet a tool with no press
    // pending.
    state_ = State::Idle;
    view_.OnContextMenu(event.modifiers, event.pixel.x(), event.pixel.y());
    view_.GetTipWindow().Resume();
}

// Replaces the base handling, which would turn Escape into OnRButtonDown and, outside a drag,
// leave the tool in RightPressed with no release to come.
bool CDefaultViewTool::OnKeyPress(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape || state_ != State::Dragging)
        return false;
    EndDrag();
    state_ = State::Idle;
    SetCurrentCursor(arrow_);
    return true;
}
