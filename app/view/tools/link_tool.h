// CLinkTool: a click chooses the point a link is followed at; moving shows what lies under the
// cursor. It follows the view's own copy of the link, which no reload of the map replaces.
#pragma once

#include "app/view/tools/map_tool.h"

class CLinkTool : public CMapTool {
public:
    explicit CLinkTool(CMapView& view);

    void Activate() override;
    void Deactivate() override;
    void OnLButtonUp(const ToolEvent& event) override;
    void OnMouseMove(const ToolEvent& event) override;
    void OnRButtonDown(const ToolEvent& event) override;
    QCursor GetCursor() const override { return cursor_; }
    GestureState GetState() const { return state_; }

private:
    QCursor cursor_;
    GestureState state_ = GestureState::Left;
};
