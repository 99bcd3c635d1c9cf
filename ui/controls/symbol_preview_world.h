// The world of the picture-symbol and symbol previews: square units, the shorter side 10000
// units long, the whole surface as device rectangle and clip region; and the size in pixels at
// which a symbol of a given size shows on it.
#pragma once

#include "graphics/float_point.h"

class CWindowSurface;

struct SymbolPreviewWorld {
    FloatRect world;
    FloatPoint centre;
};

// Sets world, device rectangle and clip region of the surface of that size.
SymbolPreviewWorld SetUpSymbolPreviewWorld(CWindowSurface& surface, int width, int height);

// The pixels that size (metres) times the preview scale covers on the surface.
double SymbolSizeInPixels(const CWindowSurface& surface, double previewScale, double size);
