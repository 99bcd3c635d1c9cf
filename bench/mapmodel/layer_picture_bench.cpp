// Layer pictures interpreted and drawn: features per second for a picture of 20000 areas of 16
// corners each (as the program stores them) onto a 1920 x 1080 window surface, without classification (the
// picture's own attributes) and with one of ten unique values; beside it the same picture interpreted into a
// device that draws nothing, and the bare element loop of the CGM reader over the same bytes.
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/cgm/cgm_memory_writer.h"
#include "graphics/graphics_library.h"
#include "graphics/polygon_primitive.h"
#include "graphics/window_surface.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/layer_map_context.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_feature.h"
#include "mapmodel/services/draw_progress_monitor.h"
#include "tests/mapmodel/fake_services.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The grid in LargePicture is laid out for exactly this count: 200 columns by 100 rows of 160
// units fill the extent of 32000 x 16000. More features would start rows outside it.
constexpr int kFeatures = 20000;
constexpr int kCorners = 16;
// Links the picture to the classification: the features carry "v0" to "v9", and MakeLayer makes
// one item for each of these.
constexpr int kValues = 10;
constexpr int kWidth = 1920, kHeight = 1080;

// Areas on a grid of 200 x 100 cells over the map, each a 16-gon in its cell, written as the
// program writes a stored layer picture.
const std::vector<uint8_t>& LargePicture()
{
    // Built on the first call and kept until the program ends, so all benchmarks read the same
    // bytes and a reader may refer to them freely.
    static const std::vector<uint8_t> picture = [] {
        CGraphicLayer layer;
        for (int f = 0; f < kFeatures; ++f) {
            // Feature 201 lies in column 1, row 1, with its centre at (240, 240). The radius of 70
            // in a half cell of 80 leaves 20 units between neighbouring areas.
            const float cx = (float(f % 200) + 0.5f) * 160, cy = (float(f / 200) + 0.5f) * 160;
            std::vector<FloatPoint> ring;
            // Runs one step past the last corner. The modulo brings k = 16 back to angle 0, so the
            // 17th point equals the first exactly and closes the ring.
            for (int k = 0; k <= kCorners; ++k) {
                const double a = (k % kCorners) * 2 * 3.14159265 / kCorners;
                ring.push_back({cx + float(70 * std::cos(a)), cy + float(70 * std::sin(a))});
            }
            auto polygon = std::make_unique<CPolygonPrimitive>(ring);
            polygon->SetFillAttributes(MakeRef<CFillAttributes>(1, 50 + f % 40, 1, 0, 0, 0));
            auto feature = std::make_unique<CMapFeature>("area " + std::to_string(f), std::nullopt, nullptr);
            // Feature 13 gets "v3". Each of the ten values falls to 2000 features.
            std::string value = "v";
            value += std::to_string(f % kValues);
            feature->SetKey(std::to_string(f));
            feature->SetValue(value);
            feature->AddChild(std::move(polygon));
            layer.Append(std::move(feature));
        }
        CCgmMemoryWriter writer;
        const FloatRect extent {0, 0, 32000, 16000};
        writer.SetWorldRect(extent, true);
        writer.SetDeviceRect(extent);
        writer.SetOption(kCgmOptionGroups, true);
        writer.SetOption(kCgmOptionApplicationData, true);
        // CGM prescribes this nesting: the extent belongs to the picture's description, before the
        // body begins, and the drawing belongs inside the body. The bytes are taken only after
        // both the picture and the metafile have been ended.
        writer.BeginMetafile("bench", {});
        writer.BeginPicture({});
        writer.SetVdcIntegerPrecision(24);
        writer.SetVdcExtent(extent.x0, extent.y0, extent.x1, extent.y1);
        writer.BeginPictureBody();
        layer.DrawGrouped(writer, nullptr, false);
        writer.EndPicture();
        writer.EndMetafile();
        return writer.Bytes();
    }();
    return picture;
}

// The least a layer needs around it: a fake view, no other layers, and a 404 for every attachment.
// Layers are created with a pointer to this object, so it has to outlive them.
class BenchMap : public ILayerMapContext {
public:
    IMapView* FindView() override { return &view; }
    AttachmentReply FetchAttachment(CMapLayer&) override { return {404, {}, 0, 0}; }
    std::vector<CMapLayer*> GetLayers() override { return {}; }
    void ShowWarning(const std::string&) override { }
    fakes::FakeMapView view;
};

class CountingMonitor : public CDrawProgressMonitor {
public:
    // The comma expression raises the count and then returns 0, the same answer AddQuadBounds
    // gives without counting.
    int AddBounds(const FloatRect&, CGraphicLayer&) override { return ++count_, 0; }
    int AddQuadBounds(const std::array<FloatPoint, 4>&, CGraphicLayer&) override { return 0; }
    std::int64_t GetObjectCount() const override { return count_; }

private:
    std::int64_t count_ = 0;
};

std::unique_ptr<CMapLayer> MakeLayer(BenchMap& map, bool classified)
{
    if (!classified)
        return CreateLayerOfKind(&map, 7, 1);
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kAreaLayerKind, 1);
    auto c = std::make_unique<CAreaClassification>();
    c->SetKind(2);
    // Makes eleven items: item 0 keeps no value, and items 1 to 10 take the ten values of the
    // picture. Item 3, for example, gets fill colour 53 and the value "v2".
    for (int i = 0; i <= kValues; ++i) {
        auto item = std::make_unique<CAreaStyle>();
        item->SetFillColor(50 + i);
        if (i > 0) {
            std::string value = "v";
            value += std::to_string(i - 1);
            item->SetLowValue(value);
        }
        c->InsertItemAt(i, std::move(item));
    }
    CClassificationList list;
    list.InsertSorted(std::move(c));
    layer->SetClassifications(list);
    return layer;
}

// Layer, reader and monitor are new in every iteration, because the layer gathers the features and
// the reader runs through its bytes once. Making the layer and its classification is thus part of
// the measured time, while the device is set up once by the caller.
void Interpret(benchmark::State& state, CGraphicsDevice& device, bool classified)
{
    fakes::FakeHost host;
    BenchMap map;
    // Both callers give the device this same rectangle as its world, so the picture is fitted to
    // the area the device shows. Change them together.
    const FloatRect world {0, 0, float(kWidth), float(kHeight)};
    for (auto _ : state) {
        std::unique_ptr<CMapLayer> layer = MakeLayer(map, classified);
        int code = 0;
        CCgmMemoryReader reader(LargePicture(), &code);
        CountingMonitor monitor;
        // A picture that does not read is reported as an error and not as a speed.
        if (!layer->InterpretPicture(reader, device, &monitor, CMapLayer::PictureTransform(world)))
            state.SkipWithError("the picture did not read");
        benchmark::DoNotOptimize(layer->GetCount());
    }
    state.counters["features/s"]
        = benchmark::Counter(double(state.iterations()) * kFeatures, benchmark::Counter::kIsRate);
}

void BM_InterpretAndDraw(benchmark::State& state)
{
    CWindowSurface surface(true);
    surface.SetSize(kWidth, kHeight, 49);
    surface.SetWorldRect({0, 0, float(kWidth), float(kHeight)}, true);
    // The integer rectangle names its last pixel, so a width of 1920 runs from 0 to 1919.
    surface.SetDeviceRectInt({0, 0, kWidth - 1, kHeight - 1});
    Interpret(state, surface, state.range(0) != 0);
    // Comes after the timed loop, while the surface still exists.
    surface.EndIfCurrent();
}
BENCHMARK(BM_InterpretAndDraw)->ArgName("classified")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer without drawing: what building the features costs.
void BM_InterpretIntoNothing(benchmark::State& state)
{
    // The world matches that of BM_InterpretAndDraw, so for the same argument the difference
    // between the two times is the cost of drawing.
    CGraphicsDevice device;
    device.SetWorldRect({0, 0, float(kWidth), float(kHeight)}, true);
    Interpret(state, device, state.range(0) != 0);
}
BENCHMARK(BM_InterpretIntoNothing)->ArgName("classified")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: the reader's element loop alone.
void BM_ReadElementsOnly(benchmark::State& state)
{
    for (auto _ : state) {
        int code = 0;
        CCgmMemoryReader reader(LargePicture(), &code);
        int elements = 0;
        // Any code other than kCgmOk ends the loop, the end of the bytes as well as an error.
        while (reader.ReadElement() == kCgmOk)
            ++elements;
        benchmark::DoNotOptimize(elements);
    }
    // Counts features, not elements, so the rate stands beside those of the other two benchmarks.
    state.counters["features/s"]
        = benchmark::Counter(double(state.iterations()) * kFeatures, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadElementsOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // must be set before that. A platform chosen by the user is kept; otherwise no display is
    // needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own arguments out of argc and argv first, and the benchmark library then parses
    // what remains.
    QGuiApplication app(argc, argv);
    if (!StartGraphicsLibrary())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Stopped while the application object still exists; that one goes only when main returns.
    StopGraphicsLibrary();
    return 0;
}
