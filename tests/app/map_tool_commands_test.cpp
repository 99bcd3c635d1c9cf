// The tool and selection commands reach the view's tools; each is enabled while it can run and
// the current tool's command is checked.
#include "app/command_ids.h"
#include "app/command_table.h"
#include "map_tool_test_support.h"
#include "map_view_test_support.h"

namespace {

using tooltest::Mouse;
using viewtest::MapViewTest;
using Tool = CMapView::Tool;

TEST_F(MapViewTest, TheToolCommandsArmTheirToolsAndSayWhenTheyCanRun)
{
    CMapView& v = ShowView(800, 500);
    ASSERT_TRUE(WaitForPasses(1));
    struct Case {
        int id;
        Tool tool;
    };
    for (const Case& c : {Case {cmd::kToolZoom, Tool::Zoom}, Case {cmd::kToolPan, Tool::Pan},
             Case {cmd::kToolMeasure, Tool::Measure}, Case {cmd::kToolRecentre, Tool::Recentre},
             Case {cmd::kSelectCircle, Tool::Circle}, Case {cmd::kSelectPolygon, Tool::Polygon},
             Case {cmd::kToolSelect, Tool::Default}}) {
        SCOPED_TRACE(c.id);
        CCommandUi before;
        ASSERT_TRUE(v.OnUpdateToolCommand(c.id, before));
        EXPECT_TRUE(before.IsEnabled());
        ASSERT_TRUE(v.OnToolCommand(c.id));
        EXPECT_EQ(&v.GetCurrentTool(), &v.GetTool(c.tool));
        CCommandUi after;
        v.OnUpdateToolCommand(c.id, after);
        if (after.Checked())
            EXPECT_TRUE(*after.Checked());
        v.RestoreDefaultTool();
    }
    EXPECT_FALSE(v.OnToolCommand(cmd::kZoomIn));

    // Clearing the selection can run only while something is selected.
    CCommandUi clear;
    v.OnUpdateToolCommand(cmd::kClearSelection, clear);
    EXPECT_FALSE(clear.IsEnabled());
    Mouse(v).Press({380, 100}).Drag({380, 100}, {460, 180}).Release({460, 180});
    ASSERT_FALSE(v.GetSelection().IsEmpty());
    CCommandUi again;
    v.OnUpdateToolCommand(cmd::kClearSelection, again);
    EXPECT_TRUE(again.IsEnabled());
    v.OnToolCommand(cmd::kClearSelection);
    EXPECT_TRUE(v.GetSelection().IsEmpty());

    // Nothing runs while a pass or a long command holds the view.
    v.BeginModalTool();
    CCommandUi busy;
    v.OnUpdateToolCommand(cmd::kToolZoom, busy);
    EXPECT_FALSE(busy.IsEnabled());
    v.EndModalTool();
}

} // namespace
