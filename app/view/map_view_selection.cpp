// The map view's selection commands and the text of the object under the cursor; choosing by a
// point or a shape is CMapSelection's.
#include "app/view/map_view.h"
#include "platform/messages/message_ids.h"

#include "app/view/coordinate_display.h"
#include "app/view/select_by_class_dialog.h"
#include "app/view/tools/gesture_completions.h"
#include "app/view/tools/map_tool.h"
#include "app/wait_cursor.h"
#include "graphics/hit_list.h"
#include "graphics/polygon_pick_region.h"
#include "graphics/window_surface.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"
#include "platform/locale/number_formatter.h"
#include "platform/messages/resource_text.h"

namespace {

// The information bar's pane of the selection.
constexpr int kSelectionPane = 1;
// Between the pointer's position and the object under it.
constexpr const char* kPositionSeparator = " | ";
// The fifth decimal of a degree is about a metre of latitude: 0.00001 x 111 km = 1.1 m.
constexpr int kDegreeDecimals = 5;
// The aperture of the object under the cursor, in pixels.
constexpr int kHoverAperture = 4;

} // namespace

// The two corners are converted separately and then normalised, so a drag towards the upper left
// gives the same rectangle as one towards the lower right. The surface must exist; both callers
// ask IsUsable() first.
FloatRect CMapView::ClientRectToSurface(int left, int top, int right, int bottom) const
{
    const FloatPoint a = surface_->DeviceToWorld({float(left), float(top)});
    const FloatPoint b = surface_->DeviceToWorld({float(right), float(bottom)});
    return FloatRect {a.x, a.y, b.x, b.y}.Normalised();
}

// Gives true only when an object lies under the point. The bits of panes choose which bars are
// written, but hovered_ is brought up to date whichever bits are set.
bool CMapView::ShowInfoAt(QPoint at, int panes)
{
    IMapViewFrame* frame = GetMapViewFrame();
    CMapData* map = document_.GetMapData();
    if (!frame || !surface_ || !map)
        return false;
    // The aperture outlives this call, so the hover value is set for the one hit test and the
    // former value put back straight after it.
    const int aperture = SetPickAperture(kHoverAperture);
    const DevicePoint point {at.x(), at.y()};
    const CPointPickRegion region(*surface_, &point);
    // Serves only to tell whether an object was under the pointer before; it is compared with null
    // and not followed.
    CMapFeature* before = hovered_;
    hovered_ = map->IsLoaded() ? map->HitTest(region) : nullptr;
    SetPickAperture(aperture);

    const bool coordinates = coordinate_display::IsOn();
    CNumberFormatter numbers;
    std::string text;
    double latitude = 0, longitude = 0;
    // Text stays empty when coordinates are off or the point has no geographic position; the
    // object's text below then starts without the separator.
    if (coordinates && PixelToGeographic(at.x(), at.y(), latitude, longitude))
        text = FormatResourceString(kMsgPositionText,
            {numbers.FormatWithDigits(latitude, kDegreeDecimals),
                numbers.FormatWithDigits(longitude, kDegreeDecimals)});
    if (hovered_) {
        if (panes & kInfoPane) {
            const CMapLayer* layer = CSelectionSet::LayerOf(*hovered_);
            text += (text.empty() ? "" : kPositionSeparator)
                + FormatResourceString(kMsgObjectText,
                    {layer ? layer->GetSettings().name : std::string(), std::string(hovered_->GetName())});
            frame->SetInfoText(0, text);
        }
        if (panes & kStatusPane) {
            // An object without a key clears the pane only if the pointer came from another
            // object. Otherwise the pane may hold a tool's text, which must stay.
            if (hovered_->HasKey())
                frame->SetStatusPane0Text(hovered_->GetKey());
            else if (before)
                frame->SetStatusPane0Text("");
        }
        return true;
    }
    // Nothing under the pointer: what pane 0 said before (an object, a tool's length) goes.
    if (panes & kInfoPane)
        frame->SetInfoText(0, text);
    if (before && (panes & kStatusPane))
        frame->SetStatusPane0Text("");
    return false;
}

void CMapView::ShowSelectionText(const std::string& text)
{
    if (IMapViewFrame* frame = GetMapViewFrame())
        frame->SetInfoText(kSelectionPane, text);
}

void CMapView::SelectAtPoint(int x, int y)
{
    if (IsUsable())
        selection_.SelectAtPoint(*surface_, {x, y}, IsShiftDown());
}

// The default tool comes back even when nothing could be selected, so the gesture ends in either
// case.
void CMapView::SelectInDeviceRect(int left, int top, int right, int bottom)
{
    if (IsUsable()) {
        CWaitCursor wait;
        CRectPickRegion region(ClientRectToSurface(left, top, right, bottom));
        SelectByShape(region, nullptr);
    }
    RestoreDefaultTool();
}

void CMapView::SelectInRect(int left, int top, int right, int bottom)
{
    if (IsUsable()) {
        CWaitCursor wait;
        const FloatRect visible = geometry_.GetVisibleRect().Normalised();
        // The shape picked is an ellipse made from the dragged corners. It is given the address of
        // visible, which is declared first and so outlives it.
        CEllipsePickRegion region(ClientRectToSurface(left, top, right, bottom), &visible);
        SelectByShape(region, nullptr);
    }
    RestoreDefaultTool();
}

void CMapView::SelectByShape(CPickRegion& region, const std::string* layerName)
{
    if (IsUsable())
        selection_.SelectByShape(*surface_, region, layerName, IsShiftDown());
}

void CMapView::HighlightSelection()
{
    if (IsUsable())
        selection_.Highlight(*surface_);
}

// Brings back the objects whose keys CSelectionSet::SaveKeys stored. RestoreKeys passes over
// hidden layers and then drops all keys, so objects of a layer hidden at this moment do not return
// later. Only the active view writes the selection text.
void CMapView::RestoreSelection()
{
    CMapData* map = document_.GetMapData();
    if (!GetSelection().HasKeys() || !map)
        return;
    GetSelection().RestoreKeys(*map, IsActiveView());
    HighlightSelection();
}

// The polygon is begun, and the tool given its text and completion action, before SetCurrentTool
// activates it.
void CMapView::OnPolygonSelect()
{
    if (!IsUsable())
        return;
    selection_.BeginPolygon(*surface_);
    CMapTool& tool = GetTool(Tool::Polygon);
    tool.SetStatusText(LoadResourceString(kMsgPolygonToolText));
    tool.SetCompletionAction(std::make_unique<CFinishPolygonLink>(*this));
    SetCurrentTool(tool);
}

void CMapView::AddPolygonVertex(int x, int y)
{
    if (IsUsable())
        selection_.AddPolygonVertex(*surface_, {x, y});
}

void CMapView::FinishPolygonSelect()
{
    if (!IsUsable() || !selection_.GetPolygon())
        return;
    selection_.FinishPolygon(*surface_, IsShiftDown());
    RestoreDefaultTool();
}

void CMapView::CancelPolygonSelect()
{
    if (!IsUsable())
        return;
    selection_.CancelPolygon(*surface_);
    RestoreDefaultTool();
}

void CMapView::OnClearSelection()
{
    if (!GetMapViewFrame() || GetSelection().IsEmpty())
        return;
    // Must come before RemoveAll: afterwards the set holds no objects for the highlight to work
    // on.
    HighlightSelection();
    GetSelection().RemoveAll(true);
}

// Changes the set and its text only; nothing is redrawn here. If no object of the layer is
// selected, the text is left alone too.
void CMapView::DeselectLayerObjects(const CMapLayer& layer)
{
    GetSelection().RemoveLayer(&layer, true);
}

// Drops the pointers to map objects held in the set and in hovered_, without writing the selection
// text.
void CMapView::ClearSelection()
{
    GetSelection().RemoveAll(false);
    hovered_ = nullptr;
    if (surface_) {
        surface_->ClearRect(nullptr);
        surface_->EndIfCurrent();
    }
}

void CMapView::OnSelectByClass()
{
    CMapData* map = document_.GetMapData();
    if (!GetMapViewFrame() || !map)
        return;
    // The dialog lists the objects themselves: no pass may replace them while it is open or
    // before they are selected, so it runs in the modal state and nothing is pumped after it.
    CHitList chosen;
    BeginModalTool();
    CSelectByClassDialog dialog(*map, chosen, this);
    const int answer = dialog.exec();
    EndModalTool();
    if (answer != QDialog::Accepted)
        return;
    CWaitCursor wait;
    // The choice replaces the old selection instead of adding to it, so confirming with nothing
    // marked leaves the selection empty.
    if (!GetSelection().IsEmpty()) {
        HighlightSelection();
        GetSelection().RemoveAll(false);
    }
    // Add refuses null, which a failed cast gives, and objects already in the set. It is told not
    // to write the text, which is composed once after the loop.
    for (int i = 0; i < chosen.GetCount(); ++i)
        GetSelection().Add(dynamic_cast<CMapFeature*>(chosen.GetAt(i).object), false);
    if (!GetSelection().IsEmpty())
        HighlightSelection();
    GetSelection().UpdateStatusText();
}
