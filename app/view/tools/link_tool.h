// CLinkTool: a click chooses the point a link is followed at; moving shows what lies under the
// cursor. It follows the view's own copy of the link, which no reload of the map replaces.
#pragma once

#include "app/view/tools/map_tool.h"

class CLinkTool : public CMapTool {
public:
    explicit CLinkTool(CMapView& view);

    void Activate() override;
    void Deactivate() override;
    void OnLButtonUp(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnMouseMove(Qt::KeyboardModifiers flags, int x, int y) override;
    void OnRButtonDown(Qt::KeyboardModifiers flags, int x, int y) override;
    QCursor GetCursor() const override { return cursor_; }
    int GetState() const { return state_; }

private:
    QCursor cursor_;
    int state_ = 0;
};
