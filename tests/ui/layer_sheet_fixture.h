// The sample map opened from a working copy, a layer's property sheet on it driven through its
// widgets, and the faked services the sheet's dialogs answer through.
#pragma once

#include "ui/layerprops/layer_property_sheet.h"

#include "compress/compressed_file.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "platform/messages/scripted_message_sink.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"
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
    CScriptedMessageSink messages_;
    headless::WholeMapView view_;
    std::string working_;
    std::unique_ptr<CMapData> map_;
};

} // namespace testsupport
