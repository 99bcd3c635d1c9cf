// The map view's extent, zoom, pan and scale: each change goes through the geometry, then the
// view redraws.
#include "app/view/geographic_position.h"
#include "app/view/map_view.h"
#include "graphics/window_surface.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"
#include "platform/locale/number_formatter.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

// Requests to show another part of the map do nothing while IsUsable is false; otherwise geometry_
// does the arithmetic and VisibleRectChanged follows. The visible rectangle, the client size and
// the zoom history all live in geometry_, so the methods share state only through it. A pan
// additionally shifts the picture already on the surface and fills in the uncovered edges. The
// extent and scale texts are computed from the same geometry and are empty when it yields no
// positive value.
void CMapView::SetVisibleRect(const FloatRect& r)
{
    if (!IsUsable())
        return;
    geometry_.SetVisibleRect(r);
    VisibleRectChanged();
}

void CMapView::ZoomToSelection()
{
    if (!IsUsable() || GetSelection().IsEmpty())
        return;
    CSelectionIterator objects(GetSelection());
    // Empty until the first object is read. Starting from a zero rectangle would pull the origin
    // into the result: a single box from (5, 5) to (8, 9) would become (0, 0) to (8, 9).
    std::optional<FloatRect> united;
    while (CMapFeature* object = objects.Next()) {
        FloatRect box {};
        object->GetBoundingBox(box);
        united = united ? UnionRect(*united, box.Normalised()) : box.Normalised();
    }
    // Leaving here, before the history is pushed, keeps a selection that yields no object from
    // adding an entry to it.
    if (!united)
        return;
    // SetVisibleRect widens a single small object to the minimum size and fits the window.
    PushZoomHistory();
    SetVisibleRect(*united);
}

void CMapView::ZoomToDraggedRect(int left, int top, int right, int bottom)
{
    if (!IsUsable())
        return;
    geometry_.ZoomToDraggedRect(left, top, right, bottom);
    VisibleRectChanged();
}

void CMapView::CenterOnPoint(int x, int y)
{
    if (!IsUsable())
        return;
    geometry_.CenterOnPoint(x, y);
    VisibleRectChanged();
}

void CMapView::PanByPixels(int dx, int dy)
{
    if (!IsUsable())
        return;
    // Taken by value before the pan, so that the old size is still there to compare with the new
    // one.
    const FloatRect before = geometry_.GetVisibleRect();
    geometry_.PanByPixels(dx, dy);
    const FloatRect& after = geometry_.GetVisibleRect();
    // Compared exactly: the old picture can only be reused by shifting it when width and height
    // are unchanged, since any other size means another scale.
    const bool sameSize
        = after.x1 - after.x0 == before.x1 - before.x0 && after.y1 - after.y0 == before.y1 - before.y0;
    VisibleRectChanged();
    if (sameSize)
        ShowPannedPicture(dx, dy);
}

void CMapView::ShowPannedPicture(int dx, int dy)
{
    CMapData* map = document_.GetMapData();
    const int w = geometry_.GetClientWidth(), h = geometry_.GetClientHeight();
    // A shift by a whole window or more leaves nothing of the old picture to reuse, and the
    // surface is left alone while a pass runs.
    if (!surface_ || !map || !map->IsLoaded() || passRunning_ || std::abs(dx) >= w || std::abs(dy) >= h)
        return;
    // The last picture moved with the map, and what it did not cover drawn from the objects
    // the layers hold (labels there wait for the pass).
    surface_->Scroll(dx, dy, w, h, 0, 0, 1);
    // The strips have inclusive corners. In a window of 800 by 600, dx = 30 and dy = -20 give {0,
    // 0, 29, 599} at the left and {0, 580, 799, 599} at the bottom; they overlap in one corner,
    // which is drawn twice.
    std::vector<DevicePixelRect> strips;
    if (dx > 0)
        strips.push_back({0, 0, dx - 1, h - 1});
    else if (dx < 0)
        strips.push_back({w + dx, 0, w - 1, h - 1});
    if (dy > 0)
        strips.push_back({0, 0, w - 1, dy - 1});
    else if (dy < 0)
        strips.push_back({0, h + dy, w - 1, h - 1});
    // The previous targets are kept and put back in reverse order at the end, so later drawing
    // goes where it went before.
    const int buffer = surface_->SetBufferTarget(0);
    const int screen = surface_->SetScreenTarget(1);
    for (const DevicePixelRect& strip : strips) {
        // The lower left and upper right corners, as device y runs downwards. Adding one moves
        // from the last pixel inside the strip to its outer edge.
        const FloatPoint a = surface_->DeviceToWorld({float(strip.x0), float(strip.y1 + 1)});
        const FloatPoint b = surface_->DeviceToWorld({float(strip.x1 + 1), float(strip.y0)});
        surface_->SetClipRect({a.x, a.y, b.x, b.y});
        const DevicePixelRect region {strip.x0, strip.y0, strip.x1 + 1, strip.y1 + 1};
        surface_->SetClipRegion(&region);
        map->DrawFromMemory(*surface_, nullptr, true);
    }
    // Both clips must be widened again, or later drawing would stay confined to the last strip.
    surface_->SetClipRegion(nullptr);
    surface_->SetClipRect(geometry_.GetVisibleRect());
    surface_->SetScreenTarget(screen);
    surface_->SetBufferTarget(buffer);
    surface_->EndIfCurrent();
}

void CMapView::ZoomToFullExtent()
{
    if (!IsUsable())
        return;
    geometry_.ZoomToFullExtent();
    VisibleRectChanged();
}

void CMapView::ZoomPrevious()
{
    if (!IsUsable())
        return;
    // With nothing to go back to, the geometry reports false and no redraw is started.
    if (geometry_.ZoomPrevious())
        VisibleRectChanged();
}

bool CMapView::CanZoomPrevious() const
{
    return CanUseMap() && !geometry_.GetHistory().IsEmpty();
}

// Passes a rectangle without size, such as (400, 300, 400, 300) in a window of 800 by 600, so the
// geometry decides how far to zoom.
void CMapView::ZoomIn()
{
    const int x = geometry_.GetClientWidth() / 2, y = geometry_.GetClientHeight() / 2;
    ZoomToDraggedRect(x, y, x, y);
}

void CMapView::ZoomOut()
{
    CenterOnPoint(geometry_.GetClientWidth() / 2, geometry_.GetClientHeight() / 2);
}

void CMapView::ZoomToBox(const FloatRect& box)
{
    if (!IsUsable())
        return;
    geometry_.ZoomToBox(box);
    VisibleRectChanged();
}

void CMapView::ZoomToWidthIn(double value, const std::string& unitText)
{
    if (!IsUsable())
        return;
    // The unit is recognised by comparing with the same resource texts that name the units, so the
    // caller has to pass one of those. Text that matches none of the three leaves the value as
    // metres.
    double metres = value;
    if (unitText == LoadResourceString(kMsgMilesText))
        metres = value * view::kMetresPerMile;
    else if (unitText == LoadResourceString(kMsgFeetText))
        metres = value * view::kMetresPerFoot;
    else if (unitText == LoadResourceString(kMsgKilometresText))
        metres = value * view::kMetresPerKilometre;
    geometry_.ZoomToGroundWidth(metres);
    VisibleRectChanged();
}

void CMapView::ZoomToScale(double scale)
{
    if (!IsUsable())
        return;
    geometry_.ZoomToScale(scale);
    VisibleRectChanged();
}

void CMapView::PushZoomHistory()
{
    geometry_.GetHistory().Push(geometry_.GetVisibleRect());
}

double CMapView::GetUnitsFactor() const
{
    return geometry_.GetUnitsFactor();
}

ExtentInUnits CMapView::GetExtentInUnits() const
{
    const IMapViewFrame* frame = GetMapViewFrame();
    // Without a reference scale there is no size on the ground to give; GetScaleText turns an
    // extent that is not positive into an empty text.
    if (!frame || geometry_.GetReferenceScale() == 0)
        return {};
    const double u = geometry_.GetUnitsFactor();
    return ExtentForDisplay(
        geometry_.GetVisibleWidth() * u, geometry_.GetVisibleHeight() * u, frame->UsesMetricUnits());
}

std::string CMapView::GetScaleText() const
{
    const ExtentInUnits extent = GetExtentInUnits();
    if (extent.width <= 0 || extent.height <= 0)
        return {};
    CNumberFormatter width, height;
    return FormatResourceString(kMsgScaleText,
        {width.FormatWithDigits(extent.width, 1), height.FormatWithDigits(extent.height, 1),
            LoadResourceString(UnitMessageId(extent.unit, true))});
}

std::string CMapView::GetScaleRatioText() const
{
    const double scale = surface_ ? geometry_.GetScale(false) : 0;
    // Written as a negation so that a NaN is rejected too; infinity passes that test and is caught
    // by the second one.
    if (!(scale > 0) || !std::isfinite(scale))
        return {};
    // Rounded once: the formatter rounds the whole number it is given as it stands.
    CNumberFormatter formatter;
    return FormatResourceString(kMsgScaleRatioText, {formatter.FormatWithDigits(std::floor(scale + 0.5), 0)});
}

bool CMapView::PixelToGeographic(int x, int y, double& latitude, double& longitude) const
{
    const MapHeader* header = Header();
    if (!GetMapViewFrame() || !surface_ || !header)
        return false;
    GeographicPosition position;
    // The leading colons select the free function. Without them the member of the same name would
    // hide it and the call would not compile. The caller's latitude and longitude stay untouched
    // on failure.
    if (!::PixelToGeographic(geometry_, header->settings, x, y, position))
        return false;
    latitude = position.latitude;
    longitude = position.longitude;
    return true;
}
