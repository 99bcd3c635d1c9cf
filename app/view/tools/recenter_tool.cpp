/*
 * Centres the map on the point where the left button is released, then returns to the default
 * tool. The press itself does nothing, so the mouse can still be moved to adjust the point. A
 * right click, or Escape through the base class, leaves without moving the map.
 */
#include "app/view/tools/recenter_tool.h"

#include "app/view/map_view.h"
#include "app/view/tools/tool_cursors.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

namespace {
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
    state_ = GestureState::Armed;
    ShowStatusText(LoadResourceString(kMsgRecentreToolText));
}

void CRecenterTool::OnLButtonUp(const ToolEvent& event)
{
    if (state_ != GestureState::Armed)
        return;
    view_.CenterOnPoint(event.pixel.x(), event.pixel.y());
    view_.RestoreDefaultTool();
}

void CRecenterTool::OnRButtonDown(const ToolEvent&)
{
    if (state_ != GestureState::Armed)
        return;
    view_.RestoreDefaultTool();
    ShowStatusText("");
}
