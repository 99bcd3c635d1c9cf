#include "app/view/tools/distance_display.h"

#include "app/view/map_view.h"
#include "app/view/map_view_services.h"
#include "app/view/view_units.h"
#include "graphics/window_surface.h"
#include "platform/locale/number_formatter.h"
#include "platform/messages/resource_text.h"

#include <cmath>

namespace {

// Added before the length is cut to whole pixels.
constexpr double kPixelRounding = 0.5;

} // namespace

int MeasuredPixelLength(int dx, int dy)
{
    return int(std::sqrt(double(dx) * dx + double(dy) * dy) + kPixelRounding);
}

std::string FormatPixelLength(const CMapView& view, int pixels, int formatId)
{
    const CWindowSurface* surface = view.GetSurface();
    const IMapViewFrame* frame = GetMapViewFrame();
    if (!surface || !frame)
        return {};
    const CViewGeometry& geometry = view.Geometry();
    const MapPoint a = geometry.SurfaceToMap(surface->DeviceToWorld({float(pixels), 0}));
    const MapPoint b = geometry.SurfaceToMap(surface->DeviceToWorld({0, 0}));
    const double metres = view.GetUnitsFactor() * std::abs(a.x - b.x);
    const DistanceInUnit shown = DistanceForDisplay(metres, frame->UsesMetricUnits());
    CNumberFormatter numbers;
    const std::string number = numbers.FormatWithDigits(shown.value, shown.decimals);
    return FormatResourceString(formatId, {number, LoadResourceString(UnitMessageId(shown.unit, true))});
}

std::string ShowPixelLength(const CMapView& view, int pixels, int formatId)
{
    IMapViewFrame* frame = GetMapViewFrame();
    if (!frame)
        return {};
    const std::string text = FormatPixelLength(view, pixels, formatId);
    frame->SetInfoText(0, text);
    return text;
}
