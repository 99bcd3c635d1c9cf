/*
 * Counts finished start-up steps so that a throw undoes just those, while one flag makes a
 * repeated start or stop return at once.
 */
#include "graphics/graphics_library.h"

#include "graphics/color_table.h"
#include "graphics/font_registry.h"
#include "graphics/gdi_device.h"
#include "graphics/graphic_primitive.h"
#include "graphics/line_types.h"

bool g_graphicsStarted = false;

int StartGraphicsLibrary()
{
    if (g_graphicsStarted)
        return 1;
    // A throw from CreateGlobalColorTable leaves done at 1, so the handler only shuts down the
    // font registry.
    int done = 0;
    try {
        InitFontRegistry();
        done = 1;
        CreateGlobalColorTable();
        done = 2;
        CGdiDevice::AllocateSharedBuffers();
        done = 3;
        CreateLineTypeTable();
    } catch (...) {
        if (done >= 3)
            CGdiDevice::FreeSharedBuffers();
        if (done >= 2)
            ReleaseGlobalColorTable();
        if (done >= 1)
            ShutdownFontRegistry();
        return 0;
    }
    g_graphicsStarted = true;
    return 1;
}

void StopGraphicsLibrary()
{
    if (!g_graphicsStarted)
        return;
    DestroyLineTypeTable();
    CGdiDevice::FreeSharedBuffers();
    ReleaseGlobalColorTable();
    ShutdownFontRegistry();
    // No start-up step matches this one.
    CGraphicPrimitive::FreeScratchPoints();
    g_graphicsStarted = false;
}
