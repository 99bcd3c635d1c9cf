// The drawing context beside plain QPainter calls drawing the same geometry on a 1920 x 1080
// RGB32 image: filled polygons, long polylines, hatched fills and rotated labels.
#include "platform/draw/painter_context.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct Scene {
    std::vector<std::vector<QPoint>> polygons; // 2000 x 20 points
    std::vector<std::vector<QPoint>> lines; // 100 x 1000 points
    std::vector<QPoint> labels; // 500 anchors
};

// The scene is built once, on the first call, from a fixed seed, so the context and QPainter
// benchmarks draw identical geometry in every run. Each benchmark fetches it before its timed
// loop, which keeps the building out of the measurement.
const Scene& TheScene()
{
    static const Scene scene = [] {
        Scene s;
        std::mt19937 random(7);
        std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), step(-12, 12);
        for (int i = 0; i < 2000; ++i) {
            const QPoint c(x(random), y(random));
            std::vector<QPoint> ring;
            for (int k = 0; k < 20; ++k) {
                // Twenty corners at 18 degree steps around a circle of radius 30; corner 5 lies at
                // 90 degrees, straight below the centre on the image. The jitter, step / 4 in
                // whole numbers, moves a corner by -3 to 3 pixels and sideways only.
                const double a = k * 2 * 3.14159265 / 20;
                ring.push_back(c + QPoint(int(30 * std::cos(a)) + step(random) / 4, int(30 * std::sin(a))));
            }
            s.polygons.push_back(ring);
        }
        for (int i = 0; i < 100; ++i) {
            QPoint p(x(random), y(random));
            std::vector<QPoint> line;
            for (int k = 0; k < 1000; ++k) {
                // A random walk of at most 12 pixels per axis and step. Nothing holds it inside
                // the image, so a line may run off the edge and be clipped.
                p += QPoint(step(random), step(random));
                line.push_back(p);
            }
            s.lines.push_back(line);
        }
        for (int i = 0; i < 500; ++i)
            s.labels.emplace_back(x(random), y(random));
        return s;
    }();
    return scene;
}

// One image serves all the benchmarks here and is not cleared between iterations, so each drawing
// lands on what the earlier ones left.
QImage& Target()
{
    static QImage image(kWidth, kHeight, QImage::Format_RGB32);
    return image;
}

void BM_PolygonsContext(benchmark::State& state)
{
    const Scene& s = TheScene();
    for (auto _ : state) {
        // The context is made inside the loop, so its setup and teardown are timed, just as the
        // peer's QPainter is made anew in each iteration.
        CPainterContext dc(Target());
        dc.SelectPen({PenStyle::Solid, 0, 0});
        // Argument 1 picks the cross hatch, 0 the solid fill. The colour has red in its low byte:
        // 0x4080C0 is the peer's QColor(0xC0, 0x80, 0x40).
        dc.SelectBrush(
            {state.range(0) ? BrushStyle::Hatched : BrushStyle::Solid, 0x4080C0, HatchStyle::Cross});
        for (const auto& ring : s.polygons)
            dc.Polygon(ring);
    }
}
BENCHMARK(BM_PolygonsContext)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PolygonsQPainter(benchmark::State& state)
{
    const Scene& s = TheScene();
    for (auto _ : state) {
        QPainter p(&Target());
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(state.range(0) ? QBrush(QColor(0xC0, 0x80, 0x40), Qt::CrossPattern)
                                  : QBrush(QColor(0xC0, 0x80, 0x40)));
        for (const auto& ring : s.polygons)
            p.drawPolygon(ring.data(), int(ring.size()), Qt::OddEvenFill);
    }
}
BENCHMARK(BM_PolygonsQPainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PolylinesContext(benchmark::State& state)
{
    const Scene& s = TheScene();
    for (auto _ : state) {
        CPainterContext dc(Target());
        // Argument 1 picks dashes. 0x203040 is the peer's QColor(0x40, 0x30, 0x20), again with red
        // in the low byte.
        dc.SelectPen({state.range(0) ? PenStyle::Dash : PenStyle::Solid, 0, 0x203040});
        for (const auto& line : s.lines)
            dc.Polyline(line);
    }
}
BENCHMARK(BM_PolylinesContext)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PolylinesQPainter(benchmark::State& state)
{
    const Scene& s = TheScene();
    for (auto _ : state) {
        QPainter p(&Target());
        QPen pen(QColor(0x40, 0x30, 0x20), 0);
        // Qt's default square cap would lengthen every dash at both ends and narrow the gaps, so
        // the pattern of 18 drawn and 6 skipped needs flat caps.
        pen.setCapStyle(Qt::FlatCap);
        if (state.range(0))
            pen.setDashPattern({18, 6});
        p.setPen(pen);
        for (const auto& line : s.lines)
            p.drawPolyline(line.data(), int(line.size()));
    }
}
BENCHMARK(BM_PolylinesQPainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LabelsContext(benchmark::State& state)
{
    const Scene& s = TheScene();
    for (auto _ : state) {
        CPainterContext dc(Target());
        dc.SetBackgroundMode(BackgroundMode::Transparent);
        LogicalFont font;
        font.faceName = "Arial";
        font.height = -14;
        // Escapement counts tenths of a degree, so argument 30 becomes 300.
        font.escapement = static_cast<int>(state.range(0)) * 10;
        dc.SelectFont(font);
        for (const QPoint& anchor : s.labels)
            dc.TextOut(anchor, "Label of a place");
    }
}
BENCHMARK(BM_LabelsContext)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_LabelsQPainter(benchmark::State& state)
{
    const Scene& s = TheScene();
    QFont font("Liberation Sans");
    font.setPixelSize(14);
    for (auto _ : state) {
        QPainter p(&Target());
        p.setFont(font);
        for (const QPoint& anchor : s.labels) {
            // Translate and rotate add to the current transform; without save and restore each
            // label would be placed relative to the one before.
            p.save();
            p.translate(anchor);
            // The sign is turned because QPainter's positive angles run clockwise on the screen,
            // while the context's escapement runs counter-clockwise.
            p.rotate(-double(state.range(0)));
            p.drawText(0, 0, "Label of a place");
            p.restore();
        }
    }
}
BENCHMARK(BM_LabelsQPainter)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform must be chosen before the application object exists, because its constructor
    // loads the platform plugin. A value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
