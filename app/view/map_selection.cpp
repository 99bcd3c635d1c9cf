/*
 * Turns a click, a shape or a drawn polygon into changes of the selection and keeps the highlights
 * on the surface in step with it. A selecting call first erases and empties the old selection
 * unless it adds, then collects the hits, changes the set and draws the objects that changed.
 * Since a second drawing removes a highlight, each change of the set needs exactly one drawing of
 * the object. A polygon runs from BeginPolygon through its vertices to FinishPolygon or
 * CancelPolygon, and the surface's buffer target stays at 0 in between.
 */
#include "app/view/map_selection.h"

#include "app/view/map_view_services.h"
#include "app/view/view_geometry.h"
#include "app/wait_cursor.h"
#include "graphics/hit_list.h"
#include "graphics/polygon_pick_region.h"
#include "graphics/window_surface.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

// The profile's option whether a shape hits an object by its representative point alone
// (default on) or by its whole geometry.
constexpr const char* kCentreOnlyKey = "Selection/CentreOnly";
// The shape's feedback: hatched, transparent, in the selection colour.
constexpr int kFeedbackColor = 53;
constexpr int kFeedbackHatch = 3;
// Lines of the feedback may reach this far past the shape's box.
constexpr int kFeedbackMargin = 2;

// The surface box copied back from the back buffer with what was drawn over its edges: feedback
// drawn on the window only goes.
void RestoreFromBackBuffer(CWindowSurface& surface, const FloatRect& box)
{
    // The box is rounded outwards before the margin is added: device edges 10.4 and 20.2 become 8
    // and 23.
    const FloatRect d = surface.GetTransform().TransformRect(box).Normalised();
    const DevicePixelRect r {int(std::floor(d.x0)) - kFeedbackMargin, int(std::floor(d.y0)) - kFeedbackMargin,
        int(std::ceil(d.x1)) + kFeedbackMargin, int(std::ceil(d.y1)) + kFeedbackMargin};
    int width = 0, height = 0;
    surface.GetSize(width, height);
    // Both edges belong to the box, so the last column is width - 1. A box wholly beside the
    // surface ends up with its edges crossed, such as 810 and 799 at width 800, and nothing is
    // copied.
    const DevicePixelRect clipped {
        std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width - 1), std::min(r.y1, height - 1)};
    if (clipped.x0 <= clipped.x1 && clipped.y0 <= clipped.y1)
        surface.BlitToWindow(&clipped);
}

} // namespace

CMapSelection::CMapSelection(IMapViewDocument& document, const CViewGeometry& geometry)
    : document_(document)
    , geometry_(geometry)
{
    objects_.SetStatusListener([this](const std::string& text) { Q_EMIT SelectionChanged(text); });
}

CMapSelection::~CMapSelection() = default;

void CMapSelection::SelectAtPoint(CWindowSurface& surface, QPoint clientPoint, bool adding)
{
    CMapData* map = document_.GetMapData();
    if (!map)
        return;
    CWaitCursor wait;
    // Comes before the search for hits, so a click on an empty place clears the selection; the
    // change is announced here because no other may follow.
    ReplaceUnlessAdding(surface, adding, true);
    const DevicePoint point {clientPoint.x(), clientPoint.y()};
    const CPointPickRegion region(surface, &point);
    CHitList hits;
    map->CollectHits(region, hits);
    if (hits.GetCount() == 0)
        return;
    // The last hit is taken as the top-most. If it is not a CMapFeature the cast gives null and
    // nothing more is selected.
    auto* object = dynamic_cast<CMapFeature*>(hits.GetAt(hits.GetCount() - 1).object);
    if (!object)
        return;
    if (adding && objects_.Contains(object))
        objects_.Remove(object, true);
    else
        objects_.Add(object, true);
    // One call serves both cases: it draws the highlight of an object just added and erases that
    // of one just removed.
    highlight_.DrawObject(*object, surface);
    surface.EndIfCurrent();
}

void CMapSelection::CollectFeatureHits(
    const CPickRegion& region, const std::string* layerName, CFeatureHits& hits)
{
    // The map is used without a check, as SelectByShape has already returned if there is none.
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

void CMapSelection::DrawFeedback(CWindowSurface& surface, CPickRegion& region)
{
    const CFillAttributes fill = surface.GetFillAttributes();
    const CEdgeAttributes edge = surface.GetEdgeAttributes();
    surface.SetFillAttributes(CFillAttributes(kInteriorHatch, kFeedbackColor, kFeedbackHatch, 0, 0, 0));
    surface.SetEdgeAttributes(CEdgeAttributes(0, kFeedbackColor, 0, 1));
    // The outline goes to the window only, so the back buffer can later be copied over it to erase
    // it. The target and both attributes are put back for whoever draws next.
    const int buffer = surface.SetBufferTarget(0);
    region.DrawFeedback(surface);
    surface.SetBufferTarget(buffer);
    surface.SetFillAttributes(fill);
    surface.SetEdgeAttributes(edge);
}

void CMapSelection::SelectByShape(
    CWindowSurface& surface, CPickRegion& region, const std::string* layerName, bool adding)
{
    if (!document_.GetMapData())
        return;
    CWaitCursor wait;
    // Not announced here, since UpdateStatusText follows once the new objects are in the set.
    ReplaceUnlessAdding(surface, adding, false);
    DrawFeedback(surface, region);

    // Must be set before the hits are collected; it is read for each selection, so a changed
    // setting counts from the next one.
    region.SetCentreOnly(QSettings().value(kCentreOnlyKey, 1).toInt());
    CFeatureHits hits;
    CollectFeatureHits(region, layerName, hits);
    // If three objects are selected and the shape hits five, two of them among the three, only the
    // other three stay in hits. Drawing the two again would erase their highlight.
    objects_.AddAll(hits); // leaves the added ones
    for (CMapFeature* object : hits.Features())
        highlight_.DrawObject(*object, surface);
    objects_.UpdateStatusText();
    FloatRect box {};
    region.GetBoundingBox(box);
    RestoreFromBackBuffer(surface, box);
    surface.EndIfCurrent();
}

void CMapSelection::ReplaceUnlessAdding(CWindowSurface& surface, bool adding, bool announce)
{
    if (adding || objects_.IsEmpty())
        return;
    // Must come before RemoveAll, because it walks the set to draw each highlight a second time
    // and so erase it.
    Highlight(surface);
    objects_.RemoveAll(announce);
}

void CMapSelection::Highlight(CWindowSurface& surface)
{
    const FloatRect visible = geometry_.GetVisibleRect().Normalised();
    CSelectionIterator objects(objects_);
    while (CMapFeature* object = objects.Next()) {
        FloatRect box {};
        object->GetBoundingBox(box);
        box = box.Normalised();
        // Boxes that only touch count as meeting: with a visible range of 0 to 100, a box from 100
        // to 120 is drawn and one from 101 is not.
        if (box.x1 >= visible.x0 && box.x0 <= visible.x1 && box.y1 >= visible.y0 && box.y0 <= visible.y1)
            highlight_.DrawObject(*object, surface);
    }
    surface.EndIfCurrent();
}

void CMapSelection::BeginPolygon(CWindowSurface& surface)
{
    // The target stays at 0 until the polygon is finished or cancelled, which keeps its lines out
    // of the back buffer.
    surface.SetBufferTarget(0);
    polygon_ = std::make_unique<CPolygonPickRegion>();
    polygon_->BeginRing();
}

void CMapSelection::AddPolygonVertex(CWindowSurface& surface, QPoint clientPoint)
{
    if (polygon_)
        polygon_->AddVertex(surface.DeviceToWorld({float(clientPoint.x()), float(clientPoint.y())}));
}

void CMapSelection::FinishPolygon(CWindowSurface& surface, bool adding)
{
    if (!polygon_)
        return;
    CWaitCursor wait;
    polygon_->CloseRing();
    FloatRect box {};
    polygon_->GetBoundingBox(box);
    // The lines drawn so far are erased before SelectByShape draws the closed shape as its own
    // feedback. The polygon is released only after that call, which works on it by reference.
    RestoreFromBackBuffer(surface, box);
    surface.SetBufferTarget(1);
    SelectByShape(surface, *polygon_, nullptr, adding);
    polygon_.reset();
}

void CMapSelection::CancelPolygon(CWindowSurface& surface)
{
    if (polygon_) {
        polygon_->CloseRing();
        FloatRect box {};
        polygon_->GetBoundingBox(box);
        RestoreFromBackBuffer(surface, box);
        polygon_.reset();
    }
    // Done even without a polygon, so that cancelling leaves the target at 1 in either case.
    surface.SetBufferTarget(1);
    surface.EndIfCurrent();
}
