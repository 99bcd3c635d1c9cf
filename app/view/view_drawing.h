// Small drawing steps the view shares between the screen, paper and the clipboard.
#pragma once

#include "graphics/device_transform.h"
#include "graphics/float_point.h"

class CGdiDevice;
class CMapData;

// Fills the device rectangle (both corners included) with a colour of the colour table and no
// outline: the map's background under what is drawn on it.
void FillDeviceBackground(CGdiDevice& device, const DevicePixelRect& r, int colorIndex);

// What the layers hold of the world rectangle, labels included, drawn into the device
// rectangle (both corners included) on the map's background and clipped to it; nothing is
// loaded (printing and the clipboard show the last screen drawing's objects).
void DrawMapRegion(CMapData& map, CGdiDevice& device, const FloatRect& world, const DevicePixelRect& area,
    int backgroundColor);
