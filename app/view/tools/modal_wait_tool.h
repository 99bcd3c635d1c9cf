// CModalWaitTool: current while a drawing pass or a long command runs; it takes no input and
// only shows the wait cursor.
#pragma once

#include "app/view/tools/map_tool.h"

class CModalWaitTool : public CMapTool {
public:
    using CMapTool::CMapTool;
    bool OnKeyPress(int, Qt::KeyboardModifiers) override { return false; }
    QCursor GetCursor() const override;
};
