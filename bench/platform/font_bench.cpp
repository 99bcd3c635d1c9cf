// String widths and glyph outlines through the font registry, beside Qt measuring and
// outlining the same text in the same font file (QRawFont).
#include "graphics/font_registry.h"
#include "platform/fonts/font_locator.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string kLabel = "Hauptstra\u00DFe 12, Z\u00FCrich \u2013 Gro\u00DFm\u00FCnster (N 47\u00B022')";
const std::string kGlyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789&@%";

struct Registry {
    Registry() { InitFontRegistry(); }
    ~Registry() { ShutdownFontRegistry(); }
};

size_t CharacterCount(const std::string& s)
{
    return static_cast<size_t>(QString::fromStdString(s).toUcs4().size());
}

QRawFont RawFontOf(const std::string& face)
{
    const auto file = FindFontFile(face, 400, false);
    return QRawFont(QString::fromStdString(file->path), 2048);
}

void BM_StringAdvance(benchmark::State& state)
{
    Registry registry;
    CCachedFont* font = FindOrCreateFont("Arial", 400, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(font->GetStringAdvance(kLabel, 12.0f));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(CharacterCount(kLabel)));
}
BENCHMARK(BM_StringAdvance);

// Two faces taking turns: every character misses the cache and is read from its font again.
void BM_StringAdvanceTwoFacesTakingTurns(benchmark::State& state)
{
    Registry registry;
    CCachedFont* fonts[]
        = {FindOrCreateFont("Arial", 400, false), FindOrCreateFont("Times New Roman", 400, false)};
    int turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(fonts[turn++ & 1]->GetStringAdvance(kLabel, 12.0f));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(CharacterCount(kLabel)));
}
BENCHMARK(BM_StringAdvanceTwoFacesTakingTurns);

// Peer: Qt's advances for the same text in the same file (glyph lookup and advances).
void BM_QtStringAdvance(benchmark::State& state)
{
    const QRawFont raw = RawFontOf("Arial");
    const QString text = QString::fromStdString(kLabel);
    for (auto _ : state) {
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        double width = 0;
        for (const QPointF& a : raw.advancesForGlyphIndexes(glyphs))
            width += a.x();
        benchmark::DoNotOptimize(width);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(CharacterCount(kLabel)));
}
BENCHMARK(BM_QtStringAdvance);

// Outlines from the glyph cache, scaled: what drawing the same label again costs.
void BM_GlyphOutlineCached(benchmark::State& state)
{
    Registry registry;
    CCachedFont* font = FindOrCreateFont("Arial", 400, false);
    std::vector<std::pair<float, float>> points;
    std::vector<int> counts;
    int64_t total = 0;
    for (auto _ : state) {
        for (char c : kGlyphs) {
            font->GetGlyphOutline(static_cast<unsigned char>(c), 12.0f, 12.0f, points, counts);
            total += int64_t(points.size());
        }
    }
    state.SetItemsProcessed(total);
    state.counters["glyphs/s"] = benchmark::Counter(
        double(state.iterations()) * double(kGlyphs.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GlyphOutlineCached);

// Outlines read from the font, parsed and flattened each time (the caches emptied).
void BM_GlyphOutlineFromFont(benchmark::State& state)
{
    Registry registry;
    CCachedFont* font = FindOrCreateFont("Arial", 400, false);
    int64_t total = 0;
    for (auto _ : state) {
        ClearGlyphCaches();
        for (char c : kGlyphs)
            total += font->GetGlyphPointCount(static_cast<unsigned char>(c));
    }
    state.SetItemsProcessed(total);
    state.counters["glyphs/s"] = benchmark::Counter(
        double(state.iterations()) * double(kGlyphs.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GlyphOutlineFromFont);

// Peer: Qt's outline of the same glyphs flattened to polygons.
void BM_QtGlyphOutlineFlattened(benchmark::State& state)
{
    const QRawFont raw = RawFontOf("Arial");
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromStdString(kGlyphs));
    int64_t total = 0;
    for (auto _ : state) {
        for (quint32 g : glyphs) {
            for (const QPolygonF& p : raw.pathForGlyph(g).toSubpathPolygons())
                total += p.size();
        }
    }
    state.SetItemsProcessed(total);
    state.counters["glyphs/s"]
        = benchmark::Counter(double(state.iterations()) * double(glyphs.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QtGlyphOutlineFlattened);

} // namespace

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
