// The map file: opening (expanding the compressed file and reading its records), the first
// drawing pass (every layer's stored picture interpreted and drawn, then the labels) and saving,
// for the bundled sample map (5 layers, about 1 200 features) and generated maps of its layers
// many times over; and opening and saving maps of many layers with classifications but no
// pictures, against their number.
#include "bench/mapmodel/sample_map_copies.h"
#include "graphics/window_surface.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/area_style.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/records/map_file.h"
#include "mapmodel/services/map_services.h"
#include "tools/maprender/headless_view.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

using benchmaps::kSampleMap;
using benchmaps::LargeMap;
using benchmaps::OpenMap;
using benchmaps::Scratch;

// The services point at the frame, so the frame is declared first and destroyed last. Each map
// lives inside the loop and is gone before either of them. The measured time covers making and
// destroying the map as well as reading the file.
void BM_OpenSampleMap(benchmark::State& state)
{
    headless::Frame frame;
    ScopedMapModelServices services(MapModelServices {&frame});
    for (auto _ : state) {
        CMapData map;
        OpenMap(map, kSampleMap);
        benchmark::DoNotOptimize(map.GetCount());
    }
}
BENCHMARK(BM_OpenSampleMap)->Unit(benchmark::kMillisecond);

// Every iteration opens the map afresh (not timed) and times its first drawing pass.
void TimeFirstDrawing(benchmark::State& state, const std::string& file)
{
    const int width = 1600, height = 900;
    std::int64_t objects = 0, labels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The map keeps a pointer to the view, so the view is declared first and outlives it.
        headless::WholeMapView view;
        CMapData map(&view);
        OpenMap(map, file);
        CWindowSurface surface(true);
        // Fitting needs the size in the map's header, so it can only follow the opening.
        headless::FitWholeMap(surface, view, *map.GetHeader(), width, height);
        headless::CountingMonitor monitor;
        // Opening and fitting stay out of the time. The map is fresh in each iteration, because a
        // second Draw of the same map would no longer be its first drawing pass.
        state.ResumeTiming();
        map.Draw(&surface, &monitor, true);
        // Each iteration overwrites the counts, so the last one stands for all. The rate below
        // multiplies it by the iterations, which holds because every iteration draws the same file
        // at the same size.
        objects = monitor.objects;
        labels = monitor.labels;
    }
    state.counters["objects"] = double(objects);
    state.counters["labels"] = double(labels);
    state.counters["objects/s"]
        = benchmark::Counter(double(objects) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The services are set up here and not in TimeFirstDrawing, and they stay in place for its whole
// loop.
void BM_FirstDrawingOfTheSampleMap(benchmark::State& state)
{
    headless::Frame frame;
    ScopedMapModelServices services(MapModelServices {&frame});
    TimeFirstDrawing(state, kSampleMap);
}
BENCHMARK(BM_FirstDrawingOfTheSampleMap)->Unit(benchmark::kMillisecond);

void BM_OpenLargeMap(benchmark::State& state)
{
    headless::Frame frame;
    ScopedMapModelServices services(MapModelServices {&frame});
    // The file is prepared before the loop, so making the copies does not count as opening.
    const std::string file = LargeMap(int(state.range(0)));
    for (auto _ : state) {
        CMapData map;
        OpenMap(map, file);
        benchmark::DoNotOptimize(map.GetCount());
    }
}
BENCHMARK(BM_OpenLargeMap)->ArgName("copies")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// LargeMap is evaluated as an argument, before TimeFirstDrawing enters its loop, so here too the
// generation of the file is not timed.
void BM_FirstDrawingOfALargeMap(benchmark::State& state)
{
    headless::Frame frame;
    ScopedMapModelServices services(MapModelServices {&frame});
    TimeFirstDrawing(state, LargeMap(int(state.range(0))));
}
BENCHMARK(BM_FirstDrawingOfALargeMap)
    ->ArgName("copies")
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);

// The map is opened once, and every iteration writes it to the same scratch name, leaving the
// sample file itself alone.
void BM_SaveSampleMap(benchmark::State& state)
{
    headless::Frame frame;
    ScopedMapModelServices services(MapModelServices {&frame});
    CMapData map;
    OpenMap(map, kSampleMap);
    for (auto _ : state)
        SaveMapFile(map, Scratch("saved.map"));
}
BENCHMARK(BM_SaveSampleMap)->Unit(benchmark::kMillisecond);

// A map of n area layers, each with a classification of ten ranges.
void BuildLayeredMap(CMapData& map, int n)
{
    MapHeader header;
    header.width = 1000;
    header.height = 1000;
    header.settings.projectionKey = "MERCATOR";
    header.settings.a = 6378137.0;
    header.settings.b = 6356752.314140348;
    map.SetHeader(header);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kAreaLayerKind, i);
        // The settings are fetched, given a name and handed back whole, so everything but the name
        // keeps the defaults of the new layer.
        LayerSettings settings = layer->GetSettings();
        settings.name = "Layer " + std::to_string(i);
        layer->ApplyDisplaySettings(settings);
        auto classification = std::make_unique<CAreaClassification>();
        classification->SetKind(1);
        // The ranges adjoin: item 3 runs from "30" to "40" and is labelled "class 3", and item 4
        // starts at "40". The bounds are stored as text. Inserting at k appends, so the items stay
        // in ascending order.
        for (int k = 0; k < 10; ++k) {
            std::unique_ptr<CClassItem> item = classification->CreateItem();
            item->SetLowValue(std::to_string(k * 10));
            item->SetHighValue(std::to_string(k * 10 + 10));
            item->SetLabel("class " + std::to_string(k));
            classification->InsertItemAt(k, std::move(item));
        }
        CClassificationList list;
        list.InsertSorted(std::move(classification));
        layer->SetClassifications(list);
        // The layer goes to the map last, once it is complete, because the move ends this
        // function's hold on it.
        map.InsertLayer(std::move(layer));
    }
}

void BM_SaveLayeredMap(benchmark::State& state)
{
    headless::Frame frame;
    ScopedMapModelServices services(MapModelServices {&frame});
    CMapData map;
    BuildLayeredMap(map, int(state.range(0)));
    for (auto _ : state)
        SaveMapFile(map, Scratch("layered.map"));
    // An item is a layer, so a rate that stays level from 10 to 5000 layers means the time grows
    // in proportion to their number. A falling rate shows a cost that grows faster.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveLayeredMap)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

void BM_OpenLayeredMap(benchmark::State& state)
{
    headless::Frame frame;
    ScopedMapModelServices services(MapModelServices {&frame});
    {
        // The inner block destroys the built map once it is saved. From then on only the file is
        // left, and the loop reads everything back from that.
        CMapData map;
        BuildLayeredMap(map, int(state.range(0)));
        SaveMapFile(map, Scratch("layered.map"));
    }
    for (auto _ : state) {
        CMapData map;
        // Must use the same scratch name as the save above.
        OpenMap(map, Scratch("layered.map"));
        benchmark::DoNotOptimize(map.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenLayeredMap)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

} // namespace

// The shared runner takes the application class as a template argument, and its result becomes the
// exit code.
int main(int argc, char** argv)
{
    return benchmaps::RunMapBenchmarks<QGuiApplication>(argc, argv);
}
