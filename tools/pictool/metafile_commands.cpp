/*
 * Lists and draws enhanced and Windows metafiles, choosing the format by file extension. The dump
 * makes two independent passes over the same bytes: a record reader prints the raw records, then
 * an importer builds graphic objects, which are counted by class. Rendering uses the same
 * importers but draws the resulting group on a window surface and saves its image. Messages about
 * failures go to standard error, and both commands return 0 or 1 as exit status.
 */
#include "tools/pictool/metafile_commands.h"

#include "graphics/graphic_group.h"
#include "graphics/graphics_library.h"
#include "graphics/window_surface.h"
#include "mapmodel/metafile/emf_records.h"
#include "mapmodel/metafile/wmf_importer.h"
#include "mapmodel/metafile/wmf_records.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <typeinfo>
#include <vector>

namespace {

// "MAP.WMF" gives "wmf", and a name without a dot gives an empty string. The lambda takes unsigned
// char because tolower is undefined for negative values other than EOF.
std::string Extension(const std::string& fileName)
{
    size_t dot = fileName.rfind('.');
    std::string ext = dot == std::string::npos ? "" : fileName.substr(dot + 1);
    std::transform(
        ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

bool IsWindowsMetafileName(const std::string& fileName)
{
    return Extension(fileName) == "wmf";
}

// Failures go to standard error, as the CGM dump's do; the listing stays on out.
void ReportFailure(const std::string& fileName, const std::string& failure)
{
    std::fprintf(stderr, "pictool: %s: %s\n", fileName.c_str(), failure.c_str());
}

void DumpEmfRecords(const std::string& fileName, const std::vector<uint8_t>& bytes, std::FILE* out)
{
    CEmfRecordReader reader(bytes);
    const EmfHeader& h = reader.GetHeader();
    // The constructor has already read the header, so the status is tested before any of its
    // values are printed.
    if (reader.GetStatus() != EmfReadStatus::kOk) {
        ReportFailure(fileName, "not an enhanced metafile");
        return;
    }
    std::fprintf(out, "EMF bounds %d %d %d %d frame %d %d %d %d device %dx%d px %dx%d mm records %u\n",
        h.bounds.left, h.bounds.top, h.bounds.right, h.bounds.bottom, h.frame.left, h.frame.top,
        h.frame.right, h.frame.bottom, h.devicePixelsWide, h.devicePixelsHigh, h.deviceMillimetresWide,
        h.deviceMillimetresHigh, h.records);
    EmfRecord record;
    while (reader.Next(record))
        std::fprintf(out, "%8zu %3u %-24s %zu\n", record.offset, record.type,
            EmfRecordName(record.type).c_str(), record.bytes.Size());
    // Next returns false both at the regular end and at a damaged record; only the status tells
    // them apart. The records before the damage have been listed by then.
    if (reader.GetStatus() != EmfReadStatus::kOk)
        ReportFailure(fileName, "damaged record at the end");
}

void DumpWmfRecords(const std::string& fileName, const std::vector<uint8_t>& bytes, std::FILE* out)
{
    CWmfRecordReader reader(bytes);
    const WmfHeader& h = reader.GetHeader();
    if (reader.GetStatus() != WmfReadStatus::kOk) {
        ReportFailure(fileName, "not a sound Windows metafile");
        return;
    }
    // The placeable header is optional, so its box is printed only when the file has one.
    if (h.placeable)
        std::fprintf(out, "placeable box %d %d %d %d, %u units per inch\n", h.placeableHeader.left,
            h.placeableHeader.top, h.placeableHeader.right, h.placeableHeader.bottom,
            h.placeableHeader.unitsPerInch);
    std::fprintf(out, "WMF version 0x%04X size %llu bytes objects %u\n", h.version,
        (unsigned long long)h.size, h.objects);
    WmfRecord record;
    while (reader.Next(record))
        std::fprintf(out, "%8zu 0x%04X %-24s %zu\n", record.offset, record.function,
            WmfRecordName(record.function).c_str(), record.bytes.Size());
    if (reader.GetStatus() != WmfReadStatus::kOk)
        ReportFailure(fileName, "damaged record at the end");
}

// The demangled-enough name of a primitive's class, as "CPolygonPrimitive".
std::string KindName(const CGraphicObject& object)
{
    // typeid gives the object's actual class. Under GCC and Clang the name starts with its length,
    // as in "17CPolygonPrimitive", and the digits are cut off.
    std::string name = typeid(object).name();
    size_t start = name.find_first_not_of("0123456789");
    return name.substr(start);
}

} // namespace

bool IsMetafileName(const std::string& fileName)
{
    std::string ext = Extension(fileName);
    return ext == "emf" || ext == "wmf";
}

namespace {

std::vector<uint8_t> ReadAll(const std::string& fileName, bool& ok)
{
    std::ifstream in(fileName, std::ios::binary);
    // Taken before reading, so it tells whether the file could be opened; an empty file gives true
    // and no bytes.
    ok = bool(in);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The picture's rectangle widened on one axis to the image's proportions, centred.
FloatRect FittedWorld(const FloatRect& picture, int width, int height)
{
    FloatRect r = picture.Normalised();
    // The lower limit keeps the scale above zero for a picture without width or height.
    double w = std::max(1e-9f, r.x1 - r.x0), h = std::max(1e-9f, r.y1 - r.y0);
    // The larger ratio wins, so the whole picture fits. A 100 by 100 picture in an 800 by 600
    // image has ratios 0.125 and 0.167; the world becomes about 133 by 100, with the extra width
    // split between both sides.
    double scale = std::max(w / width, h / height);
    FloatPoint c = r.Centre();
    float halfW = float(scale * width / 2), halfH = float(scale * height / 2);
    return {c.x - halfW, c.y - halfH, c.x + halfW, c.y + halfH};
}

} // namespace

int RenderMetafileFile(const std::string& fileName, const std::string& pngName, int width, int height)
{
    bool ok = false;
    std::vector<uint8_t> bytes = ReadAll(fileName, ok);
    // The size is checked here because FittedWorld divides by it.
    if (!ok || width <= 0 || height <= 0) {
        std::fprintf(stderr, "pictool: cannot read %s\n", fileName.c_str());
        return 1;
    }
    if (StartGraphicsLibrary() != 1) {
        std::fprintf(stderr, "pictool: the graphics library did not start\n");
        return 1;
    }
    int result = 0;
    {
        // The inner block makes the group, the importers and the surface go away before
        // StopGraphicsLibrary is called; without it they would outlive the library.
        CGraphicGroup group;
        CEnhancedMetafileImporter emf;
        CWindowsMetafileImporter wmf;
        // The Windows importer derives from the enhanced one, so a reference to the base lets the
        // code below serve both.
        CEnhancedMetafileImporter& importer = IsWindowsMetafileName(fileName) ? wmf : emf;
        result = importer.ImportBytes(bytes, group);
        if (result == 0) {
            CWindowSurface surface(false);
            surface.SetSize(width, height, 0);
            // The importer's device rectangle describes the picture just read, so this has to
            // follow the import.
            surface.SetWorldRect(FittedWorld(importer.GetTransform().GetDeviceRect(), width, height), true);
            surface.SetDeviceRectInt({0, 0, width, height});
            surface.ClearRect(nullptr);
            group.Draw(surface, true);
            surface.EndIfCurrent();
            // A PNG that cannot be written makes the command return 1 as well.
            if (!surface.FrontImage().save(QString::fromStdString(pngName), "PNG"))
                result = 1;
        }
    }
    // Reached after a failed import too, so a successful start is matched by a stop.
    StopGraphicsLibrary();
    if (result != 0)
        ReportFailure(fileName, "did not import (" + std::to_string(result) + ")");
    return result == 0 ? 0 : 1;
}

int DumpMetafileFile(const std::string& fileName, std::FILE* out)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pictool: cannot read %s\n", fileName.c_str());
        return 1;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool windows = IsWindowsMetafileName(fileName);
    if (windows)
        DumpWmfRecords(fileName, bytes, out);
    else
        DumpEmfRecords(fileName, bytes, out);
    CGraphicGroup group;
    CEnhancedMetafileImporter emf;
    CWindowsMetafileImporter wmf;
    // Runs even if the record listing reported a problem; the exit status depends on this import
    // alone.
    int result = windows ? wmf.ImportBytes(bytes, group) : emf.ImportBytes(bytes, group);
    std::map<std::string, int> kinds;
    // Counts only the group's direct children; the map prints the classes in order of name.
    for (const CGraphicObject& child : group.Children())
        ++kinds[KindName(child)];
    std::fprintf(out, "import %d:", result);
    for (const auto& [kind, count] : kinds)
        std::fprintf(out, " %s %d", kind.c_str(), count);
    std::fprintf(out, "\n");
    if (result != 0)
        ReportFailure(fileName, "did not import (" + std::to_string(result) + ")");
    return result == 0 ? 0 : 1;
}
