// CCircleTool: drag a circle from its centre; its box goes to the completion action (the circle
// selection selects what lies inside).
#pragma once

#include "app/view/tools/map_tool.h"
#include "graphics/rubber_band.h"

class CCircleTool : public CMapTool {
public:
    explicit CCircleTool(CMapView& view);

    void Activate() override;
    void Deactivate() override;
    void OnLButtonDown(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnMouseMove(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnLButtonUp(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnRButtonDown(Qt::KeyboardModifiers flags, int x, int y) override;
    QCursor GetCursor() const override { return cursor_; }
    int GetState() const { return state_; }

    // The radius from the centre to the band's point as shown, also in information pane 0; the
    // radius in pixels serves where those have no positions.
    std::string ShowRadius(int pixels);

private:
    QCursor cursor_;
    int state_ = 0;
    std::unique_ptr<CRubberBandCircle> band_;
};
