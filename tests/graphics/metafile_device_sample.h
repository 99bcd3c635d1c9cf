// The drawing that the printer and metafile device tests make on each device and compare: a
// white background over the whole world (so that readers which fit a picture's drawn extent
// into their output see the whole world), a filled and outlined rectangle, a polygon, a wide
// polyline, an ellipse and a text, in a world of 400 x 300 units with y upwards.
#pragma once

#include "graphics/gdi_device.h"

#include <vector>

namespace sampletest {

constexpr float kWorldWidth = 400;
constexpr float kWorldHeight = 300;
// Colour indexes of the default table.
constexpr int kWhite = 0, kBlack = 1, kRed = 2, kGreen = 3, kBlue = 4;

inline void DrawSample(CGdiDevice& device)
{
    device.SetWorldRect({0, 0, kWorldWidth, kWorldHeight}, true);
    device.SetEdgeAttributes(CEdgeAttributes(0, kBlack, 0, kWidthPixels, 0));
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kWhite, 1, 0, 0, 0));
    device.DrawRectangle({0, 0, kWorldWidth, kWorldHeight}, true);
    device.SetEdgeAttributes(CEdgeAttributes(0, kBlack, 3, kWidthPixels, 1));
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kRed, 1, 0, 0, 0));
    device.DrawRectangle({20, 160, 180, 280}, true);
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kBlue, 1, 0, 0, 0));
    device.SetEdgeAttributes(CEdgeAttributes(0, kBlack, 0, kWidthPixels, 0));
    const std::vector<FloatPoint> triangle = {{220, 160}, {300, 280}, {380, 160}, {220, 160}};
    device.DrawPolygon(triangle, true);
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kGreen, 1, 0, 0, 0));
    device.DrawEllipse({220, 20, 380, 120}, true);
    device.SetLineAttributes(CLineAttributes(0, kBlack, 5, kWidthPixels));
    const std::vector<FloatPoint> zigzag = {{20, 40}, {80, 120}, {140, 40}, {200, 120}};
    device.DrawPolyline(zigzag, true);
    CTextAttributes text("Liberation Sans", 400, 0, 30, 1, 0, kBlack, 0, 0, kAlignLeft, kAlignBaseline);
    device.SetTextAttributes(text);
    device.DrawText("Map", {40, 130}, true);
}

} // namespace sampletest
