// CPolygonSelectTool: a click adds a vertex, a double click adds the last one and closes the
// polygon; the edges drawn so far stay on the screen until the polygon ends.
#pragma once

#include "app/view/tools/map_tool.h"
#include "app/view/tools/tracking_shape.h"

class CPolygonSelectTool : public CMapTool {
public:
    explicit CPolygonSelectTool(CMapView& view);

    void Activate() override;
    void Deactivate() override;
    void OnLButtonDown(const ToolEvent& event) override;
    void OnMouseMove(const ToolEvent& event) override;
    void OnLButtonDblClk(const ToolEvent& event) override;
    void OnRButtonDown(const ToolEvent& event) override;
    QCursor GetCursor() const override { return cursor_; }
    GestureState GetState() const { return state_; }

private:
    QCursor cursor_;
    GestureState state_ = GestureState::Left;
    std::unique_ptr<CTrackingShape> shape_;
};
