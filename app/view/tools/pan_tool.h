// CPanTool: the picture follows the mouse while the button is down; the release moves the map.
#pragma once

#include "app/view/tools/map_tool.h"

class CPanTool : public CMapTool {
public:
    explicit CPanTool(CMapView& view);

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
    QPoint press_;
    int width_ = 0;
    int height_ = 0;
};
