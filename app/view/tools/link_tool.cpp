#include "app/view/tools/link_tool.h"

#include "app/view/map_view.h"
#include "app/view/tools/tool_cursors.h"
#include "app/view/tools/window_holder.h"
#include "mapmodel/link_definition.h"
#include "platform/messages/resource_text.h"

namespace {
constexpr int kLinkToolText = 62174;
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
    state_ = 1;
    const std::string& text = view_.GetLinkDefinition().GetEveryLayerText();
    SetStatusText(text.empty() ? LoadResourceString(kLinkToolText) : text);
    ShowStatusText(GetStatusText());
}

void CLinkTool::Deactivate()
{
    ShowStatusText("");
    state_ = 0;
}

void CLinkTool::OnLButtonUp(Qt::KeyboardModifiers, int x, int y)
{
    if (state_ != 1)
        return;
    if (CWindowHolder* action = GetCompletionAction())
        action->OnPointDone(x, y, &view_.GetLinkDefinition());
    view_.RestoreDefaultTool();
}

void CLinkTool::OnMouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (state_ == 1)
        view_.ShowInfoAt({x, y}, CMapView::kInfoPane);
}

void CLinkTool::OnRButtonDown(Qt::KeyboardModifiers, int, int)
{
    if (state_ != 1)
        return;
    view_.EndModalTool();
    view_.RestoreDefaultTool();
    ShowStatusText("");
}
