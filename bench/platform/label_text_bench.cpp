// 500 labels drawn by the drawing context (CPainterContext::TextOut on a 1920 x 1080 RGB32
// picture) beside QPainter::drawText drawing the same texts at the same places and angles on
// another picture of the same size, in turn in every iteration (either one first every other
// time). Warm: the same labels every iteration, as a view drawn again. Cold: every iteration in a
// size (upright) or at an angle (turned) that neither has drawn in the 39 iterations before, and
// each label a text of its own, as the first drawing of a map. ours_ms and qpainter_ms are wall
// times, the _cpu_ms ones the time this thread ran (what a loaded machine does not distort);
// ratio and cpu_ratio are ours over the peer's.
#include "platform/draw/painter_context.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kLabels = 500;

struct Label {
    QPoint anchor;
    std::string text;
};

std::vector<Label> Labels(bool ownTexts)
{
    std::vector<Label> labels;
    unsigned seed = 7;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    const char* const names[] = {
        "Label of a place", "Hauptstra\u00DFe", "Port-aux-Fran\u00E7ais", "Kyiv", "Sint-Truiden", "Zaragoza"};
    for (int i = 0; i < kLabels; ++i) {
        const QPoint anchor(int(next() % kWidth), int(next() % kHeight));
        std::string text = ownTexts ? names[i % 6] : names[0];
        if (ownTexts)
            text.append(" ").append(std::to_string(next()));
        labels.push_back({anchor, text});
    }
    return labels;
}

double ThreadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Times {
    double wall = 0;
    double cpu = 0;
};

template <typename Draw> void Time(Times& times, Draw&& draw)
{
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs();
    draw();
    times.cpu += ThreadCpuMs() - cpu;
    times.wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
}

void DrawOurs(QImage& image, const std::vector<Label>& labels, int pixels, double degrees)
{
    CPainterContext dc(image);
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    LogicalFont font;
    font.faceName = "Arial";
    font.height = -pixels;
    font.escapement = int(std::lround(degrees * 10));
    dc.SelectFont(font);
    for (const Label& label : labels)
        dc.TextOut(label.anchor, label.text);
}

void DrawPeer(QImage& image, const std::vector<Label>& labels, int pixels, double degrees)
{
    QPainter p(&image);
    QFont font("Liberation Sans");
    font.setPixelSize(pixels);
    p.setFont(font);
    for (const Label& label : labels) {
        p.save();
        p.translate(label.anchor);
        p.rotate(-degrees);
        p.drawText(0, 0, QString::fromStdString(label.text));
        p.restore();
    }
}

void BM_LabelText(benchmark::State& state)
{
    const double angle = double(state.range(0));
    const bool cold = state.range(1) != 0;
    const std::vector<Label> labels = Labels(cold);
    QImage ours(kWidth, kHeight, QImage::Format_RGB32), peer(kWidth, kHeight, QImage::Format_RGB32);
    Times oursTimes, peerTimes;
    // Counted on over repetitions, so that a cold size or angle stays cold in every one.
    static int turns = 0;
    for (auto _ : state) {
        const int turn = turns++;
        const int pixels = cold && angle == 0 ? 10 + turn % 40 : 14;
        const double degrees = cold && angle != 0 ? angle + 0.1 * (turn % 40) : angle;
        ours.fill(Qt::white);
        peer.fill(Qt::white);
        const auto drawOurs = [&] { DrawOurs(ours, labels, pixels, degrees); };
        const auto drawPeer = [&] { DrawPeer(peer, labels, pixels, degrees); };
        if (turn % 2 == 0) {
            Time(oursTimes, drawOurs);
            Time(peerTimes, drawPeer);
        } else {
            Time(peerTimes, drawPeer);
            Time(oursTimes, drawOurs);
        }
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursTimes.wall / n;
    state.counters["qpainter_ms"] = peerTimes.wall / n;
    state.counters["ratio"] = oursTimes.wall / peerTimes.wall;
    state.counters["ours_cpu_ms"] = oursTimes.cpu / n;
    state.counters["qpainter_cpu_ms"] = peerTimes.cpu / n;
    state.counters["cpu_ratio"] = oursTimes.cpu / peerTimes.cpu;
}
BENCHMARK(BM_LabelText)
    ->ArgNames({"degrees", "cold"})
    ->Args({0, 0})
    ->Args({30, 0})
    ->Args({0, 1})
    ->Args({30, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
