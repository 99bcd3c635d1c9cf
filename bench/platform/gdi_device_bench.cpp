// Redraws of a synthetic map on a buffered 1920 x 1080 window surface (filled polygons, long
// polylines, symbols, rotated labels) at full extent and zoomed in, each timed beside drawing the
// same geometry with plain QPainter calls on one image in the same run. ours_ms is our pipeline
// (transform, clip, realise, draw to window and back buffer), qpainter_ms the plain calls, ratio
// the overhead of the pipeline.
#include "graphics/color_table.h"
#include "graphics/gdi_device.h"
#include "graphics/graphics_library.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/symbol_definition.h"
#include "graphics/window_surface.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
// The world has the image's proportions, 100 world units to a pixel in both directions at zoom 1.
constexpr float kWorldWidth = 192000, kWorldHeight = 108000;

struct Label {
    FloatPoint at;
    float angle;
};

// Points lie end to end in flat arrays without any index: ring n starts at n * kRingPoints and
// polyline n at n * kLinePoints. The drawing loops rely on those fixed lengths, so a generator
// that pushes a different count would shift every later shape.
struct Map {
    std::vector<FloatPoint> polygonPoints; // 20000 rings of 21 points
    std::vector<FloatPoint> linePoints; // 1000 polylines of 1000 points
    std::vector<FloatPoint> symbols; // 10000 placements
    std::vector<Label> labels; // 2000 rotated labels
};
// A ring is 20 corners plus a repeat of the first one.
constexpr int kRingPoints = 21, kLinePoints = 1000;

const Map& TheMap()
{
    static const Map map = [] {
        Map m;
        std::mt19937 random(11);
        std::uniform_real_distribution<float> x(0, kWorldWidth), y(0, kWorldHeight), jitter(-0.2f, 0.2f);
        std::uniform_real_distribution<float> step(-200, 200), angle(-90, 90);
        for (int i = 0; i < 20000; ++i) {
            const FloatPoint c {x(random), y(random)};
            // The radius lies between 150 and 230 world units, so a polygon is only a few pixels
            // wide at zoom 1 and fills the window at zoom 1000.
            const float r = 150 + 400 * std::abs(jitter(random));
            for (int k = 0; k < kRingPoints - 1; ++k) {
                const double a = 2 * std::numbers::pi * k / (kRingPoints - 1);
                const double rr = r * (1 + jitter(random));
                m.polygonPoints.push_back({float(c.x + rr * std::cos(a)), float(c.y + rr * std::sin(a))});
            }
            // Closes the ring: 20 corners have just been added, so size - 20 is the first of them.
            // For the first ring, point 0 is copied to index 20.
            m.polygonPoints.push_back(m.polygonPoints[m.polygonPoints.size() - (kRingPoints - 1)]);
        }
        for (int i = 0; i < 1000; ++i) {
            FloatPoint p {x(random), y(random)};
            for (int k = 0; k < kLinePoints; ++k) {
                p = {p.x + step(random), p.y + step(random)};
                m.linePoints.push_back(p);
            }
        }
        for (int i = 0; i < 10000; ++i)
            m.symbols.push_back({x(random), y(random)});
        for (int i = 0; i < 2000; ++i)
            m.labels.push_back({{x(random), y(random)}, angle(random)});
        return m;
    }();
    return map;
}

// The visible world at a zoom factor about the map's centre.
FloatRect VisibleWorld(double zoom)
{
    // At zoom 4 the view is 48000 x 27000 units, from (72000, 40500) to (120000, 67500).
    const float w = float(kWorldWidth / zoom), h = float(kWorldHeight / zoom);
    const float cx = kWorldWidth / 2, cy = kWorldHeight / 2;
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

// The square spans 0.2 to 0.8 of the symbol's unit box, so its side is 0.6 of the drawn size. The
// plain drawing repeats this with a half side of 0.3 and has to follow any change here.
CSymbolDefinition& TheSymbol()
{
    static CSymbolDefinition* symbol = [] {
        static CSymbolDefinition s("square", nullptr);
        auto square = std::make_unique<CRectanglePrimitive>(0.2f, 0.2f, 0.8f, 0.8f);
        square->SetFillAttributes(new CFillAttributes(kInteriorSolid, 60, 1, 0, 0, 0));
        square->SetEdgeAttributes(new CEdgeAttributes(0, 50, 0, kWidthPixels, 1));
        s.AddChild(std::move(square));
        return &s;
    }();
    return *symbol;
}

double DrawOurs(CWindowSurface& surface, double zoom)
{
    // The map is fetched before the clock starts, so generating it on the first call is not
    // counted.
    const Map& map = TheMap();
    const auto start = std::chrono::steady_clock::now();
    surface.SetWorldRect(VisibleWorld(zoom), true);
    surface.SetDeviceRectInt({0, 0, kWidth, kHeight});
    surface.ClearRect(nullptr);
    surface.SetFillAttributes(CFillAttributes(kInteriorSolid, 70, 1, 0, 0, 0));
    surface.SetEdgeAttributes(CEdgeAttributes(0, 50, 0, kWidthPixels, 1));
    for (size_t i = 0; i < map.polygonPoints.size(); i += kRingPoints)
        surface.DrawPolygon(std::span(map.polygonPoints).subspan(i, kRingPoints), true);
    surface.SetLineAttributes(CLineAttributes(0, 80, 0, kWidthPixels));
    for (size_t i = 0; i < map.linePoints.size(); i += kLinePoints)
        surface.DrawPolyline(std::span(map.linePoints).subspan(i, kLinePoints), true);
    // This comes to 4000 / sqrt(zoom) world units, so symbols grow on the screen with the root of
    // the zoom: 4000 units or 40 pixels at zoom 1, 2000 units or 80 pixels at zoom 4.
    const float symbolSize = float(400 * std::sqrt(zoom) / zoom * 10);
    for (const FloatPoint& p : map.symbols)
        surface.DrawSymbol(TheSymbol(), p, symbolSize, symbolSize, nullptr, true);
    // The text height, 2800 / zoom world units, stays at 28 pixels at any zoom: 2800 units of 0.01
    // pixel at zoom 1, 700 units of 0.04 pixel at zoom 4.
    CTextAttributes text(
        "Arial", 400, 0, float(1400 / zoom * 2), 1.0f, 0, 50, 0, 0, kAlignCentre, kAlignBaseline);
    for (const Label& label : map.labels) {
        // Only the angle differs between labels, but the attributes have to be set on the surface
        // again for the new angle to reach it.
        text.SetAngle(label.angle);
        surface.SetTextAttributes(text);
        surface.DrawText("Label of a place", label.at, true);
    }
    // Ends the drawing before the clock is read, so that whatever this call still does is part of
    // the measured time.
    surface.EndIfCurrent();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Draws the same shapes in the same order as DrawOurs, without clipping or culling of its own
// beyond the tiny symbols. Changes to sizes, colours or order in one function belong in the other
// too, or the ratio compares different work.
double DrawPlain(QImage& image, double zoom)
{
    const Map& map = TheMap();
    const auto start = std::chrono::steady_clock::now();
    const FloatRect world = VisibleWorld(zoom);
    const double sx = kWidth / (world.x1 - world.x0), sy = kHeight / (world.y1 - world.y0);
    // World y grows upwards and image y downwards, hence the negative scale. At zoom 4 both scales
    // are 0.04 and the y offset is 1080 + 40500 * 0.04 = 2700, so world y 40500 maps to 1080, the
    // bottom edge, and 67500 to 0, the top.
    const QTransform toDevice(sx, 0, 0, -sy, -world.x0 * sx, kHeight + world.y0 * sy);
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(QColor(0, 102, 153));
    // One buffer is overwritten for every ring, so allocation does not burden the plain side.
    QPolygonF ring(kRingPoints);
    for (size_t i = 0; i < map.polygonPoints.size(); i += kRingPoints) {
        for (int k = 0; k < kRingPoints; ++k)
            ring[k] = toDevice.map(
                QPointF(map.polygonPoints[i + size_t(k)].x, map.polygonPoints[i + size_t(k)].y));
        p.drawPolygon(ring, Qt::OddEvenFill);
    }
    p.setPen(QPen(QColor(0, 153, 204), 0));
    QPolygonF line(kLinePoints);
    for (size_t i = 0; i < map.linePoints.size(); i += kLinePoints) {
        for (int k = 0; k < kLinePoints; ++k)
            line[k] = toDevice.map(QPointF(map.linePoints[i + size_t(k)].x, map.linePoints[i + size_t(k)].y));
        p.drawPolyline(line);
    }
    const double symbolSize = 400 * std::sqrt(zoom) / zoom * 10;
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(QColor(0, 51, 51));
    for (const FloatPoint& s : map.symbols) {
        const QPointF c = toDevice.map(QPointF(s.x, s.y));
        // Half of the 0.6 side, in pixels: 4000 * 0.01 * 0.3 = 12 at zoom 1. Squares less than a
        // pixel across are left out.
        const double half = symbolSize * sx * 0.3;
        if (half >= 0.5)
            p.drawRect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half));
    }
    QFont font("Liberation Sans");
    // 2800 * 0.01 gives 28 pixels at zoom 1. The lower bound of 1 is there because setPixelSize
    // needs a size above zero.
    font.setPixelSize(std::max(1, int(std::lround(1400 / zoom * 2 * sx))));
    p.setFont(font);
    for (const Label& label : map.labels) {
        p.save();
        p.translate(toDevice.map(QPointF(label.at.x, label.at.y)));
        p.rotate(-label.angle);
        p.drawText(0, 0, "Label of a place");
        p.restore();
    }
    // The painter is ended explicitly so that its closing work falls before the clock is read,
    // matching EndIfCurrent on the other side.
    p.end();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_MapRedraw(benchmark::State& state)
{
    // Zoom 1 shows the whole map, 1000 a patch of 192 x 108 world units where nearly everything
    // lies outside the view.
    const double zoom = double(state.range(0));
    CWindowSurface surface(true);
    surface.SetSize(kWidth, kHeight, kDefaultBackgroundColor);
    QImage plain(kWidth, kHeight, QImage::Format_RGB32);
    double ours = 0, peer = 0;
    for (auto _ : state) {
        // The benchmark's own time covers both drawings together; the separate shares come only
        // from these sums, averaged over the iterations below.
        ours += DrawOurs(surface, zoom);
        peer += DrawPlain(plain, zoom);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["qpainter_ms"] = peer / n;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_MapRedraw)->Arg(1)->Arg(4)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Moving a rubber-band-sized shape twice in exclusive-or mode costs the same on any map.
void BM_XorOutline(benchmark::State& state)
{
    CWindowSurface surface(true);
    surface.SetSize(kWidth, kHeight, kDefaultBackgroundColor);
    surface.SetRasterOperation(kRasterXorPen);
    const DevicePoint ring[5] = {{100, 100}, {900, 100}, {900, 700}, {100, 700}, {100, 100}};
    for (auto _ : state) {
        // Drawing the same outline twice in exclusive-or mode restores the pixels, so each
        // iteration begins on the same picture.
        surface.DrawDevicePolyline(ring);
        surface.DrawDevicePolyline(ring);
    }
    surface.EndIfCurrent();
}
BENCHMARK(BM_XorOutline)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Without the graphics library the surfaces cannot be measured, so a failed start ends the
    // program with status 1 before any benchmark runs.
    if (!StartGraphicsLibrary())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopGraphicsLibrary();
    return 0;
}
