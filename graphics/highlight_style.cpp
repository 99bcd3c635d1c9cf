/*
 * Brackets an object's highlighted drawing with the style's raster operation and works out
 * highlighted pixel widths.
 */
#include "graphics/highlight_style.h"

#include "graphics/graphic_object.h"

void CHighlightStyle::DrawObject(CGraphicObject& object, CGraphicsDevice& device) const
{
    int previous = device.SetRasterOperation(rasterOperation_);
    object.DrawHighlighted(*this, device, true);
    device.SetRasterOperation(previous);
}

int CHighlightStyle::HighlightWidth(
    const CLineAttributes* own, const CGraphicsDevice& device, double factor) const
{
    int w = 0;
    if (own) {
        w = own->GetWidth();
        // Only lengths are scaled, with the fraction cut off; without own attributes the widening
        // alone remains.
        if (own->GetWidthMode() == kWidthLength)
            w = int(device.WidthUnitInPixels() * factor * w / kLengthUnitsPerInch);
    }
    return w + widening_;
}
