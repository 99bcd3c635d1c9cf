// The layer list of the sample map: what it shows, its commands reaching the map data, the
// map view's drawing and the document, layer files written and read back (the written file
// checked with python3-olefile), and the bad files and targets of those commands.
#include "app/layers/layer_commands.h"
#include "app/layers/layer_file_transfer.h"
#include "graphics/symbol_definition.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "tests/app/layers/layer_list_test_support.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using layertest::LayerListTest;

std::string Names(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

TEST_F(LayerListTest, ListsTheLayersTopMostFirstWithTheirChecksAndHeights)
{
    CLayerListView& view = ShowList();
    EXPECT_EQ(Names(ListedNames()), Names(MapNamesTopFirst()));
    ASSERT_EQ(view.List().count(), document.map.GetCount());
    CLayerCheckListBox& box = view.List();
    for (int row = 0; row < box.count(); ++row) {
        QListWidgetItem* item = box.item(row);
        CMapLayer& layer = *CLayerCheckListBox::LayerOf(item);
        EXPECT_EQ(CLayerCheckListBox::CheckStateOf(item), layer.GetSettings().visible ? 1 : 0);
        const int expected = layer.IsVisible()
            ? box.NameLineHeight() + 4 + layer.GetLegendHeight(box.LegendRowLimit(), box.LegendLineHeight())
            : box.NameLineHeight() + 4;
        EXPECT_EQ(box.ItemHeight(item), expected) << layer.GetSettings().name;
        EXPECT_EQ(box.visualItemRect(item).height(), expected) << layer.GetSettings().name;
    }
}

TEST_F(LayerListTest, MovingALayerDownAndUpChangesTheDrawOrderOfMapAndView)
{
    CLayerListView& view = ShowList();
    const std::vector<std::string> before = ListedNames();
    const QImage drawnBefore = Front();
    Select({1});
    view.OnMoveLayerDown();
    std::vector<std::string> expected = before;
    std::swap(expected[1], expected[2]);
    EXPECT_EQ(Names(ListedNames()), Names(expected));
    EXPECT_EQ(Names(MapNamesTopFirst()), Names(expected));
    EXPECT_TRUE(view.List().item(2)->isSelected());
    EXPECT_EQ(view.List().selectedItems().size(), 1);
    EXPECT_EQ(document.modified, 1);
    // Draw orders still rise from the bottom entry to the top one.
    std::vector<CMapLayer*> layers = view.ListedLayers();
    for (std::size_t i = 1; i < layers.size(); ++i)
        EXPECT_GT(layers[i - 1]->GetSettings().drawOrder, layers[i]->GetSettings().drawOrder);
    ASSERT_TRUE(WaitForPasses(2));
    view.OnMoveLayerUp();
    EXPECT_EQ(Names(ListedNames()), Names(before));
    ASSERT_TRUE(WaitForPasses(3));
    EXPECT_LT(viewtest::DifferingShare(Front(), drawnBefore), 0.001);
}

TEST_F(LayerListTest, TheEndsOfTheListDoNotMoveFurther)
{
    CLayerListView& view = ShowList();
    const std::vector<std::string> before = ListedNames();
    Select({0});
    view.OnMoveLayerUp();
    Select({view.List().count() - 1});
    view.OnMoveLayerDown();
    EXPECT_EQ(Names(ListedNames()), Names(before));
    EXPECT_EQ(document.modified, 0);
}

// The check box switches the layer's visibility: the map data, the item's height and the
// drawing follow; the space bar switches it back.
TEST_F(LayerListTest, TheCheckBoxAndTheSpaceBarSwitchALayer)
{
    CLayerListView& view = ShowList();
    CLayerCheckListBox& box = view.List();
    const int row = box.count() - 1; // the bottom layer, the countries' areas
    QListWidgetItem* item = box.item(row);
    CMapLayer& layer = *CLayerCheckListBox::LayerOf(item);
    ASSERT_TRUE(layer.IsVisible());
    const QImage shown = Front();
    const QPoint check = box.OnGetCheckPosition(box.visualItemRect(item)).center();
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, check);
    EXPECT_EQ(layer.GetSettings().visible, 0);
    EXPECT_FALSE(layer.IsVisible());
    EXPECT_EQ(box.ItemHeight(item), box.GetItemHeightNameOnly());
    EXPECT_EQ(document.listHints, std::vector<UpdateHint> {UpdateHint::kRefreshWithoutMoving});
    ASSERT_TRUE(WaitForPasses(2));
    EXPECT_GT(viewtest::DifferingShare(Front(), shown), 0.05);

    // The pass's end rebuilt the list.
    item = box.item(row);
    ASSERT_EQ(CLayerCheckListBox::LayerOf(item), &layer);
    EXPECT_EQ(CLayerCheckListBox::CheckStateOf(item), 0);
    box.setFocus();
    box.setCurrentItem(item);
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(layer.GetSettings().visible, 1);
    EXPECT_EQ(box.ItemHeight(item), box.GetItemHeightWithLegend(layer));
    ASSERT_TRUE(WaitForPasses(3));
    EXPECT_LT(viewtest::DifferingShare(Front(), shown), 0.001);
    EXPECT_EQ(document.modified, 2);
}

// While the map cannot be used (a drawing runs), clicks, the space bar and Delete do nothing.
TEST_F(LayerListTest, InputIsRefusedWhileTheMapCannotBeUsed)
{
    CLayerListView& view = ShowList();
    CLayerCheckListBox& box = view.List();
    document.usable = false;
    QListWidgetItem* item = box.item(0);
    const int state = CLayerCheckListBox::CheckStateOf(item);
    QTest::mouseClick(
        box.viewport(), Qt::LeftButton, {}, box.OnGetCheckPosition(box.visualItemRect(item)).center());
    EXPECT_EQ(CLayerCheckListBox::CheckStateOf(item), state);
    EXPECT_FALSE(item->isSelected());
    box.setCurrentItem(item);
    QTest::keyClick(&box, Qt::Key_Space);
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(CLayerCheckListBox::CheckStateOf(item), state);
    EXPECT_EQ(box.count(), document.map.GetCount());
    CCommandUi ui;
    EXPECT_TRUE(view.OnUpdateCommand(layercmd::kAddLayersFromFiles, ui));
    EXPECT_FALSE(ui.IsEnabled());
    EXPECT_EQ(document.modified, 0);
}

TEST_F(LayerListTest, CommandsAreEnabledBySelection)
{
    CLayerListView& view = ShowList();
    struct Case {
        int id;
        bool none, one, two;
    };
    const Case cases[] = {
        {layercmd::kAddLayersFromFiles, true, true, true},
        {layercmd::kNewAreaLayer, true, true, true},
        {layercmd::kExportLayer, false, true, true},
        {layercmd::kDeleteLayers, false, true, true},
        {layercmd::kMoveLayerUp, false, true, false},
        {layercmd::kMoveLayerDown, false, true, false},
        {layercmd::kLayerProperties, false, true, false},
        {layercmd::kReloadLayer, false, true, false},
    };
    auto enabled = [&](int id) {
        CCommandUi ui;
        EXPECT_TRUE(view.OnUpdateCommand(id, ui));
        return ui.IsEnabled();
    };
    for (const Case& c : cases) {
        Select({});
        EXPECT_EQ(enabled(c.id), c.none) << c.id;
        Select({1});
        EXPECT_EQ(enabled(c.id), c.one) << c.id;
        Select({1, 2});
        EXPECT_EQ(enabled(c.id), c.two) << c.id;
    }
    CCommandUi ui;
    EXPECT_FALSE(view.OnUpdateCommand(cmd::kZoomIn, ui));
    // The context menu offers the same states.
    Select({1, 2});
    view.ShowContextMenu(QPoint(10, 10));
    ASSERT_NE(view.ContextMenu(), nullptr);
    for (QAction* action : view.ContextMenu()->actions())
        if (!action->isSeparator())
            EXPECT_EQ(action->isEnabled(), enabled(action->data().toInt())) << action->text().toStdString();
    view.ContextMenu()->close();
}

// Deleting from the last selected entry up: the map data, the view's selection and its
// drawing lose the layers; the last layer of a map cannot go.
TEST_F(LayerListTest, DeletingLayersReachesMapSelectionAndDrawing)
{
    CLayerListView& view = ShowList();
    const QImage shown = Front();
    const int count = document.map.GetCount();
    std::vector<std::string> expected = ListedNames();
    const std::string bottom = expected.back();
    const std::string second = expected[1];
    Select({1, view.List().count() - 1});
    view.List().setFocus();
    QTest::keyClick(&view.List(), Qt::Key_Delete);
    EXPECT_EQ(document.map.GetCount(), count - 2);
    EXPECT_EQ(document.deselected, (std::vector<std::string> {bottom, second}));
    expected.erase(expected.begin() + 1);
    expected.pop_back();
    EXPECT_EQ(Names(ListedNames()), Names(expected));
    EXPECT_EQ(Names(MapNamesTopFirst()), Names(expected));
    EXPECT_EQ(document.listHints, std::vector<UpdateHint> {UpdateHint::kRefreshWithoutMoving});
    ASSERT_TRUE(WaitForPasses(2));
    EXPECT_GT(viewtest::DifferingShare(Front(), shown), 0.05);

    view.List().selectAll();
    view.OnDeleteLayers();
    EXPECT_EQ(messages.ShownIds(), std::vector<int> {62513});
    EXPECT_EQ(document.map.GetCount(), count - 2);
    EXPECT_EQ(Names(ListedNames()), Names(expected));
}

TEST_F(LayerListTest, TheProposedExportNameKeepsLettersAndDigits)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Roads 2", "Roads2"}, {"a-b_c.d", "abcd"}, {"Städte 10", "Städte10"}, {"  ", ""},
        {"\xF0\x9D\x90\x80x", "\xF0\x9D\x90\x80x"}, // a letter beyond the basic plane kept whole
    };
    for (const auto& [name, proposed] : cases)
        EXPECT_EQ(CLayerListView::ProposedFileName(name), proposed) << name;
}

// An exported layer file expands to a compound file that python3-olefile lists with the
// layer's streams; added back, its layer has the same records and a message tells of the name.
TEST_F(LayerListTest, AnExportedLayerComesBackWithEqualRecords)
{
    REQUIRE_ORACLE(testsupport::HavePythonModule("olefile"), "python3-olefile");
    CLayerListView& view = ShowList();
    const int row = view.List().count() - 1;
    Select({row});
    CMapLayer& original = *CLayerCheckListBox::LayerOf(view.List().item(row));
    const std::string target = (dir / "exported.mdlayer").string();
    files.exportTarget = target;
    ASSERT_TRUE(view.OnCommand(layercmd::kExportLayer));
    EXPECT_EQ(files.proposals, std::vector<std::string> {"Countries"});
    EXPECT_TRUE(messages.ShownIds().empty());
    ASSERT_TRUE(std::filesystem::exists(target));

    const std::string expanded = (dir / "expanded.ole").string();
    ASSERT_EQ(::DecompressFile(target, expanded), 0);
    std::string out;
    const std::string script = "import olefile,sys\n"
                               "o=olefile.OleFileIO(sys.argv[1])\n"
                               "print(sorted('/'.join(e) for e in o.listdir(streams=True,storages=False)))\n"
                               "print(len(o.openstream('LayerSettings').read())>0)\n";
    std::ofstream(dir / "list.py") << script;
    ASSERT_EQ(testsupport::RunCommand(
                  std::string(testsupport::kSystemPython) + " " + (dir / "list.py").string() + " " + expanded,
                  &out),
        0)
        << out;
    EXPECT_NE(out.find("'LayerSettings'"), std::string::npos) << out;
    EXPECT_NE(out.find("'LayerDataLink'"), std::string::npos) << out;
    EXPECT_NE(out.find("True"), std::string::npos) << out;
    EXPECT_EQ(out.find("LayerPicture"), std::string::npos) << out;

    const int count = document.map.GetCount();
    files.open = {target};
    ASSERT_TRUE(view.OnCommand(layercmd::kAddLayersFromFiles));
    ASSERT_EQ(document.map.GetCount(), count + 1);
    EXPECT_EQ(messages.ShownIds(), std::vector<int> {62512});
    CMapLayer* added = nullptr;
    for (CMapLayer* layer : document.map.GetLayers())
        if (layer != &original && layer->GetSettings().name == original.GetSettings().name)
            added = layer;
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetSettings(), original.GetSettings());
    EXPECT_EQ(added->GetDataLink(), original.GetDataLink());
    EXPECT_EQ(added->GetClassifications().GetCount(), original.GetClassifications().GetCount());
    EXPECT_EQ(view.List().count(), count + 1);
    EXPECT_GE(document.modified, 1);
}

// A damaged file, a map given as a layer file and a missing file leave the map as it was, each
// with its message, and a good file among them is still added.
TEST_F(LayerListTest, BadLayerFilesLeaveTheMapAsItWas)
{
    CLayerListView& view = ShowList();
    Select({view.List().count() - 1});
    const std::string good = (dir / "good.mdlayer").string();
    ASSERT_TRUE(ExportLayerFile(*view.ListedLayers().back(), good));
    const std::string damaged = (dir / "damaged.mdlayer").string();
    std::vector<unsigned char> bytes = testsupport::ReadBytes(good);
    bytes.resize(bytes.size() / 2);
    testsupport::WriteBytes(damaged, bytes);
    const std::string garbage = (dir / "garbage.mdlayer").string();
    testsupport::WriteBytes(garbage, std::vector<unsigned char>(300, 0x5A));
    const std::string names = Names(MapNamesTopFirst());
    struct Case {
        std::string file;
        int message;
    };
    const Case cases[] = {
        {garbage, 62047},
        {damaged, 62047},
        {(dir / "missing.mdlayer").string(), 62047},
        {viewtest::SampleMap(), 62514},
    };
    for (const Case& c : cases) {
        messages.Clear();
        view.AddLayersFromFiles({c.file});
        EXPECT_EQ(messages.ShownIds(), std::vector<int> {c.message}) << c.file;
        EXPECT_EQ(Names(MapNamesTopFirst()), names) << c.file;
        EXPECT_EQ(Names(ListedNames()), names) << c.file;
    }
    messages.Clear();
    const int count = document.map.GetCount();
    view.AddLayersFromFiles({garbage, good});
    EXPECT_EQ(messages.ShownIds(), (std::vector<int> {62047, 62512}));
    EXPECT_EQ(document.map.GetCount(), count + 1);
}

// A target that cannot be written gives the message and keeps an existing file as it was.
TEST_F(LayerListTest, AnUnwritableExportTargetIsReported)
{
    CLayerListView& view = ShowList();
    Select({0});
    files.exportTarget = (dir / "no such folder" / "layer.mdlayer").string();
    view.OnExportLayer();
    EXPECT_EQ(messages.ShownIds(), std::vector<int> {62048});
    EXPECT_FALSE(std::filesystem::exists(*files.exportTarget));

    messages.Clear();
    const std::string existing = (dir / "kept.mdlayer").string();
    testsupport::WriteBytes(existing, {1, 2, 3});
    frame.failCompression = true;
    files.exportTarget = existing;
    view.OnExportLayer();
    EXPECT_EQ(messages.ShownIds(), std::vector<int> {62048});
    EXPECT_EQ(testsupport::ReadBytes(existing), (std::vector<unsigned char> {1, 2, 3}));
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        entries += entry.path().filename().string().find(".part-") != std::string::npos;
    EXPECT_EQ(entries, 0u);
}

// A new layer goes midway between the selected layer and the one above (100 with nothing
// selected); the sheet's OK adds it, its cancel adds nothing.
TEST_F(LayerListTest, NewLayersTakeTheOrderBetweenTheSelectedAndTheOneAbove)
{
    CLayerListView& view = ShowList();
    const int count = document.map.GetCount();
    sheets.results = {0};
    view.NewLayerOfKind(kAreaLayerKind);
    EXPECT_EQ(document.map.GetCount(), count);
    EXPECT_EQ(document.modified, 0);

    auto order = [&](int row) { return view.ListedLayers()[row]->GetSettings().drawOrder; };
    struct Case {
        int selected; // -1: none
        std::function<double()> expected;
    };
    const Case cases[] = {
        {-1, [] { return 50.0; }},
        {0, [&] { return order(0) / 2; }},
        {1, [&] { return (order(1) + order(0)) / 2; }},
    };
    for (const Case& c : cases) {
        view.List().clearSelection();
        if (c.selected >= 0)
            view.List().item(c.selected)->setSelected(true);
        const double expected = c.expected();
        sheets.results = {1};
        view.OnCommand(layercmd::kNewLineLayer);
        ASSERT_FALSE(sheets.sheets.empty());
        EXPECT_TRUE(sheets.sheets.back().newLayer);
        EXPECT_DOUBLE_EQ(sheets.sheets.back().layer->GetSettings().drawOrder, expected);
        // Above the selected entry, or below the top one when that is selected.
        if (c.selected >= 0)
            EXPECT_EQ(view.ListedLayers()[1], sheets.sheets.back().layer);
    }
    EXPECT_EQ(document.map.GetCount(), count + 3);
    EXPECT_EQ(view.List().count(), count + 3);
}

TEST_F(LayerListTest, PropertiesAndReloadMarkTheDocumentAndUpdateAsTheirResultSays)
{
    CLayerListView& view = ShowList();
    Select({0});
    sheets.edit = [](CMapLayer& layer) {
        LayerSettings settings = layer.GetSettings();
        settings.name = "Renamed";
        layer.ApplyDisplaySettings(settings);
    };
    sheets.results = {2};
    view.OnLayerProperties();
    EXPECT_EQ(document.modified, 1);
    EXPECT_TRUE(document.listHints.empty());
    EXPECT_EQ(view.List().item(0)->text().toStdString(), "Renamed");
    sheets.results = {1};
    view.OnLayerProperties();
    EXPECT_EQ(document.listHints, std::vector<UpdateHint> {UpdateHint::kRefreshWithoutMoving});
    sheets.results = {0};
    view.OnLayerProperties();
    EXPECT_EQ(document.modified, 2);

    CMapLayer& bottom = *list->ListedLayers().back();
    Select({list->List().count() - 1});
    ASSERT_TRUE(bottom.GetLoadedFlag());
    const int passes = this->view->GetPassCount();
    view.OnReloadLayer();
    EXPECT_FALSE(bottom.GetLoadedFlag());
    EXPECT_EQ(document.modified, 3);
    // The view draws again, asking the layer for its picture anew.
    EXPECT_TRUE(WaitForPasses(passes + 1));
}

// The cities' sheet is cancelled after a picture was pasted into the layer's symbol library: the
// library keeps the picture, and the document must be saved to keep it too.
TEST_F(LayerListTest, APictureImportedInACancelledSheetMarksTheDocument)
{
    CLayerListView& view = ShowList();
    const std::vector<std::string> names = ListedNames();
    const auto cities = std::find(names.begin(), names.end(), "Cities");
    ASSERT_NE(cities, names.end());
    Select({int(cities - names.begin())});
    sheets.edit = [](CMapLayer& layer) {
        layer.GetSymbolLibrary()->Add(new CSymbolDefinition("pasted\tPicture", layer.GetSymbolLibrary()));
    };
    sheets.results = {0};
    view.OnLayerProperties();
    ASSERT_EQ(sheets.sheets.size(), 1u);
    EXPECT_EQ(sheets.sheets.back().layer->GetSettings().name, "Cities");
    EXPECT_EQ(document.modified, 1);
}

// The selection survives a rebuild of the list.
TEST_F(LayerListTest, ARebuildKeepsTheSelection)
{
    CLayerListView& view = ShowList();
    Select({1, 3});
    view.OnUpdate(UpdateHint::kRefreshWithoutMoving);
    ASSERT_EQ(view.List().selectedItems().size(), 2);
    EXPECT_TRUE(view.List().item(1)->isSelected());
    EXPECT_TRUE(view.List().item(3)->isSelected());
}

} // namespace

namespace {

// A layer file dropped on the list joins the map; other files are left alone.
TEST_F(LayerListTest, ALayerFileDroppedOnTheListJoinsTheMap)
{
    CLayerListView& view = ShowList();
    const std::string layer = (dir / "dropped.MDLAYER").string();
    ASSERT_TRUE(ExportLayerFile(*view.ListedLayers().front(), layer));
    const int count = document.map.GetCount();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(layer)),
        QUrl::fromLocalFile(QString::fromStdString((dir / "notes.txt").string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &drop);
    EXPECT_EQ(document.map.GetCount(), count + 1);
    EXPECT_EQ(view.List().count(), count + 1);

    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir / "notes.txt").string()))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, {});
    refused.setAccepted(false);
    QApplication::sendEvent(&view, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

} // namespace
