// Labels placed per second by the label pass's placer over the spatial index: cities with a
// reserved symbol and eight candidate positions each, a tenth of them turned like line labels,
// beside two peers doing the same greedy placement with the same exact overlap test: a plain
// list of every placed shape, and Boost.Geometry's R*-tree of boxes.
#include "graphics/graphic_object.h"
#include "mapmodel/label_placer.h"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Quad = CLabelPlacer::Quad;

// The candidates are tried in array order by all three placers, so their order is the order of
// preference. Within a city they share one width and height and differ only in position.
struct City {
    FloatRect symbol;
    std::array<Quad, 8> candidates;
};

// The corners run round the perimeter, starting at (x0, y0), so neighbours in the array share an
// edge. Turned works corner by corner and keeps that order.
Quad Box(float x0, float y0, float x1, float y1)
{
    return {FloatPoint {x0, y0}, FloatPoint {x1, y0}, FloatPoint {x1, y1}, FloatPoint {x0, y1}};
}

// Rotates about (cx, cy), not about the quad's own middle. With the city as the centre, its eight
// candidates swing round the symbol as one rigid group.
Quad Turned(const Quad& q, float cx, float cy, float radians)
{
    Quad out;
    float c = std::cos(radians), s = std::sin(radians);
    for (std::size_t i = 0; i < 4; ++i) {
        float dx = q[i].x - cx, dy = q[i].y - cy;
        // A quarter turn about (0, 0) has c = 0 and s = 1, so the corner (6, -6) goes to (6, 6).
        out[i] = {cx + dx * c - dy * s, cy + dx * s + dy * c};
    }
    return out;
}

// Cities on a 10000 x 5000 map whose density grows with their count, as on a zoomed-out map.
std::vector<City> Cities(std::size_t count)
{
    // The fixed seed gives every placer the same cities for the same count, so their "placed"
    // counters can be compared directly.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> x(0, 10000), y(0, 5000), width(30, 120), angle(-0.8f, 0.8f);
    std::vector<City> cities(count);
    for (std::size_t i = 0; i < count; ++i) {
        float px = x(random), py = y(random), w = width(random), h = 12, c = 4, g = 2;
        City& city = cities[i];
        city.symbol = {px - c, py - c, px + c, py + c};
        // Offsets of the label's (x0, y0) corner from the city: first beside the symbol with the
        // gap g, then the four corners touching it, then centred over either side. For w = 60 the
        // first candidate spans x from 6 to 66 and y from -6 to 6, and the second spans x from -66
        // to -6.
        const float offsets[8][2] = {{c + g, -h / 2}, {-c - g - w, -h / 2}, {c, c}, {-c - w, c}, {c, -c - h},
            {-c - w, -c - h}, {-w / 2, c}, {-w / 2, -c - h}};
        bool turned = i % 10 == 0;
        // The angle is drawn for every city though only each tenth uses it. Changing the share of
        // turned labels therefore leaves all positions and widths as they were.
        float a = angle(random);
        for (std::size_t k = 0; k < 8; ++k) {
            Quad q
                = Box(px + offsets[k][0], py + offsets[k][1], px + offsets[k][0] + w, py + offsets[k][1] + h);
            city.candidates[k] = turned ? Turned(q, px, py, a) : q;
        }
    }
    return cities;
}

// The rate multiplies the labels of one iteration by the number of iterations, so every iteration
// must start from the same empty state and place the same number. Items are the cities tried,
// whether or not they got a label.
void Count(benchmark::State& state, std::size_t cities, long placed)
{
    state.SetItemsProcessed(
        static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(cities));
    state.counters["placed"] = static_cast<double>(placed);
    state.counters["labels/s"] = benchmark::Counter(
        static_cast<double>(placed) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SpatialIndexPlacer(benchmark::State& state)
{
    auto cities = Cities(static_cast<std::size_t>(state.range(0)));
    // One owner per city, shared by its symbol and its label. The vector is never resized, so the
    // addresses handed out below stay valid.
    std::vector<CGraphicObject> owners(cities.size());
    CSpatialIndex index;
    long placed = 0;
    for (auto _ : state) {
        // The index outlives the iteration, so it has to be emptied here; otherwise the labels of
        // the previous round would still take up the map.
        index.Clear();
        CLabelPlacer placer(index);
        // All symbols are reserved before the first label is placed, so an early label cannot take
        // the room of a later city's symbol.
        for (std::size_t i = 0; i < cities.size(); ++i)
            placer.ReserveSpace(cities[i].symbol, &owners[i]);
        for (std::size_t i = 0; i < cities.size(); ++i)
            placer.PlaceFirstFree(cities[i].candidates, &owners[i]);
        placed = placer.GetPlacedCount();
    }
    Count(state, cities.size(), placed);
}
BENCHMARK(BM_SpatialIndexPlacer)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

CSpatialIndexEntry EntryOf(const Quad& q, const CGraphicObject* owner)
{
    CSpatialIndexEntry e;
    LabelQuadFromPoints(e, q, owner);
    return e;
}

CSpatialIndexEntry EntryOf(const FloatRect& r, const CGraphicObject* owner)
{
    CSpatialIndexEntry e;
    LabelQuadFromRect(e, r, owner);
    return e;
}

// The greedy placement without any index: a candidate is free only after it has been compared with
// every shape taken so far. A city whose eight candidates all overlap something stays without a
// label.
void BM_PlainListPlacer(benchmark::State& state)
{
    auto cities = Cities(static_cast<std::size_t>(state.range(0)));
    std::vector<CGraphicObject> owners(cities.size());
    long placed = 0;
    for (auto _ : state) {
        std::vector<CSpatialIndexEntry> taken;
        for (std::size_t i = 0; i < cities.size(); ++i)
            taken.push_back(EntryOf(cities[i].symbol, &owners[i]));
        placed = 0;
        for (std::size_t i = 0; i < cities.size(); ++i) {
            for (const Quad& q : cities[i].candidates) {
                CSpatialIndexEntry e = EntryOf(q, &owners[i]);
                bool free = true;
                for (const auto& t : taken)
                    if (LabelQuadsOverlap(t, e)) {
                        free = false;
                        break;
                    }
                if (free) {
                    taken.push_back(e);
                    ++placed;
                    // One label per city: the remaining candidates are not tried.
                    break;
                }
            }
        }
    }
    Count(state, cities.size(), placed);
}
// The list is not run with 200000 cities: each placed label costs at least one test per city
// symbol, so the work grows roughly with the square of the count.
BENCHMARK(BM_PlainListPlacer)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BoostPoint = bg::model::point<float, 2, bg::cs::cartesian>;
using BoostBox = bg::model::box<BoostPoint>;
using BoostValue = std::pair<BoostBox, std::size_t>;

BoostBox BoxOf(const FloatRect& r)
{
    return {BoostPoint(r.x0, r.y0), BoostPoint(r.x1, r.y1)};
}

void BM_BoostRtreePlacer(benchmark::State& state)
{
    auto cities = Cities(static_cast<std::size_t>(state.range(0)));
    std::vector<CGraphicObject> owners(cities.size());
    long placed = 0;
    for (auto _ : state) {
        bgi::rtree<BoostValue, bgi::rstar<16>> tree;
        std::vector<CSpatialIndexEntry> taken;
        // The tree stores a box and the position of the full entry in taken. The insert must come
        // before the push_back, because taken.size() is the new entry's index only until then.
        auto take = [&](const CSpatialIndexEntry& e) {
            tree.insert({BoxOf(e.box), taken.size()});
            taken.push_back(e);
        };
        for (std::size_t i = 0; i < cities.size(); ++i)
            take(EntryOf(cities[i].symbol, &owners[i]));
        placed = 0;
        for (std::size_t i = 0; i < cities.size(); ++i) {
            for (const Quad& q : cities[i].candidates) {
                CSpatialIndexEntry e = EntryOf(q, &owners[i]);
                bool free = true;
                // The tree only narrows the search; each box it finds still goes through the exact
                // test, since the boxes of turned labels can meet where the labels do not. The
                // query runs lazily, so leaving at the first overlap saves the rest of it. New
                // entries are inserted only after this loop, never while the iterator is in use.
                for (auto it = tree.qbegin(bgi::intersects(BoxOf(e.box))); it != tree.qend(); ++it)
                    if (LabelQuadsOverlap(taken[it->second], e)) {
                        free = false;
                        break;
                    }
                if (free) {
                    take(e);
                    ++placed;
                    break;
                }
            }
        }
    }
    Count(state, cities.size(), placed);
}
BENCHMARK(BM_BoostRtreePlacer)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
