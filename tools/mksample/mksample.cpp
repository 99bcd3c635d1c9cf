// mksample: the sample map from the public data in res/sample. For now it reads the data and
// projects it through the coordinate-system library, and tells what it found:
//
//     mksample --summary DATA_FOLDER [DICTIONARY_FOLDER]
//
// DICTIONARY_FOLDER holds the coordinate-system dictionaries (default: share/mapdesk beside
// the program's bin folder).
#include "tools/mksample/sample_data.h"
#include "tools/mksample/sample_projection.h"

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

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 || std::string(argv[1]) != "--summary")
        return Fail("usage: mksample --summary DATA_FOLDER [DICTIONARY_FOLDER]");
    SampleData data;
    std::string error;
    if (!ReadSampleData(argv[2], data, error))
        return Fail(error);
    CProjectionSettings settings;
    if (!SampleProjectionSettings(argc == 4 ? argv[3] : DefaultDictionaryFolder(), settings, error))
        return Fail(error);
    ProjectedSample projected;
    if (!ProjectSample(data, settings, projected, error))
        return Fail(error);
    PrintSummary(data, projected);
    return 0;
}
