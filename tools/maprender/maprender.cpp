// maprender: draws a whole map, labels included, through the map data's drawing pass onto a
// window surface, headless, saves the picture as PNG and prints the time of the pass.
//
//     maprender [--password PASSWORD] [--user NAME:PASSWORD] [--ca-file FILE] FILE OUT.png [WIDTH HEIGHT]
//
// FILE may be an http or https location; the pictures of remote layers are fetched from their
// servers. --user answers a server's demand for credentials, --ca-file names the certificates to
// trust in place of the system's.
#include "graphics/graphics_library.h"
#include "graphics/window_surface.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_data_messages.h"
#include "mapmodel/services/draw_progress_monitor.h"
#include "mapmodel/services/map_services.h"
#include "mapmodel/storage_exception.h"
#include "platform/locale/locale_guard.h"
#include "platform/net/http_location.h"
#include "platform/storage/replacement_file.h"
#include "tools/mapinfo/command_line_answers.h"
#include "tools/mapinfo/expanded_map.h"
#include "tools/mapinfo/remote_map.h"
#include "tools/mapinfo/removed_on_signal.h"
#include "tools/maprender/headless_view.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

bool ParseSize(const char* text, int& value)
{
    std::string_view s(text);
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size() && value > 0 && value <= 16384;
}

// A main frame that fetches the pictures of remote layers.
class FetchingFrame : public headless::Frame {
public:
    explicit FetchingFrame(CRemoteMaps& remote)
        : remote_(remote)
    {
    }
    int FetchToLocalFile(const std::string& location, std::string& localFile, bool& temporary,
        std::span<const std::uint8_t> body, int mode) override
    {
        return remote_.FetchToLocalFile(location, localFile, temporary, body, mode);
    }

private:
    CRemoteMaps& remote_;
};

// The picture as PNG into the file, which takes its name only once it is complete: a disk that
// fills up leaves neither an empty nor a partial picture, and the reason is told.
bool SavePicture(const QImage& image, const std::string& png)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        std::fprintf(stderr, "maprender: %s: the picture cannot be encoded\n", png.c_str());
        return false;
    }
    CReplacementFile file(png, "maprender");
    RemoveOnSignal(file.Name());
    const bool saved = file.Ok() && file.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()))
        && file.PutInPlace();
    ForgetOnSignal(file.Name());
    if (!saved)
        std::fprintf(stderr, "maprender: %s: cannot be written: %s\n", png.c_str(),
            std::generic_category().message(file.Error()).c_str());
    return saved;
}

int Render(CRemoteMaps& remote, const std::string& location, const std::string& png, int width, int height,
    const std::string& password)
{
    const std::string file = remote.Fetch(location);
    if (file.empty())
        return 1;
    const ExpandedMap source = ExpandIfCompressed(file, "maprender");
    if (source.status != kPackOk) {
        std::fprintf(stderr, "maprender: %s\n",
            ExpansionFailure(LocationWithoutCredentials(location), source.status).c_str());
        return 1;
    }
    const bool compressed = !source.expanded.empty();
    std::error_code ignored;
    FetchingFrame frame(remote);
    CommandLineAnswers answers("maprender", password);
    ScopedMapModelServices services(MapModelServices {&frame, &remote, &remote.DataServices()});
    headless::WholeMapView view;
    CMapData map(&view, &answers);
    try {
        if (compressed)
            map.Open(file, source.expanded); // the map deletes its expanded working copy when it goes
        else
            map.ReadFile(file);
    } catch (const CStorageException& e) {
        std::fprintf(stderr, "maprender: %s: %s (code %d)\n", LocationWithoutCredentials(location).c_str(),
            e.what(), e.GetCode());
        if (compressed)
            std::filesystem::remove(source.expanded, ignored);
        return 1;
    }
    const MapHeader& header = *map.GetHeader();
    CWindowSurface surface(true);
    headless::FitWholeMap(surface, view, header, width, height);
    headless::CountingMonitor monitor;
    auto started = std::chrono::steady_clock::now();
    map.Draw(&surface, &monitor, true);
    auto ended = std::chrono::steady_clock::now();
    surface.EndIfCurrent();
    if (!SavePicture(surface.FrontImage(), png))
        return 1;
    // The report's numbers are the same under every desktop locale, which Qt has switched to.
    CLocaleGuard numbersInC("C", LC_NUMERIC);
    std::printf("%d layers, %lld objects, %d labels placed, drawn in %.1f ms\n", map.GetCount(),
        static_cast<long long>(monitor.objects), map.GetLabelLayer().GetCount(),
        std::chrono::duration<double, std::milli>(ended - started).count());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string credentials, certificates, password;
    const bool options = TakeRemoteMapOptions(args, credentials, certificates);
    if (args.size() > 2 && args[0] == "--password") {
        password = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    int width = 1600, height = 900;
    if (!options || (args.size() != 2 && args.size() != 4)
        || (args.size() == 4 && !(ParseSize(args[2].c_str(), width) && ParseSize(args[3].c_str(), height)))) {
        std::fprintf(stderr,
            "usage: maprender [--password PASSWORD] [--user NAME:PASSWORD] [--ca-file FILE] FILE OUT.png "
            "[WIDTH HEIGHT]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (!StartGraphicsLibrary()) {
        std::fprintf(stderr, "maprender: the graphics library cannot start\n");
        return 1;
    }
    int status = 1;
    {
        CRemoteMaps remote("maprender", credentials, certificates);
        status = Render(remote, args[0], args[1], width, height, password);
    }
    StopGraphicsLibrary();
    return status;
}
