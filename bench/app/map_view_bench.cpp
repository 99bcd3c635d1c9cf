// The map view's drawing beside maprender's, in the same run: the first drawing of the sample
// map and of a map of 16 times its layers in a view of 1920 x 1080 (from the update that shows
// the map to the end of its pass, events and copies to the window included) against
// maprender's pass over the same map at the same size; and one pan step (the picture moved and
// the uncovered strip drawn) against a full redraw.
#include "app/view/map_view.h"
#include "app/window_draw_progress_monitor.h"
#include "bench/app/view_bench_frame.h"
#include "bench/mapmodel/sample_map_copies.h"
#include "graphics/window_surface.h"
#include "mapmodel/services/map_services.h"
#include "tools/maprender/headless_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using benchframe::Frame;

class Document : public IMapViewDocument, public IMapDocument {
public:
    explicit Document(const std::string& file)
        : map_(this)
    {
        benchmaps::OpenMap(map_, file, "view-working.cfb");
    }
    CMapData* GetMapData() override { return &map_; }
    std::string GetLocation() const override { return {}; }
    void UpdateOtherViews(CMapView*, int) override { }
    IMapView* FindView() override { return view; }

    IMapView* view = nullptr;

private:
    CMapData map_;
};

// The program's own monitor of the passes: it pumps every 500 ms and shows what each layer drew.
std::unique_ptr<CMapView> MakeView(Document& document, Frame& frame)
{
    auto view = std::make_unique<CMapView>(document, [&frame](CWindowSurface& surface) {
        return std::make_unique<CWindowDrawProgressMonitor>(&surface, [&frame] { return &frame; });
    });
    document.view = view.get();
    view->resize(kWidth, kHeight);
    view->show();
    return view;
}

void WaitForPass(const CMapView& view, int count)
{
    while (view.GetPassCount() < count || view.IsDrawing())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

double MaprenderPass(const std::string& file)
{
    headless::WholeMapView view;
    CMapData map(&view);
    benchmaps::OpenMap(map, file, "maprender-working.cfb");
    CWindowSurface surface(true);
    headless::FitWholeMap(surface, view, *map.GetHeader(), kWidth, kHeight);
    headless::CountingMonitor monitor;
    const auto started = std::chrono::steady_clock::now();
    map.Draw(&surface, &monitor, true);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void BM_FirstDrawingInTheView(benchmark::State& state)
{
    Frame frame;
    ScopedMapModelServices services(MapModelServices {&frame});
    const std::string file
        = state.range(0) == 1 ? benchmaps::kSampleMap : benchmaps::LargeMap(int(state.range(0)));
    double viewMs = 0, maprenderMs = 0;
    // Either goes first every other time, so that neither profits from what the other warmed.
    bool maprenderFirst = true;
    for (auto _ : state) {
        state.PauseTiming();
        if (maprenderFirst)
            maprenderMs += MaprenderPass(file);
        Document document(file);
        std::unique_ptr<CMapView> view = MakeView(document, frame);
        QApplication::processEvents();
        QElapsedTimer timer;
        state.ResumeTiming();
        timer.start();
        view->OnInitialUpdate();
        WaitForPass(*view, 1);
        viewMs += double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        view.reset();
        if (!maprenderFirst)
            maprenderMs += MaprenderPass(file);
        maprenderFirst = !maprenderFirst;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["view_ms"] = viewMs / n;
    state.counters["maprender_ms"] = maprenderMs / n;
    state.counters["ratio"] = viewMs / maprenderMs;
}
BENCHMARK(BM_FirstDrawingInTheView)->ArgName("copies")->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// A pan of 100 pixels either way in a view zoomed in once, against the pass that redraws it.
void BM_PanStepAgainstRedraw(benchmark::State& state)
{
    Frame frame;
    ScopedMapModelServices services(MapModelServices {&frame});
    Document document(benchmaps::kSampleMap);
    std::unique_ptr<CMapView> view = MakeView(document, frame);
    view->OnInitialUpdate();
    WaitForPass(*view, 1);
    view->ZoomIn();
    WaitForPass(*view, 2);
    double panMs = 0, redrawMs = 0;
    int step = 100;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        view->PanByPixels(step, 0);
        panMs += double(timer.nsecsElapsed()) / 1e6;
        step = -step;
        timer.restart();
        WaitForPass(*view, view->GetPassCount() + 1);
        redrawMs += double(timer.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["pan_step_ms"] = panMs / n;
    state.counters["redraw_ms"] = redrawMs / n;
    state.counters["ratio"] = panMs / redrawMs;
}
BENCHMARK(BM_PanStepAgainstRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchmaps::RunMapBenchmarks<QApplication>(argc, argv);
}
