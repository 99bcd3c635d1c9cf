// The printed page: margins, the title band at the top, the band of location, date and time at
// the bottom, and the map's rectangle inside the margins with the aspect of what is printed.
// All lengths are printer pixels.
#pragma once

#include "graphics/device_transform.h"

namespace print {

// Margins as a share of the page's width and height.
constexpr double kMarginX = 0.05;
constexpr double kMarginY = 0.06;
// A text too wide for its band is set this much smaller than its width would allow.
constexpr double kFontShrink = 0.95;
// The bottom line takes at most this share of the inner width.
constexpr double kBottomShare = 0.9;

} // namespace print

struct PrintLayout {
    int marginX = 0;
    int marginY = 0;
    int innerWidth = 0;
    int innerHeight = 0;
    // Top and bottom bands, half a margin high, a quarter margin in from the page's edges.
    DevicePixelRect titleBand;
    DevicePixelRect bottomBand;
    // The map, both corners included; no area when the page has none to give.
    DevicePixelRect mapRect;
    bool HasMap() const { return mapRect.x1 > mapRect.x0 && mapRect.y1 > mapRect.y0; }
};

// The layout of a page for a region of the given aspect (width over height).
PrintLayout LayOutPage(int pageWidth, int pageHeight, double regionAspect);
// The height of a font that makes a text measured at `height` fill `share` of the available
// width, a little less; the height itself when it fits.
int FittedFontHeight(int available, int measured, int height, double share);
