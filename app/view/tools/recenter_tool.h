// CRecenterTool: a click puts the point in the middle of the window, zoomed in two-fold.
#pragma once

#include "app/view/tools/map_tool.h"

class CRecenterTool : public CMapTool {
public:
    explicit CRecenterTool(CMapView& view);

    void Activate() override;
    void Deactivate() override { state_ = GestureState::Left; }
    void OnLButtonUp(const ToolEvent& event) override;
    void OnRButtonDown(const ToolEvent& event) override;
    QCursor GetCursor() const override { return cursor_; }
    GestureState GetState() const { return state_; }

private:
    QCursor cursor_;
    GestureState state_ = GestureState::Left;
};
