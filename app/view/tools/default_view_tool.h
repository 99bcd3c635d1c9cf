// CDefaultViewTool: the mouse when no other tool is armed. A click selects the object under it
// (Shift adds or removes), a drag of a few pixels selects by rectangle, moving shows what lies
// under the cursor, and a double click on an object with a link follows the link; a click on
// such an object selects it only once no second click has come within the double-click time.
#pragma once

#include "app/view/tools/map_tool.h"
#include "graphics/rubber_band.h"

class CDefaultViewTool : public CMapTool {
public:
    // Left: not current. Idle: current, nothing pressed. AwaitingDoubleClick: a click on an
    // object with a link waits for a second one.
    enum class State { Left, Idle, Pressed, AwaitingDoubleClick, Dragging, RightPressed };
    // A press becomes a rectangle once the mouse has gone this far from it in both directions.
    static constexpr int kDragThreshold = 4;

    explicit CDefaultViewTool(CMapView& view);

    void Activate() override;
    void Deactivate() override;
    void OnLButtonDown(const ToolEvent& event) override;
    void OnMouseMove(const ToolEvent& event) override;
    void OnLButtonUp(const ToolEvent& event) override;
    void OnLButtonDblClk(const ToolEvent& event) override;
    void OnRButtonDown(const ToolEvent& event) override;
    void OnRButtonUp(const ToolEvent& event) override;
    bool OnKeyPress(int key, Qt::KeyboardModifiers modifiers) override;
    QCursor GetCursor() const override { return current_; }
    // The double-click time has passed without a second click.
    void OnTimer();
    State GetState() const { return state_; }

private:
    void SetCurrentCursor(const QCursor& cursor);
    void ShowHoveredName(QPoint at);
    void EndDrag();

    QCursor current_ {Qt::ArrowCursor};
    QCursor link_;
    QCursor drag_;
    State state_ = State::Left;
    QPoint press_;
    QPoint last_;
    std::unique_ptr<CRubberBandRect> band_;
};
