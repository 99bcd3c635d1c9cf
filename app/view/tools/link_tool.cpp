/*
 * Waits in Armed for one left release, hands that point and the view's link definition to the
 * completion action, and returns to the default tool. Moves meanwhile refresh the information
 * pane, and a right click leaves without calling the action.
 */
#include "app/view/tools/link_tool.h"

#include "app/view/map_view.h"
#include "app/view/tools/gesture_completions.h"
#include "app/view/tools/tool_cursors.h"
#include "mapmodel/link_definition.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

namespace {
}

CLinkTool::CLinkTool(CMapView& view)
    : CMapTool(view)
    , cursor_(LoadToolCursor(cursors::kLink))
{
}

void CLinkTool::Activate()
{
    if (!GetMainFrame())
        return;
    state_ = GestureState::Armed;
    const std::string& text = view_.GetLinkDefinition().GetEveryLayerText();
    // The link's own prompt wins; the general one stands in only when that is empty.
    SetStatusText(text.empty() ? LoadResourceString(kMsgLinkToolText) : text);
    ShowStatusText(GetStatusText());
}

void CLinkTool::Deactivate()
{
    ShowStatusText("");
    state_ = GestureState::Left;
}

void CLinkTool::OnLButtonUp(const ToolEvent& event)
{
    if (state_ != GestureState::Armed)
        return;
    // The action gets a pointer to the view's link definition, not a copy, and runs before the
    // default tool is restored.
    if (CWindowHolder* action = GetCompletionAction())
        action->OnPointDone(event.pixel.x(), event.pixel.y(), &view_.GetLinkDefinition());
    view_.RestoreDefaultTool();
}

void CLinkTool::OnMouseMove(const ToolEvent& event)
{
    if (state_ == GestureState::Armed)
        view_.ShowInfoAt(event.pixel, CMapView::kInfoPane);
}

void CLinkTool::OnRButtonDown(const ToolEvent&)
{
    if (state_ != GestureState::Armed)
        return;
    view_.EndModalTool();
    view_.RestoreDefaultTool();
    ShowStatusText("");
}
