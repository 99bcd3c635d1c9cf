// CMeasureTool: drag a line to read its length in the tip and the information bar.
#pragma once

#include "app/view/tools/map_tool.h"
#include "graphics/rubber_band.h"

class CMeasureTool : public CMapTool {
public:
    explicit CMeasureTool(CMapView& view);

    void Activate() override;
    void Deactivate() override;
    void OnLButtonDown(const ToolEvent& event) override;
    void OnMouseMove(const ToolEvent& event) override;
    void OnLButtonUp(const ToolEvent& event) override;
    void OnRButtonDown(const ToolEvent& event) override;
    QCursor GetCursor() const override { return cursor_; }
    GestureState GetState() const { return state_; }

    // The length of the band from its anchor to its point as shown, also in information pane 0;
    // the length in pixels serves where those have no positions.
    std::string ShowDistance(int pixels);

private:
    QCursor cursor_;
    GestureState state_ = GestureState::Left;
    std::unique_ptr<CRubberBandLine> band_;
};
