/*
 * Runs the label pass over fake layers and checks what it did and in which order. The layers of a
 * test append to one shared log, an obstacle for each symbol they reserve and then each candidate
 * they tried as placed or refused, and the tests read that log, the call counters and the entries
 * left in the index. A pass is cancelled either through the fake application's main frame or by
 * the answer of the bounds report. The last test hands its log to a separate geometry library,
 * which works out each refusal again.
 */
#include "graphics/graphic_object.h"
#include "mapmodel/label_placement.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/mapmodel/spatial_index_test_shapes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <random>

namespace {

using spatialtest::Quad;
using spatialtest::Rect;

// What the pass did, in order: obstacles reserved, candidates placed and candidates refused.
struct Event {
    char kind; // 'O' obstacle, 'P' placed, 'R' refused
    int layer;
    int feature;
    Quad quad;
};

// The address of owner is what the placer receives as the feature's identity, so a label and the
// symbol of the same feature count as belonging together. Without a symbol the feature reserves
// nothing.
struct FakeFeature {
    CGraphicObject owner;
    std::optional<FloatRect> symbol;
    std::vector<Quad> candidates;
};

// A layer of features with candidate labels; line layers place every free candidate, the
// others the first free one.
class FakeLayer : public ILabelPassLayer {
public:
    FakeLayer(int id, std::vector<Event>& log, bool everyFree = false)
        : id_(id)
        , log_(log)
        , everyFree_(everyFree)
    {
    }

    FakeFeature& Add(std::vector<Quad> candidates, std::optional<FloatRect> symbol = std::nullopt)
    {
        // Each feature has its own allocation, so the address of its owner and the returned
        // reference stay valid while later calls make the vector grow.
        features.push_back(std::make_unique<FakeFeature>());
        features.back()->candidates = std::move(candidates);
        features.back()->symbol = symbol;
        return *features.back();
    }

    bool IsVisible() const override { return visible; }
    void ReserveLabelSpace(CLabelPlacer& placer) override
    {
        ++reserveCalls;
        for (std::size_t f = 0; f < features.size(); ++f)
            if (features[f]->symbol) {
                placer.ReserveSpace(*features[f]->symbol, &features[f]->owner);
                const FloatRect& r = *features[f]->symbol;
                log_.push_back({'O', id_, int(f), Rect(r.x0, r.y0, r.x1, r.y1)});
            }
        // Runs once the whole layer has reserved, which lets a test ask for a cancel exactly
        // between two layers.
        if (afterReserve)
            afterReserve();
    }
    void PlaceLabels(CLabelPlacer& placer) override
    {
        ++placeCalls;
        // The cancel is checked before each feature, so none is started once the placer has been
        // stopped.
        for (std::size_t f = 0; f < features.size() && !placer.IsCancelled(); ++f) {
            const auto& candidates = features[f]->candidates;
            std::vector<bool> placed(candidates.size());
            // The placer calls this with the index of each candidate it places; those left
            // unmarked are logged as refused if they were tried.
            auto mark = [&](int i) { placed[static_cast<std::size_t>(i)] = true; };
            std::size_t tried = candidates.size();
            if (everyFree_) {
                placer.PlaceEveryFree(candidates, &features[f]->owner, mark);
            } else {
                int at = placer.PlaceFirstFree(candidates, &features[f]->owner, mark);
                // A negative answer means that none was free, so all were tried. With three
                // candidates and the answer 1, two were tried: number 0 is logged as refused,
                // number 1 as placed, and number 2 is left out.
                tried = at < 0 ? candidates.size() : static_cast<std::size_t>(at) + 1;
            }
            // Leaving before the log is written keeps the feature that met the cancel out of it;
            // otherwise its unmarked candidates would look like refusals.
            if (placer.IsCancelled())
                break;
            for (std::size_t i = 0; i < tried; ++i)
                log_.push_back({placed[i] ? 'P' : 'R', id_, int(f), candidates[i]});
        }
        if (afterPlace)
            afterPlace();
    }

    std::vector<std::unique_ptr<FakeFeature>> features;
    bool visible = true;
    int reserveCalls = 0;
    int placeCalls = 0;
    std::function<void()> afterReserve;
    std::function<void()> afterPlace;

private:
    int id_;
    // Shared by the layers of a test so that their events form one sequence; the log has to
    // outlive the layers.
    std::vector<Event>& log_;
    bool everyFree_;
};

class LabelPass : public ::testing::Test {
protected:
    LabelPass()
        : services_(MapModelServices {&app_})
    {
    }

    std::vector<Event> Placed() const
    {
        std::vector<Event> placed;
        for (const Event& e : log)
            if (e.kind == 'P')
                placed.push_back(e);
        return placed;
    }
    bool Run(std::vector<ILabelPassLayer*> layers, CLabelPlacer::BoundsReport report = {})
    {
        // The layers are listed from bottom to top, so the last one places first. The index is the
        // fixture's own and can still be examined after the pass.
        return RunLabelPass(layers, index, std::move(report));
    }

    // Declared before services_, which takes its address while the fixture is being built.
    fakes::FakeMapApp app_;
    ScopedMapModelServices services_;
    CSpatialIndex index;
    std::vector<Event> log;
};

TEST_F(LabelPass, TheTopLayersLabelsWin)
{
    FakeLayer bottom(0, log), top(1, log);
    bottom.Add({Rect(0, 0, 20, 5)});
    // The two labels share the area from x 10 to 20 and y 2 to 5, so just one of them fits. The
    // refusal of the bottom label is the last event because its layer places last.
    top.Add({Rect(10, 2, 30, 7)});
    EXPECT_TRUE(Run({&bottom, &top}));
    auto placed = Placed();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].layer, 1);
    EXPECT_EQ(log.back().kind, 'R');
    EXPECT_EQ(log.back().layer, 0);
}

TEST_F(LabelPass, EveryLayerReservesBeforeAnyLayerPlaces)
{
    FakeLayer bottom(0, log), top(1, log);
    // The bottom layer's symbol keeps the top layer's label away, but not its own feature's.
    FakeFeature& city = bottom.Add({Rect(2, 2, 8, 4)}, FloatRect {0, 0, 10, 10});
    top.Add({Rect(5, 5, 25, 9), Rect(12, 5, 30, 9)});
    EXPECT_TRUE(Run({&bottom, &top}));
    // The obstacle belongs to the bottom layer and still comes first, since the reserving round
    // ends before the top layer places anything.
    ASSERT_EQ(log[0].kind, 'O');
    auto placed = Placed();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].layer, 1);
    EXPECT_EQ(placed[0].quad, Rect(12, 5, 30, 9)); // the second candidate: the first lay on the symbol
    EXPECT_EQ(placed[1].layer, 0);
    (void)city;
}

TEST_F(LabelPass, AFeatureGetsItsFirstFreeCandidateOnly)
{
    FakeLayer layer(0, log);
    layer.Add({Rect(0, 0, 10, 3)});
    // The first candidate meets the other feature's label between x 5 and 10, and the second, at y
    // 10, is free. The log therefore reads placed, refused, placed.
    layer.Add({Rect(5, 0, 15, 3), Rect(5, 10, 15, 13), Rect(5, 20, 15, 23)});
    EXPECT_TRUE(Run({&layer}));
    ASSERT_EQ(log.size(), 3u); // the third candidate was never tried
    EXPECT_EQ(log[1].kind, 'R');
    EXPECT_EQ(log[2].kind, 'P');
    EXPECT_EQ(log[2].quad, Rect(5, 10, 15, 13));
}

TEST_F(LabelPass, LinePiecesEachGetTheirFreeLabels)
{
    FakeLayer areas(0, log), lines(1, log, true);
    areas.Add({}, FloatRect {40, 0, 60, 10});
    // The middle candidate lies inside the area's symbol, which spans x 40 to 60. A layer that
    // stops at its first free candidate would place the one at 0 and miss the one at 80.
    lines.Add({Rect(0, 0, 20, 3), Rect(45, 2, 55, 5), Rect(80, 0, 100, 3)});
    EXPECT_TRUE(Run({&areas, &lines}));
    auto placed = Placed();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].quad, Rect(0, 0, 20, 3));
    EXPECT_EQ(placed[1].quad, Rect(80, 0, 100, 3));
}

TEST_F(LabelPass, HiddenLayersNeitherReserveNorPlace)
{
    FakeLayer hidden(0, log), shown(1, log);
    hidden.visible = false;
    // This symbol would cover the shown layer's label, so that label can be placed only if the
    // hidden layer reserved nothing.
    hidden.Add({Rect(0, 0, 10, 3)}, FloatRect {0, 0, 100, 100});
    shown.Add({Rect(1, 1, 9, 2)});
    EXPECT_TRUE(Run({&hidden, &shown}));
    EXPECT_EQ(hidden.reserveCalls + hidden.placeCalls, 0);
    ASSERT_EQ(Placed().size(), 1u);
    EXPECT_EQ(Placed()[0].layer, 1);
}

TEST_F(LabelPass, ACancelWhileReservingPlacesNoLabel)
{
    FakeLayer first(0, log), second(1, log);
    first.Add({Rect(0, 0, 10, 3)}, FloatRect {50, 50, 60, 60});
    second.Add({Rect(20, 0, 30, 3)}, FloatRect {70, 70, 80, 80});
    // The flag goes up after the first layer has reserved. The pass has to ask for it before the
    // second layer, and must not go on to the placing round.
    first.afterReserve = [this] { app_.frame.cancel = true; };
    EXPECT_FALSE(Run({&first, &second}));
    EXPECT_EQ(second.reserveCalls, 0);
    EXPECT_EQ(first.placeCalls + second.placeCalls, 0);
    EXPECT_TRUE(Placed().empty());
}

TEST_F(LabelPass, ACancelWhilePlacingEndsThePassAfterThatLayer)
{
    FakeLayer bottom(0, log), top(1, log);
    bottom.Add({Rect(0, 0, 10, 3)});
    top.Add({Rect(20, 0, 30, 3)});
    // The top layer places first, so its label stays while the bottom layer is never asked.
    top.afterPlace = [this] { app_.frame.cancel = true; };
    EXPECT_FALSE(Run({&bottom, &top}));
    EXPECT_EQ(bottom.placeCalls, 0);
    EXPECT_EQ(Placed().size(), 1u);
}

TEST_F(LabelPass, WithoutAMainFrameNothingHappens)
{
    FakeLayer layer(0, log);
    layer.Add({Rect(0, 0, 10, 3)}, FloatRect {0, 0, 1, 1});
    // The application now returns no main frame, and the pass must give up before it calls any
    // layer.
    app_.closing = true;
    EXPECT_FALSE(Run({&layer}));
    EXPECT_EQ(layer.reserveCalls + layer.placeCalls, 0);
}

TEST_F(LabelPass, TheMonitorsCancelStopsAtTheLabelItWasAskedAbout)
{
    FakeLayer layer(0, log);
    // The labels span 0 to 10, 20 to 30 and so on, so none meets another and a missing one can be
    // due to the cancel alone.
    for (int i = 0; i < 5; ++i)
        layer.Add({Rect(float(20 * i), 0, float(20 * i + 10), 3)});
    int reports = 0;
    // The report answers 0 for two labels and 2 for the third, which cancels the pass. That label
    // is refused after it was found free, so it must reach neither the log nor the index.
    EXPECT_FALSE(Run({&layer}, [&](LabelQuad) { return ++reports == 3 ? 2 : 0; }));
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(Placed().size(), 2u);
    EXPECT_EQ(index.GetEntryCount(), 2); // the cancelled label took no space
}

TEST_F(LabelPass, EachPassStartsFromAnEmptyIndex)
{
    // A leftover shape without an owner covers the new label's place. If the pass did not clear
    // the index, the label would be refused and the count would not be 1.
    index.InsertShape(FloatRect {0, 0, 100, 100}, nullptr);
    FakeLayer layer(0, log);
    layer.Add({Rect(10, 10, 20, 13)});
    EXPECT_TRUE(Run({&layer}));
    EXPECT_EQ(Placed().size(), 1u);
    EXPECT_EQ(index.GetEntryCount(), 1);
}

// Many layers of crowded features with symbols and several candidates each, checked by shapely:
// no placed label meets another label or a symbol of another feature, and every candidate that
// was refused met a label or symbol placed before it.
TEST_F(LabelPass, CrowdedLayersPlaceOnlyLabelsThatOverlapNothing)
{
    REQUIRE_ORACLE(testsupport::HavePythonModule("shapely"), "python3-shapely");
    // The fixed seed gives the same random numbers on each run, so a failure can be repeated.
    std::mt19937 random(3);
    std::vector<std::unique_ptr<FakeLayer>> layers;
    for (int l = 0; l < 4; ++l) {
        // Layer 2 plays the line layer, which may place several labels for one feature. It
        // therefore gets no symbols below and is left out of the count of labels per feature.
        layers.push_back(std::make_unique<FakeLayer>(l, log, l == 2));
        for (int f = 0; f < 250; ++f) {
            std::vector<Quad> candidates;
            int count = 1 + static_cast<int>(random() % 8);
            for (int c = 0; c < count; ++c)
                candidates.push_back(spatialtest::RandomQuad(random, 300));
            std::optional<FloatRect> symbol;
            if (l != 2 && random() % 3 == 0) {
                float x = float(random() % 300), y = float(random() % 300);
                symbol = FloatRect {x, y, x + 4, y + 4};
            }
            layers.back()->Add(std::move(candidates), symbol);
        }
    }
    std::vector<ILabelPassLayer*> pass;
    for (auto& layer : layers)
        pass.push_back(layer.get());
    ASSERT_TRUE(Run(pass));

    std::vector<int> labelsPerFeature(4 * 250);
    int placed = 0, refused = 0;
    for (const Event& e : log) {
        placed += e.kind == 'P';
        refused += e.kind == 'R';
        // Each feature has its own slot: layer 3, feature 7 uses 3 * 250 + 7 = 757. A second label
        // would raise the slot to 2 and fail.
        if (e.kind == 'P' && e.layer != 2)
            EXPECT_EQ(++labelsPerFeature[static_cast<std::size_t>(e.layer * 250 + e.feature)], 1);
    }
    // Both outcomes have to be frequent, or the comparison below would prove little.
    EXPECT_GT(placed, 200);
    EXPECT_GT(refused, 200);

    testsupport::ScratchDir dir;
    {
        // The inner block closes the stream, so the events are completely on disk before the
        // script reads them.
        std::ofstream out(dir / "events.txt");
        // The owner number joins layer and feature, 3007 for layer 3, feature 7. It stays unique
        // because a layer has fewer than 1000 features.
        for (const Event& e : log)
            out << e.kind << ' ' << e.layer * 1000 + e.feature << ' ' << spatialtest::QuadText(e.quad)
                << '\n';
    }
    // The unnamed stream is closed at the end of this statement, before the script is run. For
    // each label the script looks for an earlier obstacle or placed label of another owner that
    // intersects it, and counts an error unless such a shape exists exactly when the label was
    // refused.
    std::ofstream(dir / "check.py")
        << "import sys, warnings\n"
           "warnings.filterwarnings('ignore')\n"
           "from shapely.geometry import Polygon\n"
           "from shapely.strtree import STRtree\n"
           "events = []\n"
           "for line in open(sys.argv[1]):\n"
           "    t = line.split()\n"
           "    v = [float(x) for x in t[2:]]\n"
           "    events.append((t[0], int(t[1]), Polygon(list(zip(v[0::2], v[1::2])))))\n"
           "taken = [i for i, e in enumerate(events) if e[0] in 'OP']\n"
           "tree = STRtree([events[i][2] for i in taken])\n"
           "order = {id(events[i][2]): i for i in taken}\n"
           "bad = 0\n"
           "for i, (kind, owner, shape) in enumerate(events):\n"
           "    if kind == 'O':\n"
           "        continue\n"
           "    hits = [order[id(g)] for g in tree.query(shape)]\n"
           "    hit = any(j < i and events[j][1] != owner and events[j][2].intersects(shape) for j in hits)\n"
           "    if hit != (kind == 'R'):\n"
           "        bad += 1\n"
           "        print('event', i, kind, owner)\n"
           "print('bad', bad)\n";
    std::string out;
    ASSERT_EQ(testsupport::RunCommand(std::string(testsupport::kSystemPython) + " "
                      + (dir / "check.py").string() + " " + (dir / "events.txt").string(),
                  &out),
        0);
    EXPECT_NE(out.find("bad 0"), std::string::npos) << out;
}

} // namespace
