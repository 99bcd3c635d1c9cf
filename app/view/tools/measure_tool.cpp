#include "app/view/tools/measure_tool.h"

#include "app/view/map_view.h"
#include "app/view/tip_window.h"
#include "app/view/tools/distance_display.h"
#include "app/view/tools/tool_cursors.h"
#include "graphics/window_surface.h"
#include "platform/messages/resource_text.h"

namespace {
constexpr int kMeasureToolText = 62181;
// %1 the length, %2 its unit.
constexpr int kDistanceText = 62182;
} // namespace

CMeasureTool::CMeasureTool(CMapView& view)
    : CMapTool(view)
    , cursor_(LoadToolCursor(cursors::kMeasure))
{
}

void CMeasureTool::Activate()
{
    if (!GetMainFrame())
        return;
    state_ = 1;
    band_ = std::make_unique<CRubberBandLine>(view_.GetSurface());
    ShowStatusText(LoadResourceString(kMeasureToolText));
    UseQuickTip(true);
}

void CMeasureTool::Deactivate()
{
    if (LeaveBandDrag(state_))
        band_.reset();
    ShowStatusText("");
    UseQuickTip(false);
}

void CMeasureTool::OnLButtonDown(Qt::KeyboardModifiers, int x, int y)
{
    if (BeginBandDrag(state_, band_.get(), x, y))
        view_.GetTipWindow().Resume();
}

void CMeasureTool::OnMouseMove(Qt::KeyboardModifiers, int x, int y)
{
    QPoint at(x, y);
    if (!IsNewToolPoint(x, y) || !FollowWithBand(state_, band_.get(), at))
        return;
    const DevicePixelRect r = band_->GetRect();
    view_.ShowTip(at, ShowDistance(MeasuredPixelLength(r.x1 - r.x0, r.y1 - r.y0)));
}

void CMeasureTool::OnLButtonUp(Qt::KeyboardModifiers, int, int)
{
    view_.GetTipWindow().Suspend();
    if (state_ == 2) {
        band_->Hide();
        view_.SetCapture(false);
        view_.RestoreDefaultTool();
    }
    view_.UpdateCommandStates();
}

void CMeasureTool::OnRButtonDown(Qt::KeyboardModifiers, int, int)
{
    CancelBandDrag(state_, band_.get());
}

std::string CMeasureTool::ShowDistance(int pixels)
{
    const QPoint from(band_->GetAnchor().x, band_->GetAnchor().y);
    const QPoint to(band_->GetCurrentPoint().x, band_->GetCurrentPoint().y);
    return ShowMeasuredLength(view_, from, to, pixels, kDistanceText);
}
