// A large picture through the CGM writer (MB/s written) and parsed into objects by the symbol
// parser (MB/s read), beside the bare element loop over the same bytes.
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/cgm/cgm_memory_writer.h"
#include "graphics/symbol_library.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Map-like features, made once: rings of 20 to 220 points in small boxes over the unit square.
const std::vector<std::vector<FloatPoint>>& Features()
{
    static const std::vector<std::vector<FloatPoint>> features = [] {
        std::vector<std::vector<FloatPoint>> out(50000);
        std::mt19937 random(11);
        std::uniform_real_distribution<float> position(0.0f, 1.0f);
        for (auto& points : out) {
            const FloatPoint origin {position(random), position(random)};
            const int n = 20 + int(random() % 200);
            for (int i = 0; i < n; ++i)
                points.push_back({origin.x + 0.01f * position(random), origin.y + 0.01f * position(random)});
            points.push_back(points.front());
        }
        return out;
    }();
    return features;
}

// Polylines, polygons and two-ring polygon sets with changing colours.
void DrawPicture(CCgmWriter& writer, int features)
{
    const auto& all = Features();
    for (int f = 0; f < features && f < int(all.size()); ++f) {
        const std::vector<FloatPoint>& points = all[size_t(f)];
        switch (f % 3) {
        case 0:
            writer.SetLineAttributes(CLineAttributes(0, 1 + f % 40, 1 + f % 3, 1));
            writer.DrawPolyline(points, true);
            break;
        case 1:
            writer.SetFillAttributes(CFillAttributes(kInteriorSolid, 48 + f % 50, 1, 0, 0, 0));
            writer.SetEdgeAttributes(CEdgeAttributes(0, 2, 1, 1, 1));
            writer.DrawPolygon(points, true);
            break;
        default: {
            const int counts[] = {int(points.size()), int(points.size())};
            std::vector<FloatPoint> twice(points);
            twice.insert(twice.end(), points.begin(), points.end());
            writer.SetFillAttributes(CFillAttributes(kInteriorHatch, 60 + f % 20, 1 + f % 6, 1, 0, 0));
            writer.DrawPolygonSet(twice, counts, true);
            break;
        }
        }
    }
}

std::vector<uint8_t> WritePicture(int features)
{
    CCgmMemoryWriter writer;
    writer.SetOption(kCgmOptionColorTable, false);
    writer.SetWorldRect({0, 0, 1, 1}, true);
    writer.SetDeviceRect({0, 0, 32767, 32767});
    writer.BeginMetafile("bench", "");
    writer.BeginPicture("large");
    writer.BeginPictureBody();
    DrawPicture(writer, features);
    writer.EndPicture();
    writer.EndMetafile();
    return writer.Bytes();
}

const std::vector<uint8_t>& Picture()
{
    static const std::vector<uint8_t> bytes = WritePicture(50000);
    return bytes;
}

void BM_CgmWriterPicture(benchmark::State& state)
{
    Features();
    size_t bytes = 0;
    for (auto _ : state)
        bytes = WritePicture(int(state.range(0))).size();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_CgmWriterPicture)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ParsePictureIntoObjects(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Picture();
    for (auto _ : state) {
        int result = 0;
        CCgmMemoryReader reader(bytes, &result);
        CSymbolLibrary library;
        benchmark::DoNotOptimize(library.ParseMetafile(reader, true));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ParsePictureIntoObjects)->Unit(benchmark::kMillisecond);

// Peer: the reader's element loop over the same bytes, building nothing.
void BM_ReadPictureElementsPeer(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Picture();
    for (auto _ : state) {
        int result = 0;
        CCgmMemoryReader reader(bytes, &result);
        int count = 0;
        while (reader.ReadElement() == kCgmOk)
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadPictureElementsPeer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
