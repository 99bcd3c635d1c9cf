// The map view's mouse: every press, move, release, double click and key goes to the current
// tool, which draws its feedback on the surface; the view only switches tools and offers the
// services they share (capture, the tip, the double-click timer).
#include "app/view/map_view.h"
#include "platform/messages/message_ids.h"

#include "app/view/tip_window.h"
#include "app/view/tools/circle_tool.h"
#include "app/view/tools/default_view_tool.h"
#include "app/view/tools/gesture_completions.h"
#include "app/view/tools/link_tool.h"
#include "app/view/tools/measure_tool.h"
#include "app/view/tools/modal_wait_tool.h"
#include "app/view/tools/pan_tool.h"
#include "app/view/tools/polygon_select_tool.h"
#include "app/view/tools/recenter_tool.h"
#include "app/view/tools/zoom_rect_tool.h"
#include "graphics/window_surface.h"
#include "platform/messages/resource_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

namespace {

// Qt gives the position in fractions of a pixel; toPoint rounds it to the nearest whole one.
QPoint ClientPoint(const QMouseEvent& event)
{
    return event.position().toPoint();
}

} // namespace

// Must run before the first mouse or key event, since the handlers use currentTool_ without a
// test. The default tool is activated directly: SetCurrentTool would first deactivate a current
// tool, and there is none yet.
void CMapView::CreateTools()
{
    tip_ = std::make_unique<CTipWindow>();
    tools_[size_t(Tool::Default)] = std::make_unique<CDefaultViewTool>(*this);
    tools_[size_t(Tool::Zoom)] = std::make_unique<CZoomRectTool>(*this);
    tools_[size_t(Tool::Recentre)] = std::make_unique<CRecenterTool>(*this);
    tools_[size_t(Tool::Pan)] = std::make_unique<CPanTool>(*this);
    tools_[size_t(Tool::Link)] = std::make_unique<CLinkTool>(*this);
    tools_[size_t(Tool::Circle)] = std::make_unique<CCircleTool>(*this);
    tools_[size_t(Tool::Measure)] = std::make_unique<CMeasureTool>(*this);
    tools_[size_t(Tool::Polygon)] = std::make_unique<CPolygonSelectTool>(*this);
    tools_[size_t(Tool::Modal)] = std::make_unique<CModalWaitTool>(*this);
    currentTool_ = tools_[size_t(Tool::Default)].get();
    currentTool_->Activate();
    // Without tracking, Qt reports moves only while a button is down, and the tools would not see
    // the pointer hover.
    setMouseTracking(true);
    doubleClickTimer_.setSingleShot(true);
    // The cast is unchecked, so the Default slot must hold a CDefaultViewTool.
    connect(&doubleClickTimer_, &QTimer::timeout, this,
        [this] { static_cast<CDefaultViewTool&>(GetTool(Tool::Default)).OnTimer(); });
}

// The old tool is deactivated before the new one is activated, so two tools are not active at
// once. Passing the tool that is already current runs both steps on it and so restarts it. Without
// a frame the current tool stays.
void CMapView::SetCurrentTool(CMapTool& tool)
{
    if (!GetMapViewFrame())
        return;
    currentTool_->Deactivate();
    currentTool_ = &tool;
    currentTool_->Activate();
    EndToolEvent();
}

// The test keeps a default tool that is already current from being deactivated and activated
// again.
void CMapView::RestoreDefaultTool()
{
    if (currentTool_ != &GetTool(Tool::Default))
        SetCurrentTool(GetTool(Tool::Default));
}

void CMapView::OnZoomTool()
{
    if (surface_)
        SetCurrentTool(GetTool(Tool::Zoom));
}

void CMapView::OnRecenterTool()
{
    SetCurrentTool(GetTool(Tool::Recentre));
}

void CMapView::OnPanTool()
{
    SetCurrentTool(GetTool(Tool::Pan));
}

void CMapView::OnMeasureTool()
{
    SetCurrentTool(GetTool(Tool::Measure));
}

// The status text and completion action are set first, so that the tool has both when
// SetCurrentTool activates it.
void CMapView::OnCircleSelect()
{
    if (!GetMapViewFrame())
        return;
    CMapTool& circle = GetTool(Tool::Circle);
    circle.SetStatusText(LoadResourceString(kMsgCircleToolText));
    circle.SetCompletionAction(std::make_unique<CViewLinkHolder>(*this));
    SetCurrentTool(circle);
}

// The event carries the same point twice, in client pixels and in map coordinates, so tools need
// not convert it themselves.
ToolEvent CMapView::MakeToolEvent(QPoint clientPoint, Qt::KeyboardModifiers modifiers) const
{
    return {clientPoint, geometry_.ClientToMap(clientPoint.x(), clientPoint.y()), modifiers};
}

void CMapView::SetCapture(bool capture)
{
    // Qt keeps the mouse with the widget while a button is down; the flag says whether a
    // gesture holds it between presses too.
    captured_ = capture;
}

void CMapView::ShowTip(QPoint clientPoint, const std::string& text)
{
    tip_->ShowAt(mapToGlobal(clientPoint), QString::fromStdString(text), this);
}

// Uses the platform's own double-click interval. Starting a timer that still runs begins the
// interval anew.
void CMapView::StartDoubleClickTimer()
{
    doubleClickTimer_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void CMapView::KillDoubleClickTimer()
{
    doubleClickTimer_.stop();
}

void CMapView::UpdateCommandStates()
{
    if (IMapViewFrame* frame = GetMapViewFrame())
        frame->UpdateCommandStates();
}

void CMapView::OnContextMenu(Qt::KeyboardModifiers flags, int x, int y)
{
    if (GetMapViewFrame() && HasMap())
        Q_EMIT ContextMenuRequested({x, y}, flags);
}

// The coordinates are not used: whatever the point, the view goes back to the default tool.
void CMapView::ProbePoint(int, int)
{
    if (GetMapViewFrame() && surface_)
        RestoreDefaultTool();
}

// The feedback drawn by the tool reaches the window.
void CMapView::EndToolEvent()
{
    if (surface_)
        surface_->EndIfCurrent();
    // Asked after the event has been handled, because the handler may have switched tools; the
    // cursor is then the new tool's.
    setCursor(currentTool_->GetCursor());
}

// The modifiers are stored before any early return, here and in the other handlers, so modifiers_
// follows events that reach no tool as well.
void CMapView::mousePressEvent(QMouseEvent* event)
{
    modifiers_ = event->modifiers();
    if (!ForwardsMouse() || !GetMapViewFrame())
        return;
    const ToolEvent toolEvent = MakeToolEvent(ClientPoint(*event), modifiers_);
    if (event->button() == Qt::LeftButton)
        currentTool_->OnLButtonDown(toolEvent);
    else if (event->button() == Qt::RightButton)
        currentTool_->OnRButtonDown(toolEvent);
    EndToolEvent();
}

// The release of the right button reaches the tool even without a frame; that of the left button
// needs one.
void CMapView::mouseReleaseEvent(QMouseEvent* event)
{
    modifiers_ = event->modifiers();
    const ToolEvent toolEvent = MakeToolEvent(ClientPoint(*event), modifiers_);
    if (!ForwardsMouse())
        return;
    if (event->button() == Qt::RightButton)
        currentTool_->OnRButtonUp(toolEvent);
    else if (event->button() == Qt::LeftButton && GetMapViewFrame())
        currentTool_->OnLButtonUp(toolEvent);
    EndToolEvent();
}

// Qt sends this event in place of the second press, so a double click reaches the tool as down,
// up, double click, up.
void CMapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    modifiers_ = event->modifiers();
    if (!ForwardsMouse() || !GetMapViewFrame() || event->button() != Qt::LeftButton)
        return;
    const ToolEvent toolEvent = MakeToolEvent(ClientPoint(*event), modifiers_);
    currentTool_->OnLButtonDblClk(toolEvent);
    EndToolEvent();
}

void CMapView::mouseMoveEvent(QMouseEvent* event)
{
    modifiers_ = event->modifiers();
    if (!ForwardsMouse() || !GetMapViewFrame())
        return;
    const ToolEvent toolEvent = MakeToolEvent(ClientPoint(*event), modifiers_);
    currentTool_->OnMouseMove(toolEvent);
    EndToolEvent();
}

void CMapView::keyPressEvent(QKeyEvent* event)
{
    modifiers_ = event->modifiers();
    // A key the tool does not use, or one that comes while input is not forwarded, goes on to
    // QWidget for its default handling.
    if (ForwardsMouse() && GetMapViewFrame() && currentTool_->OnKeyPress(event->key(), modifiers_)) {
        EndToolEvent();
        return;
    }
    QWidget::keyPressEvent(event);
}
