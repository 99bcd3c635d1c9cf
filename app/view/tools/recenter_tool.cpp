#include "app/view/tools/recenter_tool.h"

#include "app/view/map_view.h"
#include "app/view/tools/tool_cursors.h"
#include "platform/messages/resource_text.h"

namespace {
constexpr int kRecentreToolText = 62172;
}

CRecenterTool::CRecenterTool(CMapView& view)
    : CMapTool(view)
    , cursor_(LoadToolCursor(cursors::kRecentre))
{
}

void CRecenterTool::Activate()
{
    if (!GetMainFrame())
        return;
    state_ = 1;
    ShowStatusText(LoadResourceString(kRecentreToolText));
}

void CRecenterTool::OnLButtonUp(Qt::KeyboardModifiers, int x, int y)
{
    if (state_ != 1)
        return;
    view_.CenterOnPoint(x, y);
    view_.RestoreDefaultTool();
}

void CRecenterTool::OnRButtonDown(Qt::KeyboardModifiers, int, int)
{
    if (state_ != 1)
        return;
    view_.RestoreDefaultTool();
    ShowStatusText("");
}
