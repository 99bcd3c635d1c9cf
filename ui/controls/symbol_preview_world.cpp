#include "ui/controls/symbol_preview_world.h"

#include "graphics/window_surface.h"

#include <algorithm>

namespace {

// The world length of the shorter side; the longer side has as many units per pixel.
constexpr double kWorldScale = 10000.0;
constexpr double kCentringFactor = 0.5;
// Pixels per pixel of a symbol's size on the surface.
constexpr double kPixelConstant = 1.0;

} // namespace

SymbolPreviewWorld SetUpSymbolPreviewWorld(CWindowSurface& surface, int width, int height)
{
    const double shorter = std::max(1, std::min(width, height));
    const double x1 = width <= height ? kWorldScale : width / shorter * kWorldScale;
    const double y1 = height <= width ? kWorldScale : height / shorter * kWorldScale;
    SymbolPreviewWorld w;
    w.world = {0, 0, float(x1), float(y1)};
    w.centre = {float((w.world.x0 + w.world.x1) * kCentringFactor),
        float((w.world.y0 + w.world.y1) * kCentringFactor)};
    surface.SetWorldRect(w.world, true);
    const DevicePixelRect device {0, 0, width - 1, height - 1};
    surface.SetDeviceRectInt(device);
    surface.SetClipRegion(&device);
    return w;
}

double SymbolSizeInPixels(const CWindowSurface& surface, double previewScale, double size)
{
    return surface.PixelsPerUnit() * kPixelConstant * (previewScale * size);
}
