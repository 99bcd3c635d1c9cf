// The sample map opened from a working copy, a layer's property sheet on it driven through its
// widgets, and the faked services and style dialogs the sheet's pages answer through; optionally
// the data server that answers the pages' catalogue and class requests.
#pragma once

#include "ui/layerprops/layer_property_sheet.h"

#include "compress/compressed_file.h"
#include "datasource/catalog/data_source_session.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/services/map_services.h"
#include "platform/messages/scripted_message_sink.h"
#include "platform/net/internet_session.h"
#include "tests/datasource/data_server.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/datasource/fake_transfer_host.h"
#include "tests/datasource/fetching_app.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/ui/fake_style_dialogs.h"
#include "tools/maprender/headless_view.h"
#include "ui/property_sheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace testsupport {

class LayerSheet : public ::testing::Test {
protected:
    void SetUp() override { OpenSample("working.cfb"); }
    // A fresh working copy of the sample map under the name.
    void OpenSample(const std::string& fileName)
    {
        map_.reset();
        working_ = (dir_ / fileName).string();
        ASSERT_EQ(DecompressFile(std::string(MAPDESK_DATA_DIR) + "/sample.mdmap", working_), 0);
        map_ = std::make_unique<CMapData>(&view_);
        map_->Open("sample.mdmap", working_);
        view_.Fit({-2e7, -1e7, 2e7, 1e7}, 1000, 500);
        g_layerSheetLastPage = 0;
    }

    CMapLayer& Layer(int index) { return *map_->GetLayers().at(static_cast<std::size_t>(index)); }
    CMapLayer& VisibleLayer()
    {
        for (CMapLayer* layer : map_->GetLayers())
            if (layer->IsVisible())
                return *layer;
        throw std::runtime_error("no visible layer");
    }

    template <class W> static W* Field(CLayerPropertySheet& sheet, const char* name)
    {
        W* w = sheet.Sheet().findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Shows the sheet, lets the edit work on its widgets, confirms it: the verdict, or -1 when
    // the sheet stayed open.
    int Confirm(CMapLayer& layer, bool newLayer, const std::function<void(CLayerPropertySheet&)>& edit)
    {
        CLayerPropertySheet sheet(layer, newLayer);
        sheet.SetStyleDialogs(&styleDialogs_);
        sheet.Sheet().show();
        edit(sheet);
        sheet.Sheet().accept();
        if (sheet.Sheet().result() != QDialog::Accepted)
            return -1;
        sheet.Apply();
        return sheet.GetResult();
    }

    ScratchDir dir_;
    fakes::FakeHost host_ {dir_.Path()};
    fakes::FakeStyleDialogs styleDialogs_;
    CScriptedMessageSink messages_;
    headless::WholeMapView view_;
    std::string working_;
    std::unique_ptr<CMapData> map_;
};

// The same with the reference data server over the sample database, the program's own fetch
// path, the run's accounts and a credentials dialog answered from a script.
class LayerSheetOnServer : public LayerSheet {
protected:
    LayerSheetOnServer() { OpenInternetSession("MapDesk tests", {}); }
    ~LayerSheetOnServer() override { CloseInternetSession(); }

    static CDataServer::Options WithSampleData()
    {
        CDataServer::Options options;
        options.extraArguments
            = {"--config", (dataserver::SampleDatabase().parent_path() / "dataserver.ini").string()};
        return options;
    }
    // The layer's data comes from the test's server.
    void LinkToServer(CMapLayer& layer)
    {
        LayerDataLink link = layer.GetDataLink();
        link.serverName = server_.Url("/data");
        layer.SetDataLink(link);
    }

    CDataServer server_ {WithSampleData()};
    CFakeTransferHost transfers_ {dir_.Path()};
    CFetchingApp app_;
    ScopedMapModelServices services_ {{&app_, &host_.tempFiles, &host_.dataSource}};
    CDataSourceSession session_;
    ScopedDataSourceSession run_ {session_};
};

} // namespace testsupport
