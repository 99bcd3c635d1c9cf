/*
 * Computes page geometry from plain numbers: the map is fitted into the margins by its limiting
 * side and centred along the other, and a font is shrunk to its band.
 */
#include "app/view/print_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Half away from zero for the page's positive lengths.
int Round(double v)
{
    return int(v + 0.5);
}

} // namespace

PrintLayout LayOutPage(int pageWidth, int pageHeight, double regionAspect)
{
    PrintLayout page;
    pageWidth = std::max(pageWidth, 0);
    pageHeight = std::max(pageHeight, 0);
    page.marginX = Round(pageWidth * print::kMarginX);
    page.marginY = Round(pageHeight * print::kMarginY);
    const int mx = page.marginX, my = page.marginY;
    page.innerWidth = pageWidth - 2 * mx;
    page.innerHeight = pageHeight - 2 * my;
    const int w = page.innerWidth, h = page.innerHeight;
    page.titleBand = {mx, my / 4, mx + w, my / 4 + my / 2};
    page.bottomBand = {mx, pageHeight - my + my / 4, mx + w, pageHeight - my + my / 4 + my / 2};
    // The bands are already set; mapRect keeps its default, so HasMap() is false.
    if (w <= 1 || h <= 1)
        return page;
    const double pageAspect = double(w) / h;
    if (!std::isfinite(regionAspect) || regionAspect <= 0)
        regionAspect = pageAspect;
    // A 1000 x 1000 page leaves 900 x 880 inside the margins. Aspect 2 is wider than that, so the
    // height becomes 450 and the map {50, 275, 949, 725}.
    if (regionAspect >= pageAspect) {
        const double height = w / regionAspect;
        const int top = Round((h - height) / 2) + my;
        page.mapRect = {mx, top, mx + w - 1, Round(top + height)};
    } else {
        const double width = h * regionAspect;
        const int left = Round((w - width) / 2) + mx;
        page.mapRect = {left, my, Round(left + width), my + h - 1};
    }
    return page;
}

int FittedFontHeight(int available, int measured, int height, double share)
{
    if (measured <= 0 || available * share >= measured)
        return height;
    // With available 1000, measured 2000, height 40 and share 0.9 this gives 17.1, cut to 17.
    return std::max(1, int(double(available) / measured * share * height * print::kFontShrink));
}
