// CPanTool: the picture follows the mouse while the button is down; the release moves the map.
#pragma once

#include "app/view/tools/map_tool.h"

class CPanTool : public CMapTool {
public:
    explicit CPanTool(CMapView& view);

    void Activate() override;
    void Deactivate() override;
    void OnLButtonDown(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnMouseMove(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnLButtonUp(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnRButtonDown(Qt::KeyboardModifiers flags, int x, int y) override;
    QCursor GetCursor() const override { return cursor_; }
    int GetState() const { return state_; }

private:
    QCursor cursor_;
    int state_ = 0;
    QPoint press_;
    int width_ = 0;
    int height_ = 0;
};
