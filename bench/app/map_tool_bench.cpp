// The map view's picking at 100 000 objects: the hit test under the cursor at each mouse move
// (a point region of the hover aperture, the top-most object) beside a plain loop over the
// objects' boxes in the same run, and a selection by a rectangle that holds half of them
// (hits collected and entered in the selection set, as the view does) beside the same plain
// loop, warm (what the objects answer to rectangles holding their boxes known from an earlier
// selection) and as the first selection after the index was built. The layer's index of boxes
// is built before the first of them; what building it again costs (after an object was removed)
// is measured on its own.
#include "app/view/selection_set.h"
#include "graphics/graphics_library.h"
#include "graphics/pick_region.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/window_surface.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/layer_settings.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// 400 x 250 squares of 8 by 8 units with gaps of 2, on a surface of 4000 by 2500 units shown in
// a window of 1920 x 1080 pixels.
constexpr int kColumns = 400;
constexpr int kRows = 250;
constexpr float kPitch = 10;
constexpr float kSide = 8;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kHoverAperture = 4;

struct Scene {
    Scene()
    {
        StartGraphicsLibrary();
        std::unique_ptr<CMapLayer> made = CreateLayerOfKind(&map, kAreaLayerKind, 1);
        LayerSettings settings = made->GetSettings();
        settings.name = "squares";
        made->ApplyDisplaySettings(settings);
        layer = made.get();
        map.InsertLayer(std::move(made));
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const float x = column * kPitch, y = row * kPitch;
                const std::string name = std::to_string(row * kColumns + column);
                std::unique_ptr<CMapFeature> feature = layer->CreateFeature(name, name);
                feature->AddChild(std::make_unique<CRectanglePrimitive>(x, y, x + kSide, y + kSide));
                boxes.push_back({x, y, x + kSide, y + kSide});
                layer->Append(std::move(feature));
            }
        surface = std::make_unique<CWindowSurface>(false);
        surface->SetSize(kWidth, kHeight, 0);
        surface->SetWorldRect({0, 0, kColumns * kPitch, kRows * kPitch}, true);
        surface->SetDeviceRectInt({0, 0, kWidth, kHeight});
    }
    ~Scene()
    {
        surface.reset();
        map.Clear();
        StopGraphicsLibrary();
    }
    // The mouse's path: across the window, a different pixel each move.
    DevicePoint MouseAt(std::int64_t step) const
    {
        return {int(step * 7 % kWidth), int(step * 13 % kHeight)};
    }
    // The plain loop: the last box that meets the aperture's square.
    int LastBoxMeeting(const FloatRect& r) const
    {
        int found = -1;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (r.x0 <= boxes[i].x1 && r.x1 >= boxes[i].x0 && r.y0 <= boxes[i].y1 && r.y1 >= boxes[i].y0)
                found = int(i);
        return found;
    }

    CMapData map;
    CMapLayer* layer = nullptr;
    std::vector<FloatRect> boxes;
    std::unique_ptr<CWindowSurface> surface;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Each iteration one mouse move: the point region under the cursor and the question whether
// anything lies there.
template <typename Hit> void MoveTheMouse(benchmark::State& state, Hit&& hit)
{
    Scene& scene = TheScene();
    const int aperture = SetPickAperture(kHoverAperture);
    std::int64_t step = 0, hits = 0;
    for (auto _ : state) {
        const DevicePoint at = scene.MouseAt(step++);
        const CPointPickRegion region(*scene.surface, &at);
        hits += hit(scene, region) ? 1 : 0;
    }
    SetPickAperture(aperture);
    state.counters["hit share"] = double(hits) / double(state.iterations());
}

void BM_HitTestUnderTheCursor(benchmark::State& state)
{
    const CRectPickRegion warm(FloatRect {0, 0, 1, 1});
    TheScene().map.HitTest(warm);
    MoveTheMouse(
        state, [](Scene& scene, const CPointPickRegion& region) { return scene.map.HitTest(region); });
}
BENCHMARK(BM_HitTestUnderTheCursor)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopOverTheBoxes(benchmark::State& state)
{
    MoveTheMouse(state, [](Scene& scene, const CPointPickRegion& region) {
        return scene.LastBoxMeeting(region.GetRect()) >= 0;
    });
}
BENCHMARK(BM_PlainLoopOverTheBoxes)->Unit(benchmark::kMicrosecond);

// Argument 1: in the centre-only mode, the view's default.
void BM_SelectByARectangleHoldingHalf(benchmark::State& state)
{
    Scene& scene = TheScene();
    CRectPickRegion region(FloatRect {0, 0, kColumns * kPitch / 2 - 1, kRows * kPitch});
    region.SetCentreOnly(int(state.range(0)));
    std::int64_t selected = 0;
    for (auto _ : state) {
        CSelectionSet selection;
        CFeatureHits hits;
        scene.map.CollectFeatureHits(region, hits);
        selection.AddAll(hits); // leaves the added ones, as the view highlights them
        selected = selection.GetCount();
        benchmark::DoNotOptimize(hits.Features().data());
    }
    state.counters["selected"] = double(selected);
}
BENCHMARK(BM_SelectByARectangleHoldingHalf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same selection as the first one after the index was built again: what each object answers
// to a rectangle holding its box is not known yet and is found out by its hit test.
void BM_FirstSelectionByARectangleHoldingHalf(benchmark::State& state)
{
    Scene& scene = TheScene();
    CRectPickRegion region(FloatRect {0, 0, kColumns * kPitch / 2 - 1, kRows * kPitch});
    region.SetCentreOnly(int(state.range(0)));
    const CRectPickRegion small(FloatRect {0, 0, 1, 1});
    std::int64_t selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CGraphicObject* last = scene.layer->Objects().Tail();
        scene.layer->Append(scene.layer->Remove(last));
        benchmark::DoNotOptimize(scene.map.HitTest(small));
        state.ResumeTiming();
        CSelectionSet selection;
        CFeatureHits hits;
        scene.map.CollectFeatureHits(region, hits);
        selection.AddAll(hits);
        selected = selection.GetCount();
        benchmark::DoNotOptimize(hits.Features().data());
    }
    state.counters["selected"] = double(selected);
}
// Each iteration rebuilds the index outside the timing (some 50 ms): a short minimum time keeps
// a run of repetitions to seconds instead of minutes.
BENCHMARK(BM_FirstSelectionByARectangleHoldingHalf)
    ->Arg(0)
    ->Arg(1)
    ->MinTime(0.05)
    ->Unit(benchmark::kMillisecond);

void BM_PlainLoopOverHalfTheBoxes(benchmark::State& state)
{
    Scene& scene = TheScene();
    const FloatRect half {0, 0, kColumns * kPitch / 2 - 1, kRows * kPitch};
    std::int64_t selected = 0;
    for (auto _ : state) {
        std::vector<const FloatRect*> inside;
        for (const FloatRect& box : scene.boxes)
            if (box.x0 <= half.x1 && box.x1 >= half.x0 && box.y0 <= half.y1 && box.y1 >= half.y0)
                inside.push_back(&box);
        selected = std::int64_t(inside.size());
        benchmark::DoNotOptimize(inside.data());
    }
    state.counters["selected"] = double(selected);
}
BENCHMARK(BM_PlainLoopOverHalfTheBoxes)->Unit(benchmark::kMillisecond);

// After a removal the next question builds the index again over every object.
void BM_IndexTheObjectsAgain(benchmark::State& state)
{
    Scene& scene = TheScene();
    const CRectPickRegion region(FloatRect {0, 0, 1, 1});
    for (auto _ : state) {
        state.PauseTiming();
        CGraphicObject* last = scene.layer->Objects().Tail();
        scene.layer->Append(scene.layer->Remove(last));
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene.map.HitTest(region));
    }
}
BENCHMARK(BM_IndexTheObjectsAgain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
