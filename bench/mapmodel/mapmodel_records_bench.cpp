// Item lookups and value comparisons (the first drawing of a classified layer makes one lookup
// per feature), record encoding, and compound-file writing and reading. Peers: the C library's
// plain strtod for the comparisons, the in-memory twin for the compound files.
#include "mapmodel/area_classification.h"
#include "mapmodel/compare_values.h"
#include "mapmodel/link_definition.h"
#include "mapmodel/records/record_buffer.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/memory_storage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// 7919 has no factor in common with 10000, so the first 10000 values all differ and come in
// scattered order: "0.5", "7919.5", "5838.5", "3757.5". The product is an int, which limits count
// to about 271000 before it overflows.
std::vector<std::string> Values(int count)
{
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i)
        values.push_back(std::to_string((i * 7919) % 10000) + ".5");
    return values;
}

void BM_CompareValuesByTypeReal(benchmark::State& state)
{
    auto values = Values(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        // Compares each value with its neighbour, and the last with the first. The 1024 in both
        // indexes must match the number of values made above.
        benchmark::DoNotOptimize(CompareValuesByType(values[i % 1024], values[(i + 1) % 1024], kSqlDouble));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareValuesByTypeReal);

// Peer: two plain strtod calls in the process locale.
void BM_PlainStrtodPair(benchmark::State& state)
{
    auto values = Values(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        // strtod expects the decimal point of the current locale. This program never calls
        // setlocale, so the "C" locale applies and "7919.5" is read in full; under a locale with a
        // decimal comma it would stop at 7919.
        double a = std::strtod(values[i % 1024].c_str(), nullptr);
        double b = std::strtod(values[(i + 1) % 1024].c_str(), nullptr);
        benchmark::DoNotOptimize(a < b);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainStrtodPair);

// Uses the same strings in the same pairs as the real-number benchmark, so only the column type
// differs between the two.
void BM_CompareValuesByTypeText(benchmark::State& state)
{
    auto values = Values(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CompareValuesByType(values[i % 1024], values[(i + 1) % 1024], kSqlVarChar));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareValuesByTypeText);

// Lookups in a value-range classification of n items, integer values.
void BM_FindItemForValueRanges(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    CAreaClassification c;
    c.SetKind(CClassification::kValueRanges);
    c.SetValueColumnType(kSqlInteger);
    // The first item gets no bounds, so the ranges start at index 1.
    c.InsertItemAt(0, c.CreateItem());
    for (int i = 0; i < n; ++i) {
        auto item = c.CreateItem();
        item->SetLowValue(std::to_string(i * 100));
        item->SetHighValue(std::to_string(i * 100 + 100));
        // Inserting at the current count appends, which keeps the ranges in ascending order.
        c.InsertItemAt(c.GetItemCount(), std::move(item));
    }
    std::vector<std::string> values;
    // The modulo keeps every value within the ranges, so each lookup has a range to find. With n =
    // 5, i = 1 gives 7919 % 500 = 419, which lies in 400 to 500, the item at index 5.
    for (int i = 0; i < 1024; ++i)
        values.push_back(std::to_string((i * 7919) % (n * 100)));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.FindItemForValue(values[i++ % 1024]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindItemForValueRanges)->Arg(5)->Arg(20)->Arg(100);

// The definition is built once. Each iteration writes it to a new in-memory file and reads it into
// an empty object, so creating the file is part of the measured time.
void BM_LinkDefinitionRecordRoundTrip(benchmark::State& state)
{
    CLinkDefinition d;
    d.SetName("Parcels");
    d.SetTargetAddress("https://example.org/objects");
    std::vector<CLinkPair> pairs;
    for (int i = 0; i < 20; ++i)
        pairs.push_back({"Layer " + std::to_string(i), "id"});
    d.SetPairs(pairs);
    for (auto _ : state) {
        MemoryCompoundFile file;
        auto root = file.Create();
        // The result of CreateStream is a temporary that ends with this statement, before the root
        // is closed.
        d.WriteToStream(*root->CreateStream("Link0").value);
        root->Close();
        CLinkDefinition read;
        // The opened root is a temporary too, but it lives to the end of the full expression and
        // so covers the whole read.
        read.ReadFromStream(*file.Open()->OpenStream("Link0").value);
        benchmark::DoNotOptimize(read.GetPairCount());
    }
}
BENCHMARK(BM_LinkDefinitionRecordRoundTrip);

// A storage of 200 small record streams and one picture stream of the given size.
void WriteMap(CompoundStorage& root, std::size_t pictureSize)
{
    // The 200 records of 120 bytes come to 24000 bytes, whatever the size of the picture.
    std::vector<std::uint8_t> record(120, 7);
    std::vector<std::uint8_t> picture(pictureSize, 3);
    for (int layer = 0; layer < 20; ++layer) {
        auto storage = root.CreateStorage("Layer" + std::to_string(layer)).value;
        for (int i = 0; i < 10; ++i) {
            auto stream = storage->CreateStream("Item" + std::to_string(i)).value;
            stream->Write(record);
            // Everything is closed from the inside out: each stream before its storage, each
            // storage before the next one is created, and the root last, by the caller.
            stream->Close();
        }
        if (layer == 0) {
            auto stream = storage->CreateStream("Picture").value;
            stream->Write(picture);
            stream->Close();
        }
        storage->Close();
    }
}

// Walks the tree depth first. Whatever is not a storage is read whole as a stream, and its bytes
// are passed to DoNotOptimize so the read cannot be dropped.
void ReadEverything(CompoundStorage& storage)
{
    for (const auto& element : storage.Elements().value) {
        if (element.type == ElementType::Storage)
            ReadEverything(*storage.OpenStorage(element.name).value);
        else
            benchmark::DoNotOptimize(ReadWholeStream(*storage.OpenStream(element.name).value));
    }
}

void BM_CompoundFileWriteAndRead(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        auto root = CreateCompoundBytes(bytes);
        WriteMap(*root, static_cast<std::size_t>(state.range(0)));
        // The root is closed before the bytes are opened again, so the reading starts from a
        // finished file. The vector is declared before the root and therefore outlives it.
        root->Close();
        ReadEverything(*OpenCompoundBytes(bytes).value);
    }
    // Counts the picture once for each round of writing and reading; the 24000 bytes of records
    // are not included. They weigh much more beside the 64 KiB picture than beside the 4 MiB one.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompoundFileWriteAndRead)->Arg(64 << 10)->Arg(4 << 20);

// Peer: the same tree in the in-memory twin.
void BM_MemoryTwinWriteAndRead(benchmark::State& state)
{
    // Goes through the same WriteMap and ReadEverything and counts its bytes the same way, so the
    // two rates differ only by the storage behind the interface.
    for (auto _ : state) {
        MemoryCompoundFile file;
        auto root = file.Create();
        WriteMap(*root, static_cast<std::size_t>(state.range(0)));
        root->Close();
        ReadEverything(*file.Open());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemoryTwinWriteAndRead)->Arg(64 << 10)->Arg(4 << 20);

} // namespace

BENCHMARK_MAIN();
