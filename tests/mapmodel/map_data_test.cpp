#include "graphics/window_surface.h"
#include "mapmodel/layer_factory.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_layer.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/mapmodel/layer_test_support.h"
#include "tests/mapmodel/map_data_test_support.h"
#include "tests/mapmodel/record_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using mapdatatest::AddLayer;
using recordtest::CodeOf;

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
        , services_(MapModelServices {&app_, &temp_, nullptr, &dialogs_})
    {
    }

    testsupport::ScratchDir dir_;
    fakes::FakeMapApp app_;
    fakes::FakeTempFiles temp_;
    fakes::FakeSettingsDialogs dialogs_;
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
    EXPECT_NE(entries[0], &entry);
    EXPECT_EQ(entries[0]->GetText(), "Zoom");
}

TEST_F(MapData, ANewLayerIsAddedOnlyWhenItsSheetEndsWithOk)
{
    CMapData map;
    dialogs_.answers = {2};
    EXPECT_EQ(map.AddNewLayer(kLineLayerKind, 1.5), 0);
    EXPECT_EQ(map.GetCount(), 0);
    dialogs_.sheetResult = 1;
    EXPECT_EQ(map.AddNewLayer(kLineLayerKind, 1.5), 1);
    ASSERT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.GetLayers()[0]->GetDataLink().layerKind, kLineLayerKind);

    dialogs_.answers = {2};
    EXPECT_EQ(map.EditLayer(*map.GetLayers()[0]), 0);
    dialogs_.sheetResult = 2;
    EXPECT_EQ(map.EditLayer(*map.GetLayers()[0]), 2);
}

TEST_F(MapData, DrawingWithoutAMapDoesNothing)
{
    CMapData map;
    CWindowSurface surface(true);
    surface.SetSize(64, 32, 48);
    layertest::FakeMonitor monitor;
    map.Draw(&surface, &monitor, true);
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
    EXPECT_EQ(app_.frame.infoTexts.back(), "");
}

TEST_F(MapData, ALabelPassWithACancelPlacesNothing)
{
    CMapData map;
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
    std::ofstream(copy) << "damaged";
    CMapData map;
    EXPECT_EQ(CodeOf([&] { map.Open("user.map", copy); }), CStorageException::kNotCompoundFile);
    EXPECT_FALSE(map.IsLoaded());
    EXPECT_TRUE(std::filesystem::exists(copy));
    map.Clear();
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(map.GetHeader(), nullptr);
}

} // namespace
