// World-to-device transform plus clipping throughput (points/s) for long polylines and polygons,
// at full extent (nothing to cut) and at 1000x zoom (almost everything cut), beside Qt mapping the
// same points and intersecting the same polygon (QTransform, QPolygonF::intersected).
#include "graphics/clipping.h"
#include "graphics/device_transform.h"

#include <QPolygonF>
#include <QRectF>
#include <QTransform>
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr float kExtent = 1e6f;

// A random walk across the whole extent.
std::vector<FloatPoint> LongPolyline(size_t n)
{
    std::mt19937 random(1);
    std::normal_distribution<float> step(0, kExtent / 400);
    std::vector<FloatPoint> points;
    FloatPoint p {kExtent / 2, kExtent / 2};
    for (size_t i = 0; i < n; ++i) {
        p.x = std::clamp(p.x + step(random), 0.0f, kExtent);
        p.y = std::clamp(p.y + step(random), 0.0f, kExtent);
        points.push_back(p);
    }
    return points;
}

// A closed wavy ring around the centre, reaching most of the extent.
std::vector<FloatPoint> LongPolygon(size_t n)
{
    std::vector<FloatPoint> ring;
    for (size_t i = 0; i < n; ++i) {
        double a = 2 * std::numbers::pi * double(i) / double(n);
        double r = kExtent * (0.3 + 0.15 * std::sin(37 * a));
        ring.push_back({float(kExtent / 2 + r * std::cos(a)), float(kExtent / 2 + r * std::sin(a))});
    }
    ring.push_back(ring.front());
    return ring;
}

// The visible world window: the whole extent, or a thousandth of it around a point of the ring.
FloatRect Window(bool zoomed)
{
    if (!zoomed)
        return {0, 0, kExtent, kExtent};
    const float c = kExtent / 2, r = kExtent * 0.3f, h = kExtent / 2000;
    return {c + r - h, c - h, c + r + h, c + h};
}

CDeviceTransform Screen(const FloatRect& world)
{
    CDeviceTransform t;
    t.SetWorldRect(world, 1, 0);
    t.SetDeviceRect({0, 0, 1920, 1080}, 1, 1);
    return t;
}

void BM_ClipTransformPolyline(benchmark::State& state)
{
    const std::vector<FloatPoint> line = LongPolyline(100000);
    const FloatRect window = Window(state.range(0) != 0);
    const CDeviceTransform t = Screen(window);
    std::vector<FloatPoint> clipped;
    std::vector<int> counts;
    std::vector<DevicePoint> device(2 * line.size());
    for (auto _ : state) {
        ClipPolyline(window, line, clipped, counts);
        t.TransformPointsToInt(clipped, device.data());
        benchmark::DoNotOptimize(device.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(line.size()));
}
BENCHMARK(BM_ClipTransformPolyline)->ArgName("zoomed")->Arg(0)->Arg(1);

void BM_ClipTransformPolygon(benchmark::State& state)
{
    const std::vector<FloatPoint> ring = LongPolygon(20000);
    const FloatRect window = Window(state.range(0) != 0);
    const CDeviceTransform t = Screen(window);
    std::vector<FloatPoint> clipped;
    std::vector<DevicePoint> device(3 * ring.size());
    for (auto _ : state) {
        ClipPolygon(window, ring, clipped);
        t.TransformPointsToInt(clipped, device.data());
        benchmark::DoNotOptimize(device.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ring.size()));
}
BENCHMARK(BM_ClipTransformPolygon)->ArgName("zoomed")->Arg(0)->Arg(1);

// The transform alone, for the share clipping takes.
void BM_TransformOnly(benchmark::State& state)
{
    const std::vector<FloatPoint> line = LongPolyline(100000);
    const CDeviceTransform t = Screen(Window(false));
    std::vector<DevicePoint> device(line.size());
    for (auto _ : state) {
        t.TransformPointsToInt(line, device.data());
        benchmark::DoNotOptimize(device.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(line.size()));
}
BENCHMARK(BM_TransformOnly);

QTransform QtScreen(const FloatRect& w)
{
    const double sx = 1920 / double(w.x1 - w.x0), sy = -1080 / double(w.y1 - w.y0);
    return QTransform(sx, 0, 0, sy, -w.x0 * sx, 1080 - w.y0 * sy);
}

QPolygonF ToQt(const std::vector<FloatPoint>& points)
{
    QPolygonF q;
    q.reserve(qsizetype(points.size()));
    for (FloatPoint p : points)
        q << QPointF(p.x, p.y);
    return q;
}

// Peer: Qt maps the same polyline to integer device points (it clips only while painting).
void BM_QtTransformPolyline(benchmark::State& state)
{
    const QPolygonF line = ToQt(LongPolyline(100000));
    const QTransform t = QtScreen(Window(false));
    for (auto _ : state)
        benchmark::DoNotOptimize(t.map(line).toPolygon());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(line.size()));
}
BENCHMARK(BM_QtTransformPolyline);

// Peer: Qt intersects the same polygon with the window and maps the result.
void BM_QtClipTransformPolygon(benchmark::State& state)
{
    const std::vector<FloatPoint> ring = LongPolygon(20000);
    const QPolygonF polygon = ToQt(ring);
    const FloatRect w = Window(state.range(0) != 0);
    const QPolygonF window(QRectF(w.x0, w.y0, w.x1 - w.x0, w.y1 - w.y0));
    const QTransform t = QtScreen(w);
    for (auto _ : state)
        benchmark::DoNotOptimize(t.map(polygon.intersected(window)).toPolygon());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ring.size()));
}
BENCHMARK(BM_QtClipTransformPolygon)->ArgName("zoomed")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
