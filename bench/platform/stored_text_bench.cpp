// Throughput of the stored-text conversions on mostly-ASCII and on accented text.
#include "platform/text/stored_text.h"

#include <benchmark/benchmark.h>

namespace {

std::string MakeText(bool accented)
{
    std::string s;
    for (int i = 0; i < 4096; ++i)
        s += accented && i % 7 == 0 ? "\xE9\x80" : "ab";
    return s;
}

void BM_StoredToUtf8(benchmark::State& state)
{
    const std::string text = MakeText(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(StoredToUtf8(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_StoredToUtf8)->Arg(0)->Arg(1);

void BM_Utf8ToStored(benchmark::State& state)
{
    // The input is converted before the loop, so only the way back is timed, and the byte rate
    // counts UTF-8 bytes rather than stored ones.
    const std::string text = StoredToUtf8(MakeText(state.range(0) != 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Utf8ToStored(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Utf8ToStored)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
