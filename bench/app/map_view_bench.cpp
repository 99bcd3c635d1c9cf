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
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using benchframe::Frame;

// Wall time and the time this thread ran: on a loaded machine the second tells what the work
// itself cost.
struct Elapsed {
    double wallMs = 0;
    double cpuMs = 0;
    Elapsed& operator+=(const Elapsed& other)
    {
        wallMs += other.wallMs;
        cpuMs += other.cpuMs;
        return *this;
    }
};

class Stopwatch {
public:
    Stopwatch() { Restart(); }
    void Restart()
    {
        wall_ = Now(CLOCK_MONOTONIC);
        cpu_ = Now(CLOCK_THREAD_CPUTIME_ID);
    }
    Elapsed Read() const { return {Now(CLOCK_MONOTONIC) - wall_, Now(CLOCK_THREAD_CPUTIME_ID) - cpu_}; }

private:
    static double Now(clockid_t clock)
    {
        timespec t {};
        clock_gettime(clock, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    double wall_ = 0;
    double cpu_ = 0;
};

// The mean of each time and the ratio of the two.
void SetCounters(
    benchmark::State& state, const Elapsed& a, const char* aName, const Elapsed& b, const char* bName)
{
    const double n = double(state.iterations());
    const auto name = [](const char* base, const char* unit) { return std::string(base).append(unit); };
    state.counters[name(aName, "_ms")] = a.wallMs / n;
    state.counters[name(bName, "_ms")] = b.wallMs / n;
    state.counters["ratio"] = a.wallMs / b.wallMs;
    state.counters[name(aName, "_cpu_ms")] = a.cpuMs / n;
    state.counters[name(bName, "_cpu_ms")] = b.cpuMs / n;
    state.counters["cpu_ratio"] = a.cpuMs / b.cpuMs;
}

class Document : public IMapViewDocument, public IMapDocument {
public:
    explicit Document(const std::string& file)
        : map_(this)
    {
        benchmaps::OpenMap(map_, file, "view-working.cfb");
    }
    CMapData* GetMapData() override { return &map_; }
    std::string GetLocation() const override { return {}; }
    void UpdateOtherViews(CMapView*, UpdateHint) override { }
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

Elapsed MaprenderPass(const std::string& file)
{
    headless::WholeMapView view;
    CMapData map(&view);
    benchmaps::OpenMap(map, file, "maprender-working.cfb");
    CWindowSurface surface(true);
    headless::FitWholeMap(surface, view, *map.GetHeader(), kWidth, kHeight);
    headless::CountingMonitor monitor;
    const Stopwatch watch;
    map.Draw(&surface, &monitor, true);
    return watch.Read();
}

void BM_FirstDrawingInTheView(benchmark::State& state)
{
    Frame frame;
    ScopedMapModelServices services(MapModelServices {&frame});
    const std::string file
        = state.range(0) == 1 ? benchmaps::kSampleMap : benchmaps::LargeMap(int(state.range(0)));
    Elapsed view, maprender;
    // Either goes first every other time, so that neither profits from what the other warmed.
    bool maprenderFirst = true;
    for (auto _ : state) {
        state.PauseTiming();
        if (maprenderFirst)
            maprender += MaprenderPass(file);
        Document document(file);
        std::unique_ptr<CMapView> shown = MakeView(document, frame);
        QApplication::processEvents();
        state.ResumeTiming();
        const Stopwatch watch;
        shown->OnInitialUpdate();
        WaitForPass(*shown, 1);
        view += watch.Read();
        state.PauseTiming();
        shown.reset();
        if (!maprenderFirst)
            maprender += MaprenderPass(file);
        maprenderFirst = !maprenderFirst;
        state.ResumeTiming();
    }
    SetCounters(state, view, "view", maprender, "maprender");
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
    Elapsed pan, redraw;
    int step = 100;
    for (auto _ : state) {
        Stopwatch watch;
        view->PanByPixels(step, 0);
        pan += watch.Read();
        step = -step;
        watch.Restart();
        WaitForPass(*view, view->GetPassCount() + 1);
        redraw += watch.Read();
    }
    SetCounters(state, pan, "pan_step", redraw, "redraw");
}
BENCHMARK(BM_PanStepAgainstRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchmaps::RunMapBenchmarks<QApplication>(argc, argv);
}
