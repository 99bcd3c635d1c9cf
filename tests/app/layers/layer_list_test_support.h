// What the layer list tests share: the sample map in a document with a map view and a layer
// list beside it, a frame that expands and compresses layer files as the program's does, a
// temporary-file registry in the test's folder and property sheets answered by the test.
#pragma once

#include "app/layers/layer_list_view.h"
#include "compress/compressed_file.h"
#include "mapmodel/layers/map_layer.h"
#include "platform/messages/scripted_message_sink.h"
#include "tests/app/map_view_test_support.h"
#include "tests/mapmodel/fake_services.h"
#include "ui/layerprops/layer_sheets.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace layertest {

class CompressingFrame : public viewtest::FakeFrame {
public:
    int CompressFile(const std::string& source, const std::string& target, bool) override
    {
        ++compressions;
        if (failCompression)
            return -1;
        return ::CompressFile(source, target) == 0 ? 0 : -1;
    }
    int compressions = 0;
    bool failCompression = false;
};

class ScratchTempFiles : public ITempFileRegistry {
public:
    explicit ScratchTempFiles(const testsupport::ScratchDir& dir)
        : dir_(dir)
    {
    }
    bool CreateTempFile(std::string& name) override
    {
        name = (dir_ / ("temp" + std::to_string(++count))).string();
        return true;
    }
    int count = 0;

private:
    const testsupport::ScratchDir& dir_;
};

// The layer property sheet: each run answers with the next result (OK and the change).
class ScriptedSheets : public ILayerSheets {
public:
    int RunLayerPropertySheet(CMapLayer& layer, bool newLayer, int& result) override
    {
        sheets.push_back({&layer, newLayer});
        if (edit)
            edit(layer);
        result = results.empty() ? 0 : results.front();
        if (!results.empty())
            results.erase(results.begin());
        return result > 0 ? 1 : 2;
    }

    struct Sheet {
        CMapLayer* layer;
        bool newLayer;
    };
    std::vector<Sheet> sheets;
    std::vector<int> results;
    std::function<void(CMapLayer&)> edit;
};

class ScriptedFileDialogs : public ILayerFileDialogs {
public:
    std::vector<std::string> ChooseLayerFilesToOpen() override { return open; }
    std::optional<std::string> ChooseExportFile(const std::string& proposed) override
    {
        proposals.push_back(proposed);
        return exportTarget;
    }
    std::vector<std::string> open;
    std::optional<std::string> exportTarget;
    std::vector<std::string> proposals;
};

// The map document of one map window: the map view and the layer list tell each other of
// their changes through it.
class ListDocument : public viewtest::FakeDocument, public ILayerListDocument {
public:
    CMapData* GetMapData() override { return &map; }
    bool CanUseMap() const override { return usable && (!mapView || mapView->CanUseMap()); }
    void DeselectLayerObjects(CMapLayer& layer) override { deselected.push_back(layer.GetSettings().name); }
    void SetModifiedFlag() override { ++modified; }
    void UpdateOtherViews(UpdateHint hint) override
    {
        listHints.push_back(hint);
        if (mapView)
            mapView->OnUpdate(nullptr, hint);
    }
    // The map view's updates reach the list.
    void UpdateOtherViews(CMapView* sender, UpdateHint hint) override
    {
        viewtest::FakeDocument::UpdateOtherViews(sender, hint);
        if (list)
            list->OnUpdate(hint);
    }

    CMapView* mapView = nullptr;
    CLayerListView* list = nullptr;
    bool usable = true;
    int modified = 0;
    std::vector<UpdateHint> listHints;
    std::vector<std::string> deselected;
};

// The sample map's window: the layer list and the map view, both shown.
class LayerListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartGraphicsLibrary());
        ASSERT_TRUE(document.Open(viewtest::SampleMap(), dir));
    }
    void TearDown() override
    {
        list.reset();
        view.reset();
        StopGraphicsLibrary();
    }

    CLayerListView& ShowList(bool withView = true)
    {
        if (withView) {
            view = std::make_unique<CMapView>(
                document, [](CWindowSurface&) { return std::make_unique<viewtest::PumpingMonitor>(); });
            document.view = view.get();
            document.mapView = view.get();
            view->resize(600, 400);
            view->show();
            view->OnInitialUpdate();
            EXPECT_TRUE(WaitForPasses(1));
        }
        list = std::make_unique<CLayerListView>(document);
        document.list = list.get();
        list->SetFileDialogs(&files);
        list->SetLayerSheets(&sheets);
        list->resize(220, 700);
        list->show();
        list->OnUpdate(UpdateHint::kRebuildFromHeader);
        return *list;
    }
    bool WaitForPasses(int count)
    {
        return viewtest::WaitFor([&] { return view->GetPassCount() >= count && !view->IsDrawing(); });
    }
    QImage Front() const
    {
        view->GetSurface()->EndIfCurrent();
        return view->GetSurface()->FrontImage().copy();
    }
    std::vector<std::string> ListedNames() const
    {
        std::vector<std::string> names;
        for (CMapLayer* layer : list->ListedLayers())
            names.push_back(layer->GetSettings().name);
        return names;
    }
    // The map's layers from the last drawn to the first, as the list should show them.
    std::vector<std::string> MapNamesTopFirst() const
    {
        std::vector<std::string> names;
        CLayerIterator it(document.map);
        while (CMapLayer* layer = it.Next())
            names.insert(names.begin(), layer->GetSettings().name);
        return names;
    }
    void Select(std::initializer_list<int> rows)
    {
        list->List().clearSelection();
        for (int row : rows)
            list->List().item(row)->setSelected(true);
        if (rows.size() > 0)
            list->List().setCurrentItem(list->List().item(*rows.begin()), QItemSelectionModel::NoUpdate);
    }

    testsupport::ScratchDir dir;
    CompressingFrame frame;
    ScratchTempFiles temps {dir};
    ScriptedSheets sheets;
    ScopedMapModelServices services {MapModelServices {&frame, &temps, nullptr}};
    CScriptedMessageSink messages;
    ScriptedFileDialogs files;
    ListDocument document;
    std::unique_ptr<CMapView> view;
    std::unique_ptr<CLayerListView> list;
};

} // namespace layertest
