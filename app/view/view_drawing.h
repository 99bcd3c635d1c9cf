// Small drawing steps the view shares between the screen, paper and the clipboard.
#pragma once

#include "graphics/device_transform.h"

class CGdiDevice;

// Fills the device rectangle (both corners included) with a colour of the colour table and no
// outline: the map's background under what is drawn on it.
void FillDeviceBackground(CGdiDevice& device, const DevicePixelRect& r, int colorIndex);
