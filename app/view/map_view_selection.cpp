// The map view's selection: objects chosen by a click, a rectangle, a circle, a polygon or by
// class, drawn highlighted in exclusive or, counted per layer in the information bar, and the
// text of the object under the cursor.
#include "app/view/map_view.h"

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

#include <QSettings>

namespace {

constexpr int kPolygonToolText = 62175;
// %1 latitude, %2 longitude; %1 the layer, %2 the object.
constexpr int kPositionText = 62274;
constexpr int kObjectText = 62275;
// Between the pointer's position and the object under it.
constexpr const char* kPositionSeparator = " | ";
constexpr int kDegreeDecimals = 5;
// The aperture of the object under the cursor, in pixels.
constexpr int kHoverAperture = 4;
// The profile's option whether a shape hits an object by its representative point alone
// (default on) or by its whole geometry.
constexpr const char* kCentreOnlyKey = "Selection/CentreOnly";
// The shape's feedback: hatched, transparent, in the selection colour.
constexpr int kFeedbackColor = 53;
constexpr int kFeedbackHatch = 3;
// Lines of the feedback may reach this far past the shape's box.
constexpr int kFeedbackMargin = 2;

} // namespace

FloatRect CMapView::ClientRectToSurface(int left, int top, int right, int bottom) const
{
    const FloatPoint a = surface_->DeviceToWorld({float(left), float(top)});
    const FloatPoint b = surface_->DeviceToWorld({float(right), float(bottom)});
    return FloatRect {a.x, a.y, b.x, b.y}.Normalised();
}

// The surface box back from the back buffer, with what was drawn over its edges.
static void RestoreFromBackBuffer(CWindowSurface& surface, const FloatRect& box)
{
    const FloatRect d = surface.GetTransform().TransformRect(box).Normalised();
    const DevicePixelRect r {int(std::floor(d.x0)) - kFeedbackMargin, int(std::floor(d.y0)) - kFeedbackMargin,
        int(std::ceil(d.x1)) + kFeedbackMargin, int(std::ceil(d.y1)) + kFeedbackMargin};
    int width = 0, height = 0;
    surface.GetSize(width, height);
    const DevicePixelRect clipped {
        std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width - 1), std::min(r.y1, height - 1)};
    if (clipped.x0 <= clipped.x1 && clipped.y0 <= clipped.y1)
        surface.BlitToWindow(&clipped);
}

bool CMapView::ShowInfoAt(QPoint at, int panes)
{
    IMapViewFrame* frame = GetMapViewFrame();
    CMapData* map = document_.GetMapData();
    if (!frame || !surface_ || !map)
        return false;
    const int aperture = SetPickAperture(kHoverAperture);
    const DevicePoint point {at.x(), at.y()};
    const CPointPickRegion region(*surface_, &point);
    CMapFeature* before = hovered_;
    hovered_ = map->IsLoaded() ? map->HitTest(region) : nullptr;
    SetPickAperture(aperture);

    const bool coordinates = coordinate_display::IsOn();
    CNumberFormatter numbers;
    std::string text;
    double latitude = 0, longitude = 0;
    if (coordinates && PixelToGeographic(at.x(), at.y(), latitude, longitude))
        text = FormatResourceString(kPositionText,
            {numbers.FormatWithDigits(latitude, kDegreeDecimals),
                numbers.FormatWithDigits(longitude, kDegreeDecimals)});
    if (hovered_) {
        if (panes & kInfoPane) {
            const CMapLayer* layer = CSelectionSet::LayerOf(*hovered_);
            text += (text.empty() ? "" : kPositionSeparator)
                + FormatResourceString(kObjectText,
                    {layer ? layer->GetSettings().name : std::string(), std::string(hovered_->GetName())});
            frame->SetInfoText(0, text);
        }
        if (panes & kStatusPane) {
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

void CMapView::SelectAtPoint(int x, int y)
{
    CMapData* map = document_.GetMapData();
    if (!IsUsable() || !map)
        return;
    CWaitCursor wait;
    ReplaceUnlessShift(true);
    const DevicePoint point {x, y};
    const CPointPickRegion region(*surface_, &point);
    CHitList hits;
    map->CollectHits(region, hits);
    if (hits.GetCount() == 0)
        return;
    auto* object = dynamic_cast<CMapFeature*>(hits.GetAt(hits.GetCount() - 1).object);
    if (!object)
        return;
    if (IsShiftDown() && selection_.Contains(object))
        selection_.Remove(object, true);
    else
        selection_.Add(object, true);
    highlight_.DrawObject(*object, *surface_);
    surface_->EndIfCurrent();
}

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
        CEllipsePickRegion region(ClientRectToSurface(left, top, right, bottom), &visible);
        SelectByShape(region, nullptr);
    }
    RestoreDefaultTool();
}

void CMapView::CollectFeatureHits(const CPickRegion& region, const std::string* layerName, CFeatureHits& hits)
{
    CMapData* map = document_.GetMapData();
    if (!layerName) {
        map->CollectFeatureHits(region, hits);
        return;
    }
    CLayerIterator layers(*map);
    while (CMapLayer* layer = layers.Next())
        if (layer->GetSettings().name == *layerName) {
            layer->CollectFeatureHits(region, hits);
            return;
        }
}

void CMapView::SelectByShape(CPickRegion& region, const std::string* layerName)
{
    CMapData* map = document_.GetMapData();
    if (!IsUsable() || !map)
        return;
    CWaitCursor wait;
    ReplaceUnlessShift(false);
    const CFillAttributes fill = surface_->GetFillAttributes();
    const CEdgeAttributes edge = surface_->GetEdgeAttributes();
    surface_->SetFillAttributes(CFillAttributes(kInteriorHatch, kFeedbackColor, kFeedbackHatch, 0, 0, 0));
    surface_->SetEdgeAttributes(CEdgeAttributes(0, kFeedbackColor, 0, 1));
    const int buffer = surface_->SetBufferTarget(0);
    region.DrawFeedback(*surface_);
    surface_->SetBufferTarget(buffer);
    surface_->SetFillAttributes(fill);
    surface_->SetEdgeAttributes(edge);

    region.SetCentreOnly(QSettings().value(kCentreOnlyKey, 1).toInt());
    CFeatureHits hits;
    CollectFeatureHits(region, layerName, hits);
    selection_.AddAll(hits); // leaves the added ones
    for (CMapFeature* object : hits.Features())
        highlight_.DrawObject(*object, *surface_);
    selection_.UpdateStatusText();
    FloatRect box {};
    region.GetBoundingBox(box);
    RestoreFromBackBuffer(*surface_, box);
    surface_->EndIfCurrent();
}

void CMapView::ReplaceUnlessShift(bool status)
{
    if (IsShiftDown() || selection_.IsEmpty())
        return;
    HighlightSelection();
    selection_.RemoveAll(status);
}

void CMapView::HighlightSelection()
{
    if (!IsUsable())
        return;
    const FloatRect visible = geometry_.GetVisibleRect().Normalised();
    CSelectionIterator objects(selection_);
    while (CMapFeature* object = objects.Next()) {
        FloatRect box {};
        object->GetBoundingBox(box);
        box = box.Normalised();
        if (box.x1 >= visible.x0 && box.x0 <= visible.x1 && box.y1 >= visible.y0 && box.y0 <= visible.y1)
            highlight_.DrawObject(*object, *surface_);
    }
    surface_->EndIfCurrent();
}

void CMapView::RestoreSelection()
{
    CMapData* map = document_.GetMapData();
    if (!selection_.HasKeys() || !map)
        return;
    selection_.RestoreKeys(*map, IsActiveView());
    HighlightSelection();
}

void CMapView::OnPolygonSelect()
{
    if (!IsUsable())
        return;
    surface_->SetBufferTarget(0);
    polygon_ = std::make_unique<CPolygonPickRegion>();
    polygon_->BeginRing();
    CMapTool& tool = GetTool(Tool::Polygon);
    tool.SetStatusText(LoadResourceString(kPolygonToolText));
    tool.SetCompletionAction(std::make_unique<CFinishPolygonLink>(*this));
    SetCurrentTool(tool);
}

void CMapView::AddPolygonVertex(int x, int y)
{
    if (IsUsable() && polygon_)
        polygon_->AddVertex(surface_->DeviceToWorld({float(x), float(y)}));
}

void CMapView::FinishPolygonSelect()
{
    if (!IsUsable() || !polygon_)
        return;
    CWaitCursor wait;
    polygon_->CloseRing();
    FloatRect box {};
    polygon_->GetBoundingBox(box);
    RestoreFromBackBuffer(*surface_, box);
    surface_->SetBufferTarget(1);
    SelectByShape(*polygon_, nullptr);
    polygon_.reset();
    RestoreDefaultTool();
}

void CMapView::CancelPolygonSelect()
{
    if (!IsUsable())
        return;
    if (polygon_) {
        polygon_->CloseRing();
        FloatRect box {};
        polygon_->GetBoundingBox(box);
        RestoreFromBackBuffer(*surface_, box);
        polygon_.reset();
    }
    surface_->SetBufferTarget(1);
    surface_->EndIfCurrent();
    RestoreDefaultTool();
}

void CMapView::OnClearSelection()
{
    if (!GetMapViewFrame() || selection_.IsEmpty())
        return;
    HighlightSelection();
    selection_.RemoveAll(true);
}

void CMapView::DeselectLayerObjects(const CMapLayer& layer)
{
    selection_.RemoveLayer(&layer, true);
}

void CMapView::ClearSelection()
{
    selection_.RemoveAll(false);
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
    if (!selection_.IsEmpty()) {
        HighlightSelection();
        selection_.RemoveAll(false);
    }
    for (int i = 0; i < chosen.GetCount(); ++i)
        selection_.Add(dynamic_cast<CMapFeature*>(chosen.GetAt(i).object), false);
    if (!selection_.IsEmpty())
        HighlightSelection();
    selection_.UpdateStatusText();
}
