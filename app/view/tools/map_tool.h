// CMapTool: one way of using the mouse on the map view. The view owns one object of each tool,
// keeps one current and hands it every press, move, release and double click of its client area
// (each as one ToolEvent) and every key; the tool draws its own exclusive-or feedback on the
// view's surface and, when its gesture is complete, calls a view operation or the completion
// action the arming command attached.
#pragma once

#include "app/view/tools/tool_event.h"

#include <QCursor>
#include <QPoint>
#include <QString>

#include <memory>
#include <string>

class CMapView;
class CRubberBand;
class CWindowHolder;
class IMapViewFrame;

// How far a tool's gesture has come: not current, armed (current, waiting for the press that
// begins it), or running (a drag or a polygon under way, the mouse captured).
enum class GestureState { Left, Armed, Running };

class CMapTool {
public:
    explicit CMapTool(CMapView& view);
    virtual ~CMapTool();
    CMapTool(const CMapTool&) = delete;
    CMapTool& operator=(const CMapTool&) = delete;

    // Becoming current and being left for another tool.
    virtual void Activate() { }
    virtual void Deactivate() { }
    // The mouse on the client area.
    virtual void OnLButtonDblClk(const ToolEvent&) { }
    virtual void OnLButtonDown(const ToolEvent&) { }
    virtual void OnLButtonUp(const ToolEvent&) { }
    virtual void OnMouseMove(const ToolEvent&) { }
    virtual void OnRButtonDown(const ToolEvent&) { }
    virtual void OnRButtonUp(const ToolEvent&) { }
    // Escape ends a gesture as the right button does; true when the tool took the key.
    virtual bool OnKeyPress(int key, Qt::KeyboardModifiers modifiers);
    virtual QCursor GetCursor() const { return arrow_; }

    // The point moved onto the client rectangle, edges included.
    void ClampToClient(QPoint& point) const;
    void SetStatusText(const std::string& text) { statusText_ = text; }
    const std::string& GetStatusText() const { return statusText_; }
    // The tool owns the action from now on; the one before is deleted.
    void SetCompletionAction(std::unique_ptr<CWindowHolder> action);
    CWindowHolder* GetCompletionAction() const { return completion_.get(); }

protected:
    static IMapViewFrame* GetMainFrame();
    // Pane 0 of the status bar.
    static void ShowStatusText(const std::string& text);
    // Gestures of the drawing tools end at Escape as they do at a right click.
    bool CancelsOnEscape(int key, Qt::KeyboardModifiers modifiers);

    // The steps shared by the tools that drag a band (zoom, measure, circle); the state and the
    // band are the tool's own.
    // Armed: the band starts at the point, the mouse is captured and the drag runs.
    bool BeginBandDrag(GestureState& state, CRubberBand* band, QPoint at);
    // Dragging: the band follows the point, kept on the client area.
    bool FollowWithBand(GestureState state, CRubberBand* band, QPoint& at);
    // A right click: armed, back to the default tool; dragging, the band is taken away and the
    // tool stays armed.
    void CancelBandDrag(GestureState& state, CRubberBand* band);
    // Left while dragging: the capture is released (the tool deletes its band).
    bool LeaveBandDrag(GestureState& state);
    // A move to the point last handled is none; any other hides the tip and is recorded.
    bool IsNewToolPoint(QPoint at);
    // The tools that show lengths in the tip want it sooner while they are current.
    void UseQuickTip(bool quick);

    CMapView& view_;
    QCursor arrow_ {Qt::ArrowCursor};

private:
    std::string statusText_;
    std::unique_ptr<CWindowHolder> completion_;
};
