/*
 * Turns two client points, or a bare pixel count, into a length text in the user's units.
 * ShowMeasuredLength calls FormatMeasuredLength, which prefers the geodesic and falls back on the
 * horizontal band length; both kinds of length end in FormatMetres. The unit choice is read from
 * the frame on each call, so a changed option shows in the next text.
 */
#include "app/view/tools/distance_display.h"

#include "app/view/map_view.h"
#include "app/view/map_view_services.h"
#include "app/view/view_units.h"
#include "coordsys/geodesy.h"
#include "graphics/window_surface.h"
#include "mapmodel/map_data.h"
#include "mapmodel/records/map_header.h"
#include "platform/locale/number_formatter.h"
#include "platform/messages/resource_text.h"

#include <cerrno>
#include <cmath>

namespace {

// Added before the length is cut to whole pixels.
constexpr double kPixelRounding = 0.5;

// The band's length as if it were horizontal, in the ground unit.
double HorizontalMetres(const CMapView& view, int pixels)
{
    // The surface is dereferenced unchecked, so callers test for one first. Both ends go through
    // the same transformation and only their x difference counts, which makes any common offset
    // cancel out.
    const CWindowSurface& surface = *view.GetSurface();
    const CViewGeometry& geometry = view.Geometry();
    const MapPoint a = geometry.SurfaceToMap(surface.DeviceToWorld({float(pixels), 0}));
    const MapPoint b = geometry.SurfaceToMap(surface.DeviceToWorld({0, 0}));
    return view.GetUnitsFactor() * std::abs(a.x - b.x);
}

std::string FormatMetres(double metres, bool metric, int formatId)
{
    // The unit is chosen together with the value and its number of decimals, so all three must
    // come from the same call.
    const DistanceInUnit shown = DistanceForDisplay(metres, metric);
    CNumberFormatter numbers;
    const std::string number = numbers.FormatWithDigits(shown.value, shown.decimals);
    return FormatResourceString(formatId, {number, LoadResourceString(UnitMessageId(shown.unit, true))});
}

} // namespace

int MeasuredPixelLength(int dx, int dy)
{
    // Squaring in double keeps large offsets from overflowing int. Adding 0.5 before the cut
    // rounds to nearest: (3, 4) gives 5, and (2, 2) gives 2.83 + 0.5 = 3.33, so 3.
    return int(std::sqrt(double(dx) * dx + double(dy) * dy) + kPixelRounding);
}

std::optional<double> GeodesicMetres(const CMapView& view, QPoint from, QPoint to)
{
    const CMapData* map = view.GetMapData();
    const MapHeader* header = map ? map->GetHeader() : nullptr;
    CoordinatePair a {}, b {};
    if (!header || !view.PixelToGeographic(from.x(), from.y(), a[1], a[0])
        || !view.PixelToGeographic(to.x(), to.y(), b[1], b[0]))
        return std::nullopt;
    const double axis = header->settings.a, minor = header->settings.b;
    // Written as a negated condition so that a NaN axis is refused too. Equal axes, a sphere, are
    // accepted.
    if (!(axis > 0 && minor > 0 && minor <= axis))
        return std::nullopt;
    // A geodesic that is not found sets errno, which the projections read: it is the caller's.
    const int savedErrno = errno;
    double metres = 0;
    // The second argument is the squared eccentricity, 1 - b²/a²: axes of 5 and 4 would give 1 -
    // 16/25 = 0.36, and a sphere gives 0.
    VincentyInverse(axis, 1.0 - (minor * minor) / (axis * axis), a, b, metres);
    errno = savedErrno;
    if (!std::isfinite(metres))
        return std::nullopt;
    return metres;
}

std::string FormatPixelLength(const CMapView& view, int pixels, int formatId)
{
    const IMapViewFrame* frame = GetMapViewFrame();
    if (!view.GetSurface() || !frame)
        return {};
    return FormatMetres(HorizontalMetres(view, pixels), frame->UsesMetricUnits(), formatId);
}

std::string FormatMeasuredLength(const CMapView& view, QPoint from, QPoint to, int pixels, int formatId)
{
    const IMapViewFrame* frame = GetMapViewFrame();
    if (!view.GetSurface() || !frame)
        return {};
    // value_or evaluates its argument even when the geodesic exists, so the surface tested above
    // is needed in either case.
    const double metres = GeodesicMetres(view, from, to).value_or(HorizontalMetres(view, pixels));
    return FormatMetres(metres, frame->UsesMetricUnits(), formatId);
}

std::string ShowMeasuredLength(const CMapView& view, QPoint from, QPoint to, int pixels, int formatId)
{
    IMapViewFrame* frame = GetMapViewFrame();
    if (!frame)
        return {};
    const std::string text = FormatMeasuredLength(view, from, to, pixels, formatId);
    // An empty text is written as well, so pane 0 does not keep an earlier length.
    frame->SetInfoText(0, text);
    return text;
}
