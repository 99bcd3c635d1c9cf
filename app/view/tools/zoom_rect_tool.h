// CZoomRectTool: drag a rectangle to see it fill the window; a click zooms in around the point.
#pragma once

#include "app/view/tools/map_tool.h"
#include "graphics/rubber_band.h"

class CZoomRectTool : public CMapTool {
public:
    explicit CZoomRectTool(CMapView& view);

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
    std::unique_ptr<CRubberBandRect> band_;
};
