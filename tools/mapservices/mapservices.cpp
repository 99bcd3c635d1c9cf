// mapservices: writes a copy of a map whose links and search services all go to one server, so
// that a test can follow them against a server of its own:
//
//     mapservices IN.mdmap OUT.mdmap http://HOST:PORT
//
// The copy has a link of the selected countries, capitals and cities (SERVER/link, the layer's
// objects under country and city), a link of a clicked point (SERVER/point) and two search
// services: "Cities" over the server's table of cities and the standard service.
#include "compress/compressed_file.h"
#include "graphics/graphics_library.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_data_messages.h"
#include "mapmodel/records/map_file.h"
#include "mapmodel/storage_exception.h"
#include "tools/mapinfo/removed_on_signal.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

int Fail(const std::string& message)
{
    std::fprintf(stderr, "mapservices: %s\n", message.c_str());
    return 1;
}

// Writing without a user: every question is answered yes; warnings are printed.
class SaveAnyway : public IMapMessages {
public:
    int Show(int, const std::string& text, Buttons buttons) override
    {
        if (buttons == kOk)
            std::fprintf(stderr, "mapservices: %s\n", text.c_str());
        return kAnswerYes;
    }
};

void SetServices(CMapData& map, const std::string& server)
{
    CLinkDefinition selection, point;
    selection.SetName("Facts of the selection");
    selection.SetTargetAddress(server + "/link");
    selection.SetSecondText("map=sample");
    selection.SetPairs({{"Countries", "country"}, {"Capitals", "city"}, {"Cities", "city"}});
    point.SetName("Facts of a point");
    point.SetMode(CLinkDefinition::kEveryLayer);
    point.SetTargetAddress(server + "/point");
    point.SetSecondText("map=sample");
    map.SetLinkDefinitions({&selection, &point});

    CAccessEntry cities, standard;
    cities.SetKind(CAccessEntry::kNamed);
    cities.SetServiceNumber(1);
    cities.SetServerAddress(server + "/");
    cities.SetName("Cities");
    cities.SetMaxResults(20);
    cities.SetFirstQueryText("cities");
    cities.SetSecondQueryText("sample");
    standard.SetKind(CAccessEntry::kStandard);
    standard.SetServerAddress(server + "/");
    map.SetAccessEntries({&cities, &standard});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return Fail("usage: mapservices IN.mdmap OUT.mdmap http://HOST:PORT");
    const std::string in = argv[1], out = argv[2], server = argv[3];
    std::string working = (std::filesystem::temp_directory_path() / "mapservices-XXXXXX").string();
    const int fd = mkstemp(working.data());
    if (fd < 0)
        return Fail("no temporary file");
    close(fd);
    RemoveOnSignal(working);
    int status = 0;
    if (::DecompressFile(in, working) != 0) {
        status = Fail(in + ": not a map in the compressed form");
    } else if (StartGraphicsLibrary() != 1) {
        status = Fail("the graphics library cannot be started");
    } else {
        SaveAnyway answers;
        try {
            CMapData map(nullptr, &answers);
            map.Open(in, working);
            SetServices(map, server);
            SaveMapFile(map, out);
        } catch (const CStorageException& e) {
            status = Fail(in + ": " + e.what() + " (code " + std::to_string(e.GetCode()) + ")");
        }
        StopGraphicsLibrary();
    }
    std::error_code ignored;
    std::filesystem::remove(working, ignored);
    ForgetOnSignal(working);
    return status;
}
