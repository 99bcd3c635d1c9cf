/*
 * Runs whole maps without a window system: layers are sorted, drawn, cancelled, hit-tested and
 * opened from files. The fixture installs a fake application and temporary file service before a
 * test makes its map. The fake frame is the shared state: a test sets its cancel flag or fetch
 * result before a call and reads the status texts it collected afterwards. Small maps are built
 * with AddLayer, while the last two tests unpack the bundled sample map and use a headless view.
 */
#include "compress/compressed_file.h"
#include "graphics/graphics_library.h"
#include "graphics/pick_region.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/window_surface.h"
#include "mapmodel/label_style.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"
#include "mapmodel/style_dialog_fields.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/mapmodel/layer_test_support.h"
#include "tests/mapmodel/map_data_test_support.h"
#include "tests/mapmodel/record_test_support.h"
#include "tools/maprender/headless_view.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using mapdatatest::AddLayer;
using recordtest::CodeOf;

// Lists the layer names as the iterator meets them. A new iterator starts at the head, so the
// backward walk has to be sent to the tail first.
std::vector<std::string> Names(const CMapData& map, bool backwards = false)
{
    std::vector<std::string> names;
    CLayerIterator it(map);
    if (backwards)
        it.ResetToTail();
    while (CMapLayer* layer = backwards ? it.Previous() : it.Next())
        names.push_back(layer->GetSettings().name);
    return names;
}

class MapData : public ::testing::Test {
protected:
    MapData()
        : temp_(dir_.Path())
        , services_(MapModelServices {&app_, &temp_, nullptr})
    {
    }

    // The order of these members matters. The services hold pointers to the two fakes, so they are
    // declared last: built when the fakes exist, and destroyed before them.
    testsupport::ScratchDir dir_;
    fakes::FakeMapApp app_;
    fakes::FakeTempFiles temp_;
    ScopedMapModelServices services_;
};

TEST_F(MapData, LayersAreSortedByDrawOrderThenByNameIgnoringCase)
{
    CMapData map;
    AddLayer(map, kAreaLayerKind, "rivers", 2);
    AddLayer(map, kAreaLayerKind, "Lakes", 2);
    AddLayer(map, kAreaLayerKind, "ocean", 1);
    AddLayer(map, kAreaLayerKind, "LAKES", 2); // equal to "Lakes": after it
    AddLayer(map, kAreaLayerKind, "Äcker", 2);
    AddLayer(map, kAreaLayerKind, "towns", 3);
    // Draw order comes first, so "ocean" at 1 leads and "towns" at 3 ends the list. Among the
    // layers at 2, "Äcker" comes after "rivers": its first letter is not sorted as an A.
    EXPECT_EQ(Names(map), (std::vector<std::string> {"ocean", "Lakes", "LAKES", "rivers", "Äcker", "towns"}));
    EXPECT_EQ(
        Names(map, true), (std::vector<std::string> {"towns", "Äcker", "rivers", "LAKES", "Lakes", "ocean"}));
    for (CMapLayer* layer : map.GetLayers())
        EXPECT_EQ(layer->GetMap(), &map);
}

TEST_F(MapData, StoredEntriesAreReplacedByCopies)
{
    CMapData map;
    CLinkDefinition link;
    link.SetName("a");
    link.SetPairs({{"Roads", "id"}});
    // The same pointer given twice makes two entries, since each is copied by itself. Renaming the
    // local object afterwards must not reach them.
    EXPECT_EQ(map.SetLinkDefinitions({&link, &link}), 1);
    link.SetName("changed");
    EXPECT_EQ(map.LinkDefinitions().size(), 2u);
    EXPECT_EQ(map.LinkDefinitions()[0]->GetName(), "a");
    std::vector<CLinkDefinition*> found;
    EXPECT_EQ(map.FindLinkDefinitions({"roads"}, found), 2);
    EXPECT_EQ(map.FindLinkDefinitions({"Rivers"}, found), 0);
    EXPECT_EQ(map.SetLinkDefinitions({}), 1);
    EXPECT_TRUE(map.LinkDefinitions().empty());

    CCommandEntry entry;
    entry.SetText("Zoom");
    map.SetCommandEntries({&entry});
    std::vector<CCommandEntry*> entries;
    map.GetCommandEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    // A different address with the same text shows that the map keeps a copy of its own.
    EXPECT_NE(entries[0], &entry);
    EXPECT_EQ(entries[0]->GetText(), "Zoom");
}

TEST_F(MapData, DrawingWithoutAMapDoesNothing)
{
    CMapData map;
    CWindowSurface surface(true);
    surface.SetSize(64, 32, 48);
    layertest::FakeMonitor monitor;
    map.Draw(&surface, &monitor, true);
    // No header was set. Such a pass leaves no status text at all, not even the empty one that
    // ends a normal pass.
    EXPECT_TRUE(app_.frame.infoTexts.empty());
}

TEST_F(MapData, ADrawingPassShowsItsStatusAndEndsIt)
{
    CMapData map;
    MapHeader header;
    header.title = "Welt";
    map.SetHeader(header);
    AddLayer(map, kAreaLayerKind, "Countries", 1);
    CWindowSurface surface(true);
    surface.SetSize(64, 32, 48);
    layertest::FakeMonitor monitor;
    map.Draw(&surface, &monitor, true);
    ASSERT_GE(app_.frame.infoTexts.size(), 2u); // the layers tell of their own steps between
    EXPECT_NE(app_.frame.infoTexts.front().find("Welt"), std::string::npos);
    // The empty text takes the status down; without it the last step's message would stay on
    // display after the pass.
    EXPECT_EQ(app_.frame.infoTexts.back(), "");
}

// The labels of the last pass and the attachment replies waiting for layers, as a cancelled pass
// finds them; the monitor has counted a drawn object, so the buffer still reaches the window.
TEST_F(MapData, ACancelDuringTheFirstLayerStillShowsTheBufferAndEmptiesTheCache)
{
    CMapData map;
    MapHeader header;
    header.title = "Welt";
    map.SetHeader(header);
    CMapLayer& first = AddLayer(map, kAreaLayerKind, "Countries", 1);
    AddLayer(map, kAreaLayerKind, "Rivers", 2);
    // Makes the fake frame accept the request, which leaves one reply in the cache for the
    // cancelled pass to throw away.
    app_.frame.fetchResult = 1;
    EXPECT_EQ(map.RequestAttachments({&first}), 0);
    ASSERT_EQ(map.GetAttachmentCacheSize(), 1u);
    map.GetLabelLayer().Append(std::make_unique<CGraphicObject>());

    int repaints = 0;
    CWindowSurface surface(true);
    surface.SetSize(64, 32, 48);
    surface.SetRepaintHandler([&](const QRect&) { ++repaints; });
    // Nothing drawn: the window is not repainted from the buffer.
    layertest::FakeMonitor idle;
    // Stays set for the second pass as well, so the two passes differ in the monitor's count
    // alone.
    app_.frame.cancel = true;
    map.Draw(&surface, &idle, true);
    // The pass may cause repaints of its own, so this number is the baseline for the second pass.
    const int withoutBlit = repaints;
    EXPECT_EQ(map.GetAttachmentCacheSize(), 0u);
    EXPECT_EQ(map.GetLabelLayer().GetCount(), 0);
    EXPECT_EQ(app_.frame.infoTexts.back(), "");

    // The first pass emptied the cache, so it is filled again to check that the second one empties
    // it too.
    EXPECT_EQ(map.RequestAttachments({&first}), 0);
    repaints = 0;
    layertest::FakeMonitor monitor;
    monitor.count = 1;
    map.Draw(&surface, &monitor, true);
    // Exactly one repaint more than the baseline: the buffer being shown.
    EXPECT_EQ(repaints, withoutBlit + 1);
    EXPECT_EQ(map.GetAttachmentCacheSize(), 0u);
}

TEST_F(MapData, AHitOnOverlappingFeaturesGoesToTheLayerDrawnLast)
{
    CMapData map;
    // Adds a layer with one feature, a square of 10 by 10 whose left edge is at x0. The plain
    // pointer is taken before the feature moves into the layer, which owns it from then on; it is
    // used only for comparison.
    auto withSquare = [&](const std::string& name, double order, float x0) {
        CMapLayer& layer = AddLayer(map, kAreaLayerKind, name, order);
        std::unique_ptr<CMapFeature> feature = layer.CreateFeature(name, std::nullopt);
        CMapFeature* added = feature.get();
        feature->AddChild(std::make_unique<CRectanglePrimitive>(x0, 0.f, x0 + 10, 10.f));
        layer.Append(std::move(feature));
        return added;
    };
    CMapFeature* upper = withSquare("upper", 2, 0);
    CMapFeature* lower = withSquare("lower", 1, 0);
    withSquare("aside", 3, 100); // drawn last, but elsewhere
    // The region from 4 to 6 lies inside both squares at 0 to 10. The layer "aside" is drawn later
    // still, but its square at 100 to 110 is out of reach, so the search has to go on past it.
    EXPECT_EQ(map.HitTest(CRectPickRegion({4, 4, 6, 6})), upper);
    EXPECT_EQ(map.HitTest(CRectPickRegion({-6, 4, -4, 6})), nullptr);
    // Index 1 is "upper": the draw orders 1, 2 and 3 put "lower" in front of it and "aside" behind
    // it. The lambda is called on the spot to hand over the current settings with one value
    // changed.
    map.GetLayers()[1]->ApplyDisplaySettings([&] {
        LayerSettings s = map.GetLayers()[1]->GetSettings();
        s.drawOrder = 0.5; // now below "lower"
        return s;
    }());
    // Runs before the next hit test so that the new order counts: "upper" at 0.5 now lies under
    // "lower" at 1.
    map.Resort();
    EXPECT_EQ(map.HitTest(CRectPickRegion({4, 4, 6, 6})), lower);
}

TEST_F(MapData, ALabelPassWithACancelPlacesNothing)
{
    CMapData map;
    // The index entry and the label stand for what an earlier pass left behind. The cancelled pass
    // must still clear both, or old labels would remain and go on blocking space.
    map.GetSpatialIndex().InsertShape(FloatRect {0, 0, 1, 1}, nullptr);
    map.GetLabelLayer().Append(std::make_unique<CGraphicObject>());
    app_.frame.cancel = true;
    CWindowSurface surface(true);
    EXPECT_FALSE(map.DrawLabels(surface, nullptr));
    EXPECT_EQ(map.GetLabelLayer().GetCount(), 0);
    EXPECT_EQ(map.GetSpatialIndex().GetEntryCount(), 0);
}

TEST_F(MapData, AFailedOpenLeavesTheMapUnloadedAndClearStillDeletesTheCopy)
{
    std::string copy = (dir_ / "copy.cfb").string();
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // Open reads it.
    std::ofstream(copy) << "damaged";
    CMapData map;
    EXPECT_EQ(CodeOf([&] { map.Open("user.map", copy); }), CStorageException::kNotCompoundFile);
    EXPECT_FALSE(map.IsLoaded());
    // The failed open leaves the working copy in place, but the map still remembers it: Clear
    // deletes it although nothing was loaded.
    EXPECT_TRUE(std::filesystem::exists(copy));
    map.Clear();
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(map.GetHeader(), nullptr);
}

// The whole sample map in windows of several sizes: a label style whose font alone is changed
// in its dialog still labels the countries at the scale the view shows.
TEST_F(MapData, ChangingOnlyTheLabelFontKeepsTheLabelsOfAWorldView)
{
    const std::pair<int, int> windows[] = {{1200, 700}, {800, 600}, {320, 240}};
    for (auto [width, height] : windows) {
        // Unpacked anew for each window, since Clear at the end of the round deletes the working
        // copy.
        std::string working = (dir_ / "working.cfb").string();
        ASSERT_EQ(DecompressFile(std::string(MAPDESK_DATA_DIR) + "/sample.mdmap", working), 0);
        // Declared before the map, which is given its address, so that the view is destroyed after
        // it.
        headless::WholeMapView view;
        CMapData map(&view);
        map.Open("sample.mdmap", working);
        // The window size sets the scale of the view, and that scale decides which label style is
        // current. Hence the same steps are run at three sizes.
        view.Fit(map.GetHeader()->extent, width, height);
        CMapLayer* countries = nullptr;
        for (CMapLayer* layer : map.GetLayers())
            countries = layer->GetSettings().name == "Countries" ? layer : countries;
        ASSERT_NE(countries, nullptr);
        ASSERT_NE(countries->GetCurrentLabelStyle(), nullptr) << width << " scale 1:" << view.GetScale(0);
        // The label style dialog left with OK after only the font was changed.
        CClassification& classification = *countries->GetClassifications().GetAt(0);
        // Filled from the present style and handed back with another font. Everything else makes
        // the trip through the dialog fields, so a scale limit altered on the way could leave the
        // countries without a style at this scale.
        LabelStyleDialogFields fields;
        ASSERT_TRUE(classification.FillLabelStyleFields(fields, 0, 1.0));
        fields.faceName = "DejaVu Serif";
        classification.TakeLabelStyleFields(fields);
        // Asked for again instead of reusing an earlier pointer, because the lookup by scale is
        // the very thing under test.
        const CLabelStyle* style = countries->GetCurrentLabelStyle();
        ASSERT_NE(style, nullptr) << width << " scale 1:" << view.GetScale(0);
        EXPECT_EQ(style->GetFontName(), "DejaVu Serif");
        map.Clear();
    }
}

// The bundled sample map drawn whole: shapely, an independent geometry library, finds no two of
// the labels placed (as the pass reported them to the monitor) that meet.
TEST_F(MapData, TheSampleMapsLabelsMeetNoOtherLabel)
{
    REQUIRE_ORACLE(testsupport::HavePythonModule("shapely"), "python3-shapely");
    // Remembered so that the library is stopped at the end only if this test started it; other
    // tests in the same process may still be using it.
    const bool started = g_graphicsStarted;
    ASSERT_TRUE(StartGraphicsLibrary());
    std::string working = (dir_ / "working.cfb").string();
    ASSERT_EQ(DecompressFile(std::string(MAPDESK_DATA_DIR) + "/sample.mdmap", working), 0);
    headless::WholeMapView view;
    CMapData map(&view);
    map.Open("sample.mdmap", working);
    const int width = 1200, height = 700;
    CWindowSurface surface(true);
    headless::FitWholeMap(surface, view, *map.GetHeader(), width, height);
    layertest::FakeMonitor monitor;
    map.Draw(&surface, &monitor, true);
    // Ends the surface before the library may be stopped beneath it.
    surface.EndIfCurrent();
    if (!started)
        StopGraphicsLibrary();
    // With few or no labels the overlap check would pass without proving anything.
    ASSERT_GT(monitor.quads.size(), 50u);
    // Each label kept in the layer must have been reported to the monitor once, or the check would
    // miss some or count others twice.
    EXPECT_EQ(static_cast<std::size_t>(map.GetLabelLayer().GetCount()), monitor.quads.size());

    std::ofstream quads(dir_ / "quads.txt");
    // Nine significant digits are enough to write a 32-bit float and read the same value back.
    quads.precision(9);
    // One label a line, as eight numbers with x and y in turn. The script relies on this when it
    // takes every second number for x and the rest for y.
    for (const auto& quad : monitor.quads) {
        for (const FloatPoint& p : quad)
            quads << p.x << ' ' << p.y << ' ';
        quads << '\n';
    }
    // Flushes the file before the script, a separate process, opens it.
    quads.close();
    // The tree quickly yields candidates by bounding box, and intersects then tests the true,
    // possibly rotated shapes; a shared edge counts as meeting. Asking for j > i skips a label's
    // match with itself and counts each pair once: labels 3 and 7 are counted at i = 3 and not
    // again at i = 7.
    std::ofstream(dir_ / "meet.py") << "import sys\n"
                                       "from shapely.geometry import Polygon\n"
                                       "from shapely.strtree import STRtree\n"
                                       "quads = []\n"
                                       "for line in open(sys.argv[1]):\n"
                                       "    v = [float(t) for t in line.split()]\n"
                                       "    quads.append(Polygon(list(zip(v[0::2], v[1::2]))))\n"
                                       "tree = STRtree(quads)\n"
                                       "index = {id(q): i for i, q in enumerate(quads)}\n"
                                       "meeting = 0\n"
                                       "for i, q in enumerate(quads):\n"
                                       "    for other in tree.query(q):\n"
                                       "        j = index[id(other)]\n"
                                       "        if j > i and q.intersects(other):\n"
                                       "            meeting += 1\n"
                                       "            print('meet:', i, j)\n"
                                       "print(len(quads), 'labels,', meeting, 'meeting')\n";
    std::string out;
    // The script ends with status 0 even when labels meet, so this only proves that it ran; the
    // text it printed gives the verdict.
    ASSERT_EQ(testsupport::RunCommand(std::string(testsupport::kSystemPython) + " "
                      + (dir_ / "meet.py").string() + " " + (dir_ / "quads.txt").string(),
                  &out),
        0)
        << out;
    // The words before the number matter: "10 meeting" contains "0 meeting", but " labels, 10
    // meeting" does not contain the text looked for.
    EXPECT_NE(out.find(" labels, 0 meeting"), std::string::npos) << out;
}

} // namespace
