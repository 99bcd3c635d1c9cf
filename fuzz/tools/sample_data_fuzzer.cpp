// mksample's sample data readers over arbitrary bytes: the input, cut at the first two bytes of
// value 0, is the countries' GeoJSON, the borders' GeoJSON and the cities' CSV. Whatever reads
// must hold only positions on the globe and rings that are closed.
#include "fuzz/fuzz_scratch.h"
#include "tools/mksample/sample_data.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

std::filesystem::path Folder()
{
    return FuzzScratchFolder();
}

void Check(const GeoPoint& p)
{
    if (!std::isfinite(p.longitude) || !std::isfinite(p.latitude) || std::abs(p.longitude) > 180
        || std::abs(p.latitude) > 90)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"countries.geojson", "borders.geojson", "cities.csv"}) {
        std::size_t end
            = std::string(name) == "cities.csv" ? rest.size() : std::min(rest.find('\0'), rest.size());
        std::ofstream(Folder() / name, std::ios::binary).write(rest.data(), std::streamsize(end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    SampleData sample;
    std::string error;
    if (!ReadSampleData(Folder().string(), sample, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    for (const SampleCountry& country : sample.countries)
        for (const GeoPolygon& polygon : country.polygons)
            for (const GeoRing& ring : polygon) {
                if (ring.size() < 4 || ring.front().longitude != ring.back().longitude
                    || ring.front().latitude != ring.back().latitude)
                    std::abort();
                for (const GeoPoint& p : ring)
                    Check(p);
            }
    for (const SampleBorder& border : sample.borders)
        for (const GeoPoint& p : border.points)
            Check(p);
    for (const SampleCity& city : sample.cities) {
        Check(city.position);
        if (city.population < 0)
            std::abort();
    }
    return 0;
}
