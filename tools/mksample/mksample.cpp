// mksample: the sample map from the public data in res/sample, projected through the
// coordinate-system library and written through the map model's own writer:
//
//     mksample [OPTIONS] DATA_FOLDER OUT.map [DICTIONARY_FOLDER]
//     mksample --summary DATA_FOLDER [DICTIONARY_FOLDER]   (what the data holds, nothing written)
//
// DICTIONARY_FOLDER holds the coordinate-system dictionaries (default: share/mapdesk beside
// the program's bin folder). Options, before the folders:
//     --system KEY          the map's coordinate system (default: the world Miller cylindrical)
//     --area X1,Y1,X2,Y2    the map's extent in map units (default: what holds all the data)
//     --server LOCATION     the location the layers fetch their pictures from (default: none)
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data_messages.h"
#include "mapmodel/records/map_file.h"
#include "mapmodel/storage_exception.h"
#include "tools/mksample/sample_data.h"
#include "tools/mksample/sample_map.h"
#include "tools/mksample/sample_pictures.h"

#include "tools/mksample/sample_projection.h"
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

std::string DefaultDictionaryFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (exe.parent_path().parent_path() / "share" / "mapdesk").string();
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "mksample: %s\n", message.c_str());
    return 1;
}

void PrintSummary(const SampleData& data, const ProjectedSample& projected)
{
    std::size_t rings = 0, ringPoints = 0;
    for (const auto& country : projected.countries)
        for (const auto& polygon : country.polygons)
            for (const auto& ring : polygon) {
                ++rings;
                ringPoints += ring.size();
            }
    std::printf("%zu countries (%zu rings, %zu points), %zu borders, %zu cities\n",
        projected.countries.size(), rings, ringPoints, projected.borders.size(), projected.cities.size());
    std::printf("%d positions dropped of %zu countries, %zu borders and %zu cities read\n",
        projected.droppedPoints, data.countries.size(), data.borders.size(), data.cities.size());
    const SampleMapArea& a = projected.area;
    std::printf("centre %.6f %.6f, width %.3f, height %.3f\n", a.centreLongitude, a.centreLatitude, a.width,
        a.height);
    std::printf("extent %.3f %.3f %.3f %.3f\n", a.extent[0], a.extent[1], a.extent[2], a.extent[3]);
}

} // namespace

// Saving without a user: every question is answered yes; warnings are printed.
class SaveAnyway : public IMapMessages {
public:
    int Show(int, const std::string& text, Buttons buttons) override
    {
        if (buttons == kOk)
            std::fprintf(stderr, "mksample: %s\n", text.c_str());
        return kAnswerYes;
    }
};

struct MapOptions {
    std::string system = kSampleCoordinateSystem;
    std::optional<std::array<double, 4>> area;
    std::string server;
};

void NameServer(CMapData& map, const std::string& server)
{
    for (CMapLayer* layer : map.GetLayers()) {
        LayerDataLink link = layer->GetDataLink();
        link.serverName = server;
        layer->SetDataLink(link);
    }
}

int WriteMap(const ProjectedSample& projected, const CProjectionSettings& settings, const MapOptions& options,
    const std::string& out)
{
    SaveAnyway answers;
    SampleMapData map(nullptr, &answers);
    BuildSampleMap(map, projected, settings);
    NameServer(map, options.server);
    std::string pictures = (std::filesystem::temp_directory_path() / "mksample-XXXXXX").string();
    if (!mkdtemp(pictures.data()))
        return Fail("no folder for the layer pictures");
    std::string error;
    int status = 0;
    if (!map.WritePictures(projected, pictures, error)) {
        status = Fail(error);
    } else {
        try {
            SaveMapFile(map, out);
        } catch (const CStorageException& e) {
            status = Fail(out + ": " + e.what() + " (code " + std::to_string(e.GetCode()) + ")");
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(pictures, ignored);
    return status;
}

// Four numbers separated by commas, wholly.
std::optional<std::array<double, 4>> ParseArea(const std::string& text)
{
    std::array<double, 4> area {};
    const char* at = text.c_str();
    for (std::size_t i = 0; i < area.size(); ++i) {
        char* end = nullptr;
        area[i] = std::strtod(at, &end);
        const char expected = i + 1 < area.size() ? ',' : '\0';
        if (end == at || *end != expected || !std::isfinite(area[i]))
            return std::nullopt;
        at = end + 1;
    }
    return area;
}

// The options before the folders; the index of the first folder, or 0 after a bad option.
int ReadOptions(int argc, char** argv, MapOptions& options)
{
    int at = 1;
    for (; at + 1 < argc && std::string(argv[at]).starts_with("--") && std::string(argv[at]) != "--summary";
         at += 2) {
        const std::string name = argv[at], value = argv[at + 1];
        if (name == "--system") {
            options.system = value;
        } else if (name == "--server") {
            options.server = value;
        } else if (name == "--area" && (options.area = ParseArea(value))) {
        } else {
            Fail(name == "--area" ? "--area needs X1,Y1,X2,Y2, not " + value : "unknown option " + name);
            return 0;
        }
    }
    return at;
}

int main(int argc, char** argv)
{
    MapOptions options;
    const int start = ReadOptions(argc, argv, options);
    if (start == 0)
        return 1;
    bool summary = argc > start && std::string(argv[start]) == "--summary";
    int first = start + (summary ? 1 : 0);
    int needed = summary ? 1 : 2;
    if (argc < first + needed || argc > first + needed + 1)
        return Fail("usage: mksample [--system KEY] [--area X1,Y1,X2,Y2] [--server LOCATION] DATA_FOLDER "
                    "OUT.map [DICTIONARY_FOLDER] | --summary DATA_FOLDER [DICTIONARY_FOLDER]");
    SampleData data;
    std::string error;
    if (!ReadSampleData(argv[first], data, error))
        return Fail(error);
    CProjectionSettings settings;
    std::string dictionaries = argc > first + needed ? argv[first + needed] : DefaultDictionaryFolder();
    if (!SampleProjectionSettings(dictionaries, settings, error, options.system))
        return Fail(error);
    ProjectedSample projected;
    if (!ProjectSample(data, settings, projected, error))
        return Fail(error);
    if (options.area && !SetSampleArea(settings, *options.area, projected.area, error))
        return Fail(error);
    if (summary) {
        PrintSummary(data, projected);
        return 0;
    }
    return WriteMap(projected, settings, options, argv[first + 1]);
}
