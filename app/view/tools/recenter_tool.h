// CRecenterTool: a click puts the point in the middle of the window, zoomed in two-fold.
#pragma once

#include "app/view/tools/map_tool.h"

class CRecenterTool : public CMapTool {
public:
    explicit CRecenterTool(CMapView& view);

    void Activate() override;
    void Deactivate() override { state_ = 0; }
    void OnLButtonUp(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnRButtonDown(Qt::KeyboardModifiers flags, int x, int y) override;
    QCursor GetCursor() const override { return cursor_; }
    int GetState() const { return state_; }

private:
    QCursor cursor_;
    int state_ = 0;
};
