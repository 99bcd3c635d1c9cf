// Whole map files from arbitrary bytes: the compressed-file form expanded when the bytes have it,
// then the compound file read into a map with the password prompt scripted (a wrong answer, a
// retry, the right one). A map that reads is written again and must read back with as many
// layers and stored entries.
#include "compress/compressed_file.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_data_messages.h"
#include "mapmodel/storage_exception.h"
#include "tests/mapmodel/fake_services.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class Answers : public IMapMessages {
public:
    int Show(int, const std::string&, Buttons buttons) override
    {
        return buttons == kRetryCancel ? (retries++ < 1 ? kAnswerRetry : kAnswerCancel) : kAnswerYes;
    }
    int retries = 0;
};

std::string ScratchFile(const char* name)
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("mapdesk-fuzz-map-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return (folder / name).string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fakes::FakeMapApp app;
    fakes::FakeSettingsDialogs dialogs;
    dialogs.passwords = {"wrong", "pw"};
    ScopedMapModelServices services(MapModelServices{&app, nullptr, nullptr, &dialogs});

    std::string input = ScratchFile("input");
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::string expanded = ScratchFile("expanded");
    std::string file = DecompressFile(input, expanded) == 0 ? expanded : input;

    Answers answers;
    CMapData map(nullptr, &answers);
    try {
        map.ReadFile(file);
    } catch (const CStorageException& e) {
        if (e.GetCode() < CStorageException::kNotCompoundFile || e.GetCode() > CStorageException::kCentreNotProjected)
            abort();
        return 0;
    }
    std::string written = ScratchFile("written");
    map.WriteFile(written);
    Answers again;
    dialogs.passwords = {map.GetHeader()->password};
    CMapData read(nullptr, &again);
    read.ReadFile(written);
    if (read.GetCount() != map.GetCount() || read.LinkDefinitions().size() != map.LinkDefinitions().size() ||
        read.AccessEntries().size() != map.AccessEntries().size() ||
        read.CommandEntries().size() != map.CommandEntries().size() || !(*read.GetHeader() == *map.GetHeader()))
        abort();
    return 0;
}
