// CDefaultViewTool: the mouse when no other tool is armed. A click selects the object under it
// (Shift adds or removes), a drag of a few pixels selects by rectangle, moving shows what lies
// under the cursor, and a double click on an object with a link follows the link; a click on
// such an object selects it only once no second click has come within the double-click time.
#pragma once

#include "app/view/tools/map_tool.h"
#include "graphics/rubber_band.h"

class CDefaultViewTool : public CMapTool {
public:
    enum State { kIdle = 1, kPressed = 2, kAwaitingDoubleClick = 3, kDragging = 4, kRightPressed = 5 };
    // A press becomes a rectangle once the mouse has gone this far from it in both directions.
    static constexpr int kDragThreshold = 4;

    explicit CDefaultViewTool(CMapView& view);

    void Activate() override;
    void Deactivate() override;
    void OnLButtonDown(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnMouseMove(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnLButtonUp(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnLButtonDblClk(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnRButtonDown(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnRButtonUp(Qt::KeyboardModifiers flags, int x, int y) override;
    bool OnKeyPress(int key, Qt::KeyboardModifiers modifiers) override;
    QCursor GetCursor() const override { return current_; }
    // The double-click time has passed without a second click.
    void OnTimer();
    int GetState() const { return state_; }

private:
    void SetCurrentCursor(const QCursor& cursor);
    void ShowHoveredName(QPoint at);
    void EndDrag();

    QCursor current_ {Qt::ArrowCursor};
    QCursor link_;
    QCursor drag_;
    int state_ = 0;
    QPoint press_;
    QPoint last_;
    std::unique_ptr<CRubberBandRect> band_;
};
