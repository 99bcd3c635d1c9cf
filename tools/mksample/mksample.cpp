// mksample: the sample map from the public data in res/sample, projected through the
// coordinate-system library and written through the map model's own writer:
//
//     mksample DATA_FOLDER OUT.map [DICTIONARY_FOLDER]
//     mksample --summary DATA_FOLDER [DICTIONARY_FOLDER]   (what the data holds, nothing written)
//
// DICTIONARY_FOLDER holds the coordinate-system dictionaries (default: share/mapdesk beside
// the program's bin folder).
#include "mapmodel/map_data_messages.h"
#include "mapmodel/records/map_file.h"
#include "mapmodel/storage_exception.h"
#include "tools/mksample/sample_data.h"
#include "tools/mksample/sample_map.h"
#include "tools/mksample/sample_pictures.h"

#include "tools/mksample/sample_projection.h"
#include <unistd.h>

#include <cstdio>
#include <filesystem>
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

int WriteMap(const SampleData&, const ProjectedSample& projected, const CProjectionSettings& settings,
    const std::string& out)
{
    SaveAnyway answers;
    SampleMapData map(nullptr, &answers);
    BuildSampleMap(map, projected, settings);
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

int main(int argc, char** argv)
{
    bool summary = argc > 1 && std::string(argv[1]) == "--summary";
    int first = summary ? 2 : 1;
    int needed = summary ? 1 : 2;
    if (argc < first + needed || argc > first + needed + 1)
        return Fail("usage: mksample DATA_FOLDER OUT.map [DICTIONARY_FOLDER] | --summary DATA_FOLDER "
                    "[DICTIONARY_FOLDER]");
    SampleData data;
    std::string error;
    if (!ReadSampleData(argv[first], data, error))
        return Fail(error);
    CProjectionSettings settings;
    std::string dictionaries = argc > first + needed ? argv[first + needed] : DefaultDictionaryFolder();
    if (!SampleProjectionSettings(dictionaries, settings, error))
        return Fail(error);
    ProjectedSample projected;
    if (!ProjectSample(data, settings, projected, error))
        return Fail(error);
    if (summary) {
        PrintSummary(data, projected);
        return 0;
    }
    return WriteMap(data, projected, settings, argv[first + 1]);
}
