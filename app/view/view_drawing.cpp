#include "app/view/view_drawing.h"

#include "graphics/gdi_device.h"
#include "mapmodel/map_data.h"

namespace {

constexpr int kSolidInterior = 1;

} // namespace

void FillDeviceBackground(CGdiDevice& device, const DevicePixelRect& r, int colorIndex)
{
    CFillAttributes fill;
    fill.SetInteriorStyle(kSolidInterior);
    fill.SetColorIndex(colorIndex);
    CEdgeAttributes edge;
    edge.SetVisible(0);
    device.SetFillAttributes(fill);
    device.SetEdgeAttributes(edge);
    // Without an outline the interior ends a pixel before the right and bottom edges.
    device.DrawDeviceRectangle({r.x0, r.y0, r.x1 + 2, r.y1 + 2});
}

void DrawMapRegion(CMapData& map, CGdiDevice& device, const FloatRect& world, const DevicePixelRect& area,
    int backgroundColor)
{
    device.SetWorldRect(world, true);
    device.SetDeviceRectInt(area);
    device.SetScaleLineWidths(1);
    device.SetScaleEdgeWidths(1);
    FillDeviceBackground(device, area, backgroundColor);
    // The region's right and bottom edges lie outside it.
    const DevicePixelRect clip {area.x0, area.y0, area.x1 + 1, area.y1 + 1};
    device.SetClipRegion(&clip);
    map.DrawFromMemory(device, nullptr, true);
    device.SetClipRegion(nullptr);
}
