// CZoomRectTool: drag a rectangle to see it fill the window; a click zooms in around the point.
#pragma once

#include "app/view/tools/map_tool.h"
#include "graphics/rubber_band.h"

class CZoomRectTool : public CMapTool {
public:
    explicit CZoomRectTool(CMapView& view);

    void Activate() override;
    void Deactivate() override;
    void OnLButtonDown(const ToolEvent& event) override;
    void OnMouseMove(const ToolEvent& event) override;
    void OnLButtonUp(const ToolEvent& event) override;
    void OnRButtonDown(const ToolEvent& event) override;
    QCursor GetCursor() const override { return cursor_; }
    GestureState GetState() const { return state_; }

private:
    QCursor cursor_;
    GestureState state_ = GestureState::Left;
    std::unique_ptr<CRubberBandRect> band_;
};
