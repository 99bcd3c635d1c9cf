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
    void OnLButtonDown(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnMouseMove(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnLButtonDblClk(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnRButtonDown(Qt::KeyboardModifiers flags, int x, int y) override;
    QCursor GetCursor() const override { return cursor_; }
    int GetState() const { return state_; }

private:
    QCursor cursor_;
    int state_ = 0;
    std::unique_ptr<CTrackingShape> shape_;
};
