// Whole map files from arbitrary bytes: the compressed-file form expanded when the bytes have it,
// then the compound file read into a map with the password prompt scripted (a wrong answer, a
// retry, the right one). A map that reads is drawn whole (stored pictures interpreted, labels
// placed) onto a small window surface, then written again and must read back with as many
// layers and stored entries.
#include "compress/compressed_file.h"
#include "fuzz/fuzz_scratch.h"
#include "graphics/graphics_library.h"
#include "graphics/window_surface.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_data_messages.h"
#include "mapmodel/services/map_services.h"
#include "mapmodel/storage_exception.h"
#include "tools/maprender/headless_view.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

namespace {

class Answers : public IMapMessages {
public:
    int Show(int, const std::string&, Buttons buttons) override
    {
        return buttons == kRetryCancel ? (retries++ < 1 ? kAnswerRetry : kAnswerCancel) : kAnswerYes;
    }
    // The next password given, none when all are used.
    int AskPassword(std::string& text) override
    {
        if (!passwords.empty()) {
            text = passwords.front();
            passwords.pop_front();
        }
        return kAnswerOk;
    }
    int retries = 0;
    std::deque<std::string> passwords;
};

std::string ScratchFile(const char* name)
{
    return FuzzScratchFolder() + "/" + name;
}

// The whole map on a small surface; remote layers fetch nothing (the frame refuses).
void DrawWhole(CMapData& map, headless::WholeMapView& view)
{
    constexpr int kWidth = 96, kHeight = 64;
    CWindowSurface surface(true);
    headless::FitWholeMap(surface, view, *map.GetHeader(), kWidth, kHeight);
    headless::CountingMonitor monitor;
    map.Draw(&surface, &monitor, true);
    surface.EndIfCurrent();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    if (!StartGraphicsLibrary())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    headless::Frame app;
    ScopedMapModelServices services(MapModelServices {&app, nullptr, nullptr});

    std::string input = ScratchFile("input");
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::string expanded = ScratchFile("expanded");
    std::string file = DecompressFile(input, expanded) == 0 ? expanded : input;

    Answers answers;
    answers.passwords = {"wrong", "pw"};
    headless::WholeMapView view;
    CMapData map(&view, &answers);
    try {
        map.ReadFile(file);
    } catch (const CStorageException& e) {
        if (e.GetCode() < CStorageException::kNotCompoundFile
            || e.GetCode() > CStorageException::kCentreNotProjected)
            abort();
        return 0;
    }
    DrawWhole(map, view);
    std::string written = ScratchFile("written");
    map.WriteFile(written);
    Answers again;
    again.passwords = {map.GetHeader()->password};
    CMapData read(nullptr, &again);
    read.ReadFile(written);
    if (read.GetCount() != map.GetCount() || read.LinkDefinitions().size() != map.LinkDefinitions().size()
        || read.AccessEntries().size() != map.AccessEntries().size()
        || read.CommandEntries().size() != map.CommandEntries().size()
        || !(*read.GetHeader() == *map.GetHeader()))
        abort();
    return 0;
}
