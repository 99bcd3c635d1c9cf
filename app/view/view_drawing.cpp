#include "app/view/view_drawing.h"

#include "graphics/gdi_device.h"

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
