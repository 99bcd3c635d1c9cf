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
    void OnLButtonDown(const ToolEvent& event) override;
    void OnMouseMove(const ToolEvent& event) override;
    void OnLButtonUp(const ToolEvent& event) override;
    void OnRButtonDown(const ToolEvent& event) override;
    QCursor GetCursor() const override { return cursor_; }
    GestureState GetState() const { return state_; }

    // The radius from the centre to the band's point as shown, also in information pane 0; the
    // radius in pixels serves where those have no positions.
    std::string ShowRadius(int pixels);

private:
    QCursor cursor_;
    GestureState state_ = GestureState::Left;
    std::unique_ptr<CRubberBandCircle> band_;
};
