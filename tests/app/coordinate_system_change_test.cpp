// A change of the map's coordinate system in the map's properties, on the sample map, whose layers
// keep their pictures in the map file and name no data server: what the user is told about the
// layers that cannot be drawn anew, while the map is drawn, zoomed and saved.
#include "app/map_child_frame.h"
#include "app/map_document.h"
#include "app/map_properties_command.h"
#include "app/view/map_view.h"
#include "coordsys/coordinate_system.h"
#include "coordsys/dictionary_file.h"
#include "graphics/graphics_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "platform/messages/message_ids.h"
#include "tests/app/app_test_support.h"
#include "tests/app/map_view_test_support.h"

#include <gmock/gmock.h>

using namespace apptest;

namespace {

// The properties sheet answered with another coordinate system.
class NewSystem : public IMapPropertiesCommand {
public:
    explicit NewSystem(const char* key)
        : key_(key)
    {
    }
    bool Run(MapPropertiesValues& edit, QWidget*) override
    {
        SetDictionaryDirectory(MAPDESK_DATA_DIR "/");
        const std::unique_ptr<CoordinateSystem> system = CreateCoordinateSystem(key_);
        EXPECT_TRUE(system) << key_;
        if (system)
            edit.header.settings.SetFromCoordinateSystem(*system);
        return system != nullptr;
    }

private:
    const char* key_;
};

class CoordinateSystemChangeTest : public ::testing::Test {
protected:
    CoordinateSystemChangeTest() { StartGraphicsLibrary(); }
    ~CoordinateSystemChangeTest() override { StopGraphicsLibrary(); }

    // The sample map opened from a copy into a window of the started program, and drawn.
    CMapView& Opened()
    {
        const std::filesystem::path copy = folders_.Path() / "world.mdmap";
        std::filesystem::copy_file(
            MAPDESK_DATA_DIR "/sample.mdmap", copy, std::filesystem::copy_options::overwrite_existing);
        started_.Frame().resize(900, 700);
        started_.Frame().show();
        document_ = started_.app.OpenDocumentFile(copy.string());
        EXPECT_NE(document_, nullptr);
        CMapView& view = started_.Frame().ActiveMapFrame()->View();
        Drawn(view);
        return view;
    }
    static void Drawn(CMapView& view)
    {
        const int passes = view.GetPassCount();
        EXPECT_TRUE(viewtest::WaitFor([&] { return view.GetPassCount() > passes && view.CanUseMap(); }));
    }
    std::vector<std::string> LayerNames() const
    {
        std::vector<std::string> names;
        CLayerIterator layers(*document_->GetMapData());
        while (CMapLayer* layer = layers.Next())
            names.push_back(layer->GetSettings().name);
        return names;
    }

    AppFolders folders_;
    CScriptedMessageSink messages_;
    StartedApp started_ {folders_};
    CMapDocument* document_ = nullptr;
};

// The layers are named once, together, with the reason; the redraws that follow (zooms) say
// nothing more and ask no server; a second change names them again.
TEST_F(CoordinateSystemChangeTest, TheLayersThatCannotBeDrawnAreNamedOnce)
{
    CMapView& view = Opened();
    ASSERT_NE(document_, nullptr);
    const std::vector<std::string> names = LayerNames();
    ASSERT_GE(names.size(), 2u);
    for (const char* key : {"EPSG4326", "ESRI54030"}) {
        SCOPED_TRACE(key);
        NewSystem command(key);
        document_->SetPropertiesCommand(&command);
        messages_.Clear();
        document_->OnProperties();
        Drawn(view);
        view.ZoomIn();
        Drawn(view);
        view.ZoomOut();
        Drawn(view);
        ASSERT_EQ(messages_.Shown().size(), 1u) << ::testing::PrintToString(messages_.ShownIds());
        const std::string& text = messages_.Shown()[0].text;
        for (const std::string& name : names)
            EXPECT_THAT(text, ::testing::HasSubstr(name));
        EXPECT_THAT(text, ::testing::HasSubstr("no data server"));
        EXPECT_THAT(messages_.ShownIds(), ::testing::Not(::testing::Contains(kMsgCannotFetch)));
    }
}

// Saving keeps each such layer without a picture and says so of each, without trying a server.
TEST_F(CoordinateSystemChangeTest, SavingSaysOfEachLayerThatItKeepsNoPicture)
{
    CMapView& view = Opened();
    ASSERT_NE(document_, nullptr);
    NewSystem command("EPSG4326");
    document_->SetPropertiesCommand(&command);
    document_->OnProperties();
    Drawn(view);
    messages_.Clear();
    messages_.Answer({kAnswerYes});
    EXPECT_TRUE(document_->DoFileSave());
    const std::vector<std::string> names = LayerNames();
    std::vector<std::string> told;
    for (const MessageBoxRequest& shown : messages_.Shown()) {
        EXPECT_NE(shown.id, kMsgCannotFetch) << shown.text;
        EXPECT_NE(shown.id, kMsgNotHttpLocation) << shown.text;
        if (shown.id == kMsgSaveWithoutPassword)
            continue;
        EXPECT_THAT(shown.text, ::testing::HasSubstr("without its picture"));
        told.push_back(shown.text);
    }
    ASSERT_EQ(told.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_THAT(told[i], ::testing::HasSubstr(names[i]));
}

} // namespace
