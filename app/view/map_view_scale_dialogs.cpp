// The map view's width and scale commands: each asks for a number in a small dialog while the
// view waits in its modal state, then shows the map across that width or at that scale around
// the same centre. Values below what the zoom limits can show are refused by the dialogs.
#include "app/command_ids.h"
#include "app/command_table.h"
#include "app/view/map_view.h"
#include "platform/messages/resource_text.h"
#include "ui/dialogs/bounded_value_dialog.h"
#include "ui/dialogs/minimum_value_dialog.h"

#include <QString>

namespace {

// The dialogs show one decimal: a value that reads the same is the value shown.
bool ShowsTheSame(double a, double b)
{
    return QString::number(a, 'f', 1) == QString::number(b, 'f', 1);
}

} // namespace

void CMapView::OnScaleDialog()
{
    if (!IsUsable() || !HasMap())
        return;
    const ExtentInUnits extent = GetExtentInUnits();
    if (extent.width <= 0)
        return;
    const double perUnit = MetresPerUnit(extent.unit);
    const MapRect& whole = geometry_.GetExtentRect();
    CBoundedValueDialog dialog(this);
    dialog.name = LoadResourceString(UnitMessageId(extent.unit, true));
    dialog.value = extent.width;
    dialog.minimum = geometry_.GetUnitsFactor() * (whole[2] - whole[0]) * view::kMinZoomFraction / perUnit;
    BeginModalTool();
    if (dialog.exec() == QDialog::Accepted && !ShowsTheSame(dialog.value, extent.width))
        ZoomToWidthIn(dialog.value, dialog.name);
    EndModalTool();
}

void CMapView::OnScaleSetup()
{
    if (!IsUsable() || !HasMap())
        return;
    const double scale = geometry_.GetScale(false);
    if (!(scale > 0))
        return;
    CMinimumValueDialog dialog(this);
    dialog.value = scale;
    dialog.secondValue = scale;
    dialog.minimum = geometry_.GetScale(true) * view::kMinZoomFraction;
    BeginModalTool();
    if (dialog.exec() == QDialog::Accepted)
        ZoomToScale(dialog.value);
    EndModalTool();
}

bool CMapView::OnScaleCommand(int id)
{
    switch (id) {
    case cmd::kViewWidth:
        OnScaleDialog();
        return true;
    case cmd::kViewScale:
        OnScaleSetup();
        return true;
    default:
        return false;
    }
}

bool CMapView::OnUpdateScaleCommand(int id, CCommandUi& ui) const
{
    if (id != cmd::kViewWidth && id != cmd::kViewScale)
        return false;
    ui.Enable(CanUseMap());
    return true;
}
