// maprender: draws a whole map, labels included, through the map data's drawing pass onto a
// window surface, headless, saves the picture as PNG and prints the time of the pass.
//
//     maprender [--password PASSWORD] FILE OUT.png [WIDTH HEIGHT]
#include "compress/compressed_file.h"
#include "graphics/graphics_library.h"
#include "graphics/window_surface.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_data_messages.h"
#include "mapmodel/services/draw_progress_monitor.h"
#include "mapmodel/services/map_services.h"
#include "mapmodel/services/settings_dialogs.h"
#include "mapmodel/storage_exception.h"
#include "tools/mapinfo/command_line_answers.h"

#include <QGuiApplication>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr double kScreenDpi = 96;

// A main frame that never cancels; files are never fetched (a map's remote layers stay empty).
class Frame : public IMainFrame, public IMapApp {
public:
    void SetInfoText0(const std::string&) override { }
    void SetProgress(int, const std::string&) override { }
    int IsCancelRequested() override { return 0; }
    int FetchToLocalFile(const std::string&, std::string&, bool&, std::span<const std::uint8_t>, int) override
    {
        return 1;
    }
    int DecompressFile(const std::string& source, const std::string& target, bool) override
    {
        return ::DecompressFile(source, target) == 0 ? 0 : -1;
    }
    int CompressFile(const std::string& source, const std::string& target, bool) override
    {
        return ::CompressFile(source, target) == 0 ? 0 : -1;
    }
    IMainFrame* GetMainFrame() override { return this; }
    bool GetVersionString(const std::string&, std::string&) override { return false; }
};

// The whole map fitted into the picture; world coordinates are map coordinates.
class WholeMapView : public IMapView, public IMapDocument {
public:
    void Fit(const std::array<double, 4>& extent, int width, int height)
    {
        double scale = std::max((extent[2] - extent[0]) / width, (extent[3] - extent[1]) / height);
        double cx = (extent[0] + extent[2]) / 2, cy = (extent[1] + extent[3]) / 2;
        visible_ = {
            cx - scale * width / 2, cy - scale * height / 2, cx + scale * width / 2, cy + scale * height / 2};
        extent_ = extent;
        denominator_ = scale / (kMetresPerInch / kScreenDpi);
        width_ = width;
        height_ = height;
    }

    void GetExtentRect(double rect[4]) override { std::copy(extent_.begin(), extent_.end(), rect); }
    void GetVisibleWorldRect(double rect[4]) override { std::copy(visible_.begin(), visible_.end(), rect); }
    void GetFloatExtent(float rect[4]) override
    {
        std::transform(extent_.begin(), extent_.end(), rect, ToFloat);
    }
    void GetVisibleRect(float rect[4]) override
    {
        std::transform(visible_.begin(), visible_.end(), rect, ToFloat);
    }
    void MapToSurface(const double mapPoint[2], float surfacePoint[2]) override
    {
        surfacePoint[0] = float(mapPoint[0]);
        surfacePoint[1] = float(mapPoint[1]);
    }
    double GetScale(int) override { return denominator_; }
    double GetVisibleWidth() override { return visible_[2] - visible_[0]; }
    double GetZoomRatio() override { return 1; }
    IMapView* FindView() override { return this; }
    bool GetSurfaceGeometry(float devicePixels[4], double& pixelsPerUnit) override
    {
        devicePixels[0] = 0;
        devicePixels[1] = 0;
        devicePixels[2] = float(width_);
        devicePixels[3] = float(height_);
        pixelsPerUnit = kScreenDpi / kMetresPerInch;
        return width_ > 0;
    }

    FloatRect VisibleRect() const
    {
        return {float(visible_[0]), float(visible_[1]), float(visible_[2]), float(visible_[3])};
    }

private:
    static float ToFloat(double value) { return float(value); }

    std::array<double, 4> extent_ {};
    std::array<double, 4> visible_ {};
    double denominator_ = 1;
    int width_ = 0;
    int height_ = 0;
};

// Counts what the pass reports; never stops it.
class CountingMonitor : public CDrawProgressMonitor {
public:
    int AddBounds(const FloatRect&, CGraphicLayer&) override { return Count(); }
    int AddQuadBounds(const std::array<FloatPoint, 4>&, CGraphicLayer&) override
    {
        ++labels;
        return Count();
    }
    std::int64_t GetObjectCount() const override { return objects; }

    std::int64_t objects = 0;
    std::int64_t labels = 0;

private:
    int Count()
    {
        ++objects;
        return 0;
    }
};

bool ParseSize(const char* text, int& value)
{
    std::string_view s(text);
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size() && value > 0 && value <= 16384;
}

int Render(
    const std::string& file, const std::string& png, int width, int height, const std::string& password)
{
    std::string expanded
        = (std::filesystem::temp_directory_path() / ("maprender-" + std::to_string(getpid()) + ".cfb"))
              .string();
    bool compressed = DecompressFile(file, expanded) == 0;
    Frame frame;
    CommandLineAnswers answers("maprender", password);
    ScopedMapModelServices services(MapModelServices {&frame, nullptr, nullptr, &answers});
    WholeMapView view;
    CMapData map(&view, &answers);
    try {
        if (compressed)
            map.Open(file, expanded); // the map deletes its expanded working copy when it goes
        else
            map.ReadFile(file);
    } catch (const CStorageException& e) {
        std::fprintf(stderr, "maprender: %s: %s (code %d)\n", file.c_str(), e.what(), e.GetCode());
        std::error_code ignored;
        std::filesystem::remove(expanded, ignored);
        return 1;
    }
    const MapHeader& header = *map.GetHeader();
    view.Fit(header.extent, width, height);

    CWindowSurface surface(true);
    surface.SetSize(width, height, header.backgroundColor);
    surface.ClearRect(nullptr);
    surface.SetWorldRect(view.VisibleRect(), true);
    surface.SetDeviceRectInt({0, 0, width, height});
    CountingMonitor monitor;
    auto started = std::chrono::steady_clock::now();
    map.Draw(&surface, &monitor, true);
    auto ended = std::chrono::steady_clock::now();
    surface.EndIfCurrent();
    if (!surface.FrontImage().save(QString::fromStdString(png), "PNG")) {
        std::fprintf(stderr, "maprender: %s: cannot be written\n", png.c_str());
        return 1;
    }
    std::printf("%d layers, %lld objects, %d labels placed, drawn in %.1f ms\n", map.GetCount(),
        static_cast<long long>(monitor.objects), map.GetLabelLayer().GetCount(),
        std::chrono::duration<double, std::milli>(ended - started).count());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string password;
    int at = 1;
    if (argc > 2 && std::string(argv[1]) == "--password") {
        password = argv[2];
        at = 3;
    }
    int width = 1600, height = 900;
    int rest = argc - at;
    if ((rest != 2 && rest != 4)
        || (rest == 4 && !(ParseSize(argv[at + 2], width) && ParseSize(argv[at + 3], height)))) {
        std::fprintf(stderr, "usage: maprender [--password PASSWORD] FILE OUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (!StartGraphicsLibrary()) {
        std::fprintf(stderr, "maprender: the graphics library cannot start\n");
        return 1;
    }
    int status = Render(argv[at], argv[at + 1], width, height, password);
    StopGraphicsLibrary();
    return status;
}
