// CMeasureTool: drag a line to read its length in the tip and the information bar.
#pragma once

#include "app/view/tools/map_tool.h"
#include "graphics/rubber_band.h"

class CMeasureTool : public CMapTool {
public:
    explicit CMeasureTool(CMapView& view);

    void Activate() override;
    void Deactivate() override;
    void OnLButtonDown(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnMouseMove(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnLButtonUp(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnRButtonDown(Qt::KeyboardModifiers flags, int x, int y) override;
    QCursor GetCursor() const override { return cursor_; }
    int GetState() const { return state_; }

    // The length of the band from its anchor to its point as shown, also in information pane 0;
    // the length in pixels serves where those have no positions.
    std::string ShowDistance(int pixels);

private:
    QCursor cursor_;
    int state_ = 0;
    std::unique_ptr<CRubberBandLine> band_;
};
