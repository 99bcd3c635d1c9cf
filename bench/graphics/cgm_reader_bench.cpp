// Reading CGM elements (MB/s): the reader's element loop from memory and from a file, with
// and without decoding every point, beside a bare header walk over the same bytes (the floor).
#include "graphics/cgm/cgm_elements.h"
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/cgm/cgm_parameter_cursor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Word(Bytes* out, unsigned w)
{
    out->push_back(uint8_t(w >> 8));
    out->push_back(uint8_t(w));
}

void Element(Bytes* out, int elementClass, int id, const Bytes& p)
{
    const unsigned head = unsigned(elementClass) << 12 | unsigned(id) << 5;
    if (p.size() <= 30) {
        Word(out, head | unsigned(p.size()));
    } else {
        Word(out, head | 31);
        Word(out, unsigned(p.size())); // one partition: the lists below stay under 32 KB
    }
    out->insert(out->end(), p.begin(), p.end());
    if (p.size() & 1)
        out->push_back(0);
}

// A picture like a layer's: features of a few hundred points with attribute changes between.
const Bytes& Picture()
{
    static const Bytes picture = [] {
        Bytes out;
        std::mt19937 random(7);
        Element(&out, 0, 1, {4, 'b', 'e', 'n', 'c'});
        Element(&out, 1, 1, {0, 1});
        Element(&out, 0, 3, {0});
        Element(&out, 0, 4, {});
        while (out.size() < (16u << 20)) {
            Element(&out, 5, 4, {0, uint8_t(random() % 200)});
            Element(&out, 5, 23, {0, uint8_t(random() % 200)});
            Bytes points;
            const int count = 20 + int(random() % 400);
            for (int i = 0; i < count * 2; ++i) {
                const unsigned v = random() % 32767;
                points.push_back(uint8_t(v >> 8));
                points.push_back(uint8_t(v));
            }
            Element(&out, 4, random() % 2 ? 1 : 7, points);
        }
        Element(&out, 0, 5, {});
        Element(&out, 0, 2, {});
        return out;
    }();
    return picture;
}

int64_t ReadAll(CCgmReader& reader, bool decodePoints)
{
    int64_t sum = 0;
    while (reader.ReadElement() == kCgmOk) {
        if (decodePoints && reader.ElementClass() == kCgmPrimitiveClass) {
            CCgmParameterCursor c(reader);
            while (!c.AtEnd())
                sum += int64_t(c.Vdc());
        }
        sum += reader.ElementId();
    }
    return sum;
}

void BM_CgmReadElementsMemory(benchmark::State& state)
{
    const Bytes& bytes = Picture();
    for (auto _ : state) {
        int result = 0;
        CCgmMemoryReader reader(bytes, &result);
        benchmark::DoNotOptimize(ReadAll(reader, state.range(0) != 0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_CgmReadElementsMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CgmReadElementsFile(benchmark::State& state)
{
    const Bytes& bytes = Picture();
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "mapdesk_bench_reader.cgm";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (auto _ : state) {
        int result = 0;
        CCgmReader reader(path.string(), &result);
        benchmark::DoNotOptimize(ReadAll(reader, false));
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_CgmReadElementsFile)->Unit(benchmark::kMillisecond);

// Peers: the header walk alone, in place, no copy; with decodePoints also every 16-bit value
// of the primitives, as a hand-written loop would.
void BM_CgmHeaderWalkPeer(benchmark::State& state)
{
    const Bytes& b = Picture();
    const bool decodePoints = state.range(0) != 0;
    for (auto _ : state) {
        size_t p = 0;
        int64_t sum = 0;
        while (p + 2 <= b.size()) {
            const unsigned w = unsigned(b[p]) << 8 | b[p + 1];
            p += 2;
            size_t length = w & 31;
            if (length == 31 && p + 2 <= b.size()) {
                length = (unsigned(b[p]) << 8 | b[p + 1]) & 0x7FFF;
                p += 2;
            }
            if (decodePoints && w >> 12 == 4) {
                for (size_t i = p; i + 1 < p + length && i + 1 < b.size(); i += 2)
                    sum += int16_t(b[i] << 8 | b[i + 1]);
            }
            p += length + (length & 1);
            sum += (w >> 5) & 127;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}
BENCHMARK(BM_CgmHeaderWalkPeer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
