// The layer list of a map of 1000 layers (the sample map's five, 200 times over): filling it
// from the map, and switching one layer off and on through its check box, measured to the end
// of the list's update and, with the map view beside it, to the end of the redraw that follows.
#include "app/layers/layer_list_view.h"
#include "app/view/map_view.h"
#include "bench/app/view_bench_frame.h"
#include "bench/mapmodel/sample_map_copies.h"
#include "graphics/window_surface.h"
#include "mapmodel/services/draw_progress_monitor.h"
#include "mapmodel/services/map_services.h"
#include "tools/maprender/headless_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCopies = 200;

using benchframe::Frame;

// The map document of one window: the map view and the layer list update each other.
class Document : public IMapViewDocument, public IMapDocument, public ILayerListDocument {
public:
    explicit Document(const std::string& file)
        : map_(this)
    {
        benchmaps::OpenMap(map_, file, "list-working.cfb");
    }
    CMapData* GetMapData() override { return &map_; }
    std::string GetLocation() const override { return {}; }
    void UpdateOtherViews(CMapView*, UpdateHint hint) override
    {
        if (list)
            list->OnUpdate(hint);
    }
    IMapView* FindView() override { return view; }
    bool CanUseMap() const override { return !view || view->CanUseMap(); }
    void DeselectLayerObjects(CMapLayer&) override { }
    void SetModifiedFlag() override { }
    void UpdateOtherViews(UpdateHint hint) override
    {
        if (view)
            view->OnUpdate(nullptr, hint);
    }

    CMapView* view = nullptr;
    CLayerListView* list = nullptr;

private:
    CMapData map_;
};

void WaitForPass(const CMapView& view, int count)
{
    while (view.GetPassCount() < count || view.IsDrawing())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_FillTheLayerList(benchmark::State& state)
{
    Frame frame;
    ScopedMapModelServices services(MapModelServices {&frame});
    Document document(benchmaps::LargeMap(kCopies));
    CLayerListView list(document);
    list.resize(220, 900);
    list.show();
    for (auto _ : state) {
        list.OnUpdate(UpdateHint::kRefreshWithoutMoving);
        QApplication::processEvents();
    }
    state.counters["layers"] = list.List().count();
}
BENCHMARK(BM_FillTheLayerList)->Unit(benchmark::kMillisecond);

// The layer in the middle of the list is switched off, then on again; list_ms is the check
// box's update of the list and its layout, redraw_ms the map view's pass that follows (with
// the list's rebuild at its end).
void BM_SwitchOneLayer(benchmark::State& state)
{
    Frame frame;
    ScopedMapModelServices services(MapModelServices {&frame});
    Document document(benchmaps::LargeMap(kCopies));
    CMapView view(document, [](CWindowSurface&) { return std::make_unique<headless::CountingMonitor>(); });
    document.view = &view;
    view.resize(1280, 800);
    view.show();
    view.OnInitialUpdate();
    WaitForPass(view, 1);
    CLayerListView list(document);
    document.list = &list;
    list.resize(220, 900);
    list.show();
    list.OnUpdate(UpdateHint::kRebuildFromHeader);
    CLayerCheckListBox& box = list.List();
    const int row = box.count() / 2;
    double listMs = 0, redrawMs = 0;
    for (auto _ : state) {
        QListWidgetItem* item = box.item(row);
        CLayerCheckListBox::SetCheckStateOf(item, CLayerCheckListBox::CheckStateOf(item) ? 0 : 1);
        const int passes = view.GetPassCount();
        QElapsedTimer timer;
        timer.start();
        list.SyncCheckStates();
        listMs += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        WaitForPass(view, passes + 1);
        redrawMs += double(timer.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["list_ms"] = listMs / n;
    state.counters["redraw_ms"] = redrawMs / n;
}
BENCHMARK(BM_SwitchOneLayer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchmaps::RunMapBenchmarks<QApplication>(argc, argv);
}
