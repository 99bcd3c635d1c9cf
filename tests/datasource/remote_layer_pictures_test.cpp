// Remote layers drawn with pictures fetched from the reference data server: the sample map with
// every layer remote must draw exactly as the sample map with its stored pictures, the layers
// asking in one request, a protected layer after its credentials.
#include "compress/compressed_file.h"
#include "datasource/map_model_data_services.h"
#include "datasource/remote_fetch.h"
#include "graphics/graphics_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_data_messages.h"
#include "mapmodel/services/map_services.h"
#include "platform/messages/resource_text.h"
#include "tests/datasource/transfer_fixture.h"
#include "tools/maprender/headless_view.h"

#include <QImage>

#include <gmock/gmock.h>

#include <functional>

#include <filesystem>

using namespace testsupport;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 450;

// The main frame as the map model sees it, fetching through the program's fetch path.
class FetchingFrame : public headless::Frame {
public:
    int FetchToLocalFile(const std::string& location, std::string& localFile, bool& temporary,
        std::span<const std::uint8_t> body, int mode) override
    {
        ++fetches;
        const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
        return FetchRemoteToLocalFile(location, localFile, temporary, text, {}, mode);
    }
    bool GetVersionString(const std::string&, std::string& text) override
    {
        text = "1.0.0";
        return true;
    }
    int fetches = 0;
};

// The data-source calls of the map model; the tests need no class item labels.
class DataSource : public CMapModelDataServices {
public:
    std::string FormatClassItemLabel(const std::string&, const std::string&, int, int, bool) override
    {
        return {};
    }
};

class Messages : public IMapMessages {
public:
    int Show(int, const std::string&, Buttons) override { return kAnswerNo; }
};

class RemoteLayerPicturesTest : public TransferTest {
protected:
    RemoteLayerPicturesTest()
        : TransferTest(CDataServer::Options {.extraArguments = {"--protected-layer", "Cities"}})
    {
        StartGraphicsLibrary();
    }
    ~RemoteLayerPicturesTest() override { StopGraphicsLibrary(); }

    // The sample map drawn whole; with a server, every layer's picture comes from it.
    QImage Draw(const std::string& server, const std::function<void(CMapLayer&)>& change = {})
    {
        const std::string sample = (std::filesystem::path(MAPDESK_DATA_DIR) / "sample.mdmap").string();
        std::string expanded;
        host_.CreateTempFile(expanded);
        EXPECT_EQ(::DecompressFile(sample, expanded), 0);
        ScopedMapModelServices services(MapModelServices {&frame_, &tempFiles_, &dataSource_});
        headless::WholeMapView view;
        CMapData map(&view, &mapMessages_);
        map.Open(sample, expanded);
        if (!server.empty()) {
            for (CMapLayer* layer : map.GetLayers()) {
                LayerSettings settings = layer->GetSettings();
                settings.pictureStored = 0;
                layer->ApplyDisplaySettings(settings);
                LayerDataLink link = layer->GetDataLink();
                link.serverName = server;
                layer->SetDataLink(link);
                layer->DiscardPicture();
                if (change)
                    change(*layer);
            }
        }
        CWindowSurface surface(true);
        headless::FitWholeMap(surface, view, *map.GetHeader(), kWidth, kHeight);
        headless::CountingMonitor monitor;
        map.Draw(&surface, &monitor, true);
        surface.EndIfCurrent();
        return surface.FrontImage().convertToFormat(QImage::Format_RGB32);
    }

    struct TempFiles : ITempFileRegistry {
        bool CreateTempFile(std::string& name) override { return GetTransferHost()->CreateTempFile(name); }
    } tempFiles_;
    FetchingFrame frame_;
    DataSource dataSource_;
    Messages mapMessages_;
};

TEST_F(RemoteLayerPicturesTest, RemoteLayersDrawAsTheStoredPictures)
{
    const QImage stored = Draw({});
    ASSERT_FALSE(stored.isNull());
    // Plain, and in the compressed-file form stored and LZH-coded.
    for (const char* path : {"/attachments", "/k/compressed/attachments", "/k/lzh/attachments"}) {
        SCOPED_TRACE(path);
        server_->Reset();
        frame_.fetches = 0;
        CFakeTransferHost host(scratch_.Path());
        host.AnswerCredentials(std::make_pair("reader", "secret"));
        const QImage remote = Draw(server_->Url(path));
        EXPECT_EQ(stored.size(), remote.size());
        EXPECT_TRUE(stored == remote) << "the drawings differ";
        // The protected layer asked for credentials once, naming itself.
        ASSERT_EQ(host.CredentialPrompts().size(), 1u);
        EXPECT_EQ(host.CredentialPrompts()[0].location, "Cities");
        // One request for the five layers, one more for the protected layer with its credentials.
        EXPECT_EQ(frame_.fetches, 2);
        EXPECT_EQ(server_->Requests(), 2);
        EXPECT_TRUE(messages_.Shown().empty());
    }
}

TEST_F(RemoteLayerPicturesTest, ProtectedLayerStaysEmptyWithoutCredentials)
{
    const QImage stored = Draw({});
    const QImage remote = Draw(server_->Url("/attachments"));
    EXPECT_FALSE(stored == remote);
    EXPECT_EQ(host_.CredentialPrompts().size(), 1u);
}

TEST_F(RemoteLayerPicturesTest, LayerTheServerDoesNotKnowShowsTheServersDocument)
{
    host_.AnswerCredentials(std::make_pair("reader", "secret"));
    Draw(server_->Url("/attachments"), [](CMapLayer& layer) {
        if (layer.GetSettings().name == "Oceans") {
            LayerSettings settings = layer.GetSettings();
            settings.name = "Nowhere";
            layer.ApplyDisplaySettings(settings);
        }
    });
    ASSERT_EQ(messages_.Shown().size(), 1u);
    EXPECT_THAT(messages_.Shown()[0].text, ::testing::HasSubstr(LoadResourceString(62448)));
    EXPECT_THAT(messages_.Shown()[0].text, ::testing::HasSubstr("Nowhere"));
    EXPECT_TRUE(launcher_.Launched().empty());
}

} // namespace
