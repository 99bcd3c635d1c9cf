// Shared by the metafile importers' fuzz targets: imports the bytes into a fresh group; a failed
// import must leave the group empty and answer one of its failure codes. What was imported is
// drawn, as the picture-symbol dialog would show it: whole without clipping, and zoomed into its
// middle with clipping, so that hostile geometry and text reach the device's every path.
#pragma once

#include "graphics/graphic_group.h"
#include "graphics/graphics_library.h"
#include "graphics/window_surface.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <span>

namespace metafilefuzz {

// Fonts need a GUI application, drawing the started library: both once per process, from the
// targets' LLVMFuzzerInitialize, so that their one-time set-up (fontconfig's among it) is done
// before the first input and a leak of an input stands out.
inline void StartDrawing()
{
    static int argc = 1;
    static char name[] = "fuzz_metafile";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    static const bool started = StartGraphicsLibrary() == 1;
    if (!started)
        std::abort();
}

inline void DrawImported(CGraphicGroup& group)
{
    CWindowSurface surface(false);
    surface.SetSize(64, 48, 0);
    surface.SetDeviceRectInt({0, 0, 64, 48});
    surface.SetWorldRect({0, 0, 1, 1}, true);
    group.Draw(surface, false);
    surface.SetWorldRect({0.4f, 0.4f, 0.6f, 0.6f}, true);
    group.Draw(surface, true);
    surface.EndIfCurrent();
}

} // namespace metafilefuzz

template <class Importer> void ImportArbitraryBytes(const uint8_t* data, size_t size)
{
    CGraphicGroup group;
    Importer importer;
    int result = importer.ImportBytes(std::span(data, size), group);
    if (result != 0 && group.Children().First() != nullptr)
        std::abort();
    if (result != 0 && result != Importer::kNotMetafile && result != Importer::kConversionFailed)
        std::abort();
    if (result == 0)
        metafilefuzz::DrawImported(group);
}
