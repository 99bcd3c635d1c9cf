/*
 * Draws the first picture of a CGM file into a PNG of a given size. RenderPicture opens the
 * reader, starts the graphics library, parses the file into a symbol library, and draws the first
 * symbol on a window surface whose image it saves. FitExtent works from the extent left in the
 * reader's state, so it has to follow the parse. Errors while parsing raise the exit status but do
 * not stop the drawing.
 */
#include "tools/pictool/picture_render.h"

#include "graphics/cgm/cgm_reader.h"
#include "graphics/cgm/symbol_library_format.h"
#include "graphics/graphics_library.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_library.h"
#include "graphics/window_surface.h"

#include <QImage>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kWhiteIndex = 0;

// The world rectangle that shows the picture's extent whole in an image of that shape.
FloatRect FitExtent(const std::array<double, 4>& vdc, int width, int height)
{
    double x0 = std::min(vdc[0], vdc[2]) * kSymbolCoordinateFactor,
           x1 = std::max(vdc[0], vdc[2]) * kSymbolCoordinateFactor;
    double y0 = std::min(vdc[1], vdc[3]) * kSymbolCoordinateFactor,
           y1 = std::max(vdc[1], vdc[3]) * kSymbolCoordinateFactor;
    const double scale = std::max((x1 - x0) / width, (y1 - y0) / height);
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    return {float(cx - scale * width / 2), float(cy - scale * height / 2), float(cx + scale * width / 2),
        float(cy + scale * height / 2)};
}

} // namespace

int RenderPicture(const std::string& path, const std::string& png, int width, int height)
{
    int code = 0;
    CCgmReader reader(path, &code);
    if (code != kCgmOk) {
        std::fprintf(stderr, "pictool: %s: %s (%d)\n", path.c_str(), CgmReaderCodeText(code), code);
        return 1;
    }
    if (!StartGraphicsLibrary()) {
        std::fprintf(stderr, "pictool: the graphics library cannot start\n");
        return 1;
    }
    int status = 0;
    {
        CSymbolLibrary pictures;
        pictures.ParseMetafile(reader, true);
        // A bad file is drawn as far as it was read, and reported.
        if (reader.Error() != kCgmOk) {
            std::fprintf(stderr, "pictool: %s: offset %llu: element %d/%d: %s (%d); drawing what was read\n",
                path.c_str(), static_cast<unsigned long long>(reader.ElementOffset()), reader.ElementClass(),
                reader.ElementId(), CgmReaderCodeText(reader.Error()), reader.Error());
            status = 1;
        }
        // Null when the parse produced no symbol; the blank image is still saved, and the missing
        // picture is reported afterwards.
        CSymbolDefinition* picture = CSymbolLibraryIterator(pictures).Next();
        CWindowSurface surface(false);
        surface.SetSize(width, height, kWhiteIndex);
        surface.ClearRect(nullptr);
        surface.SetWorldRect(FitExtent(reader.State().vdcExtent, width, height), true);
        surface.SetDeviceRectInt({0, 0, width, height});
        if (picture)
            picture->Draw(surface, true);
        surface.EndIfCurrent();
        if (!surface.FrontImage().save(QString::fromStdString(png), "PNG")) {
            std::fprintf(stderr, "pictool: %s: cannot be written\n", png.c_str());
            status = 1;
        } else if (!picture) {
            std::fprintf(stderr, "pictool: %s: no picture\n", path.c_str());
            status = 1;
        }
    }
    StopGraphicsLibrary();
    return status;
}
