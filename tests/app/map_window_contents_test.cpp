// What a map window holds while its map is cleared, read again or replaced, through the real
// program: the view's selection and the object under the mouse never outlive the map they
// belong to (a failed reload, clicks while a slow reload or another map loads, a double click
// following an object's link), and an open that fails or is stopped keeps the map the window
// shows, with Back still usable.
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/map_child_frame.h"
#include "app/map_document.h"
#include "app/view/map_view.h"
#include "graphics/graphics_library.h"
#include "graphics/window_surface.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"
#include "platform/messages/message_ids.h"
#include "platform/net/internet_session.h"
#include "tests/app/app_test_support.h"
#include "tests/app/map_tool_test_support.h"
#include "tests/app/map_view_test_support.h"
#include "tests/datasource/data_server.h"
#include "ui/dialogs/remembered_text_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace {

class MapWindowContentsTest : public ::testing::Test {
protected:
    MapWindowContentsTest()
        : server_(testsupport::CDataServer::Options {.roots = {folders_.Path().string()}})
    {
        StartGraphicsLibrary();
        OpenInternetSession("MapDesk tests");
        for (const char* name : {"A", "B"})
            std::filesystem::copy_file(
                viewtest::SampleMap(), folders_.Path() / (std::string(name) + ".mdmap"));
    }
    ~MapWindowContentsTest() override
    {
        started_.reset();
        CloseInternetSession();
        StopGraphicsLibrary();
    }

    std::string Map(const std::string& name) const { return (folders_.Path() / (name + ".mdmap")).string(); }
    std::string Served(const std::string& knobs, const std::string& name) const
    {
        return server_.Url((knobs.empty() ? "/" : "/k/" + knobs + "/") + name + ".mdmap");
    }

    // The program started with the location shown and drawn in its one map window.
    CMapView& Shown(const std::string& location)
    {
        started_ = std::make_unique<apptest::StartedApp>(folders_, std::string("-"), true);
        EXPECT_TRUE(started_->started);
        Frame().resize(900, 700);
        Frame().show();
        started_->app.OpenDocumentFile(location);
        EXPECT_NE(Frame().ActiveMapFrame(), nullptr);
        CMapView& view = Frame().ActiveMapFrame()->View();
        Drawn(view);
        return view;
    }
    // Waits until the view has drawn its map and the map can be used.
    static void Drawn(CMapView& view)
    {
        EXPECT_TRUE(viewtest::WaitFor([&] {
            return view.GetPassCount() >= 1 && !view.IsRedrawNeeded() && !view.IsDrawing()
                && view.CanUseMap();
        }));
    }
    CMainFrame& Frame() { return started_->Frame(); }
    CMapDocument& Document() { return Frame().ActiveMapFrame()->Document(); }

    // Everything in the view selected by dragging a rectangle over it, and the mouse left over
    // an object.
    static void SelectAllAndHover(CMapView& view)
    {
        tooltest::Mouse mouse(view);
        const QPoint from(2, 2), to(view.width() - 3, view.height() - 3);
        mouse.Move(from).Press(from).Drag(from, to).Release(to);
        EXPECT_GT(view.GetSelection().GetCount(), 10);
        EXPECT_NE(HoverSomeObject(view), nullptr);
    }
    // Moves the mouse over the view until an object lies under it.
    static CMapFeature* HoverSomeObject(CMapView& view)
    {
        tooltest::Mouse mouse(view);
        for (int y = view.height() / 3; y < view.height(); y += 17)
            for (int x = view.width() / 4; x < view.width(); x += 23) {
                mouse.Move(QPoint(x, y));
                if (view.GetHoveredObject())
                    return view.GetHoveredObject();
            }
        return nullptr;
    }
    // What a user does in a window: moves, clicks, a double click, a drag.
    static void UseTheMouse(CMapView& view)
    {
        tooltest::Mouse mouse(view);
        const QPoint a(view.width() / 2, view.height() / 2), b(a.x() + 60, a.y() + 40);
        mouse.Move(a).Click(a).Move(b).Click(b);
        mouse.Click(a).SecondClick(a);
        mouse.Press(a).Drag(a, b).Release(b);
        mouse.Click(a, Qt::LeftButton, Qt::ShiftModifier);
    }
    static void ExpectNothingOfTheOldMap(const CMapView& view)
    {
        EXPECT_EQ(view.GetSelection().GetCount(), 0);
        EXPECT_EQ(view.GetHoveredObject(), nullptr);
    }

    // Types the location into Open Location and confirms it.
    bool OpenLocation(const std::string& location)
    {
        return apptest::RunCommandDialog<CRememberedTextDialog>(
            Frame(), cmd::kOpenByName, [&](CRememberedTextDialog& dialog) {
                auto* edit = dialog.findChild<QLineEdit*>("text_1044");
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromStdString(location));
                QTest::mouseClick(
                    dialog.findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok),
                    Qt::LeftButton);
            });
    }

    apptest::AppFolders folders_;
    testsupport::CDataServer server_;
    CScriptedMessageSink messages_;
    std::unique_ptr<apptest::StartedApp> started_;
};

// A reload that fails leaves the window empty; the selection and the hovered object went with
// the map, so the mouse in the empty window finds nothing to touch.
TEST_F(MapWindowContentsTest, AFailedReloadLeavesAnEmptyWindowThatTheMouseCanUse)
{
    CMapView& view = Shown(Map("A"));
    SelectAllAndHover(view);
    testsupport::WriteBytes(Map("A"), {'n', 'o', ' ', 'm', 'a', 'p'});
    ASSERT_TRUE(Frame().Commands().Execute(cmd::kReload));
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgMapNotOpened});
    ASSERT_NE(Frame().ActiveMapFrame(), nullptr);
    EXPECT_FALSE(Document().GetMapData()->IsLoaded());
    ExpectNothingOfTheOldMap(view);
    UseTheMouse(view);
    ExpectNothingOfTheOldMap(view);
    // The surface shows the background, not the old map's picture.
    const QImage shown = view.GetSurface()->FrontImage();
    EXPECT_EQ(shown.pixel(view.width() / 2, view.height() / 2), shown.pixel(5, 5));
}

// While a slow reload reads the map again, the user clicks and drags in the window.
TEST_F(MapWindowContentsTest, ClicksWhileASlowReloadRunsFindNoOldObjects)
{
    CMapView& view = Shown(Served("slow-15", "A"));
    SelectAllAndHover(view);
    bool clicked = false;
    QTimer::singleShot(300, [&] {
        ExpectNothingOfTheOldMap(view);
        UseTheMouse(view);
        clicked = true;
    });
    ASSERT_TRUE(Frame().Commands().Execute(cmd::kReload));
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(messages_.ShownIds().empty());
    ASSERT_TRUE(Document().GetMapData()->IsLoaded());
    Drawn(view);
    UseTheMouse(view);
}

// Another map opened into the window: the shown map stays usable while the new one arrives,
// and what was selected or hovered in it goes when the new map takes its place.
TEST_F(MapWindowContentsTest, TheShownMapStaysUntilTheMapOpenedIntoItsWindowHasBeenRead)
{
    CMapView& view = Shown(Map("A"));
    SelectAllAndHover(view);
    CMapData* shownMap = Document().GetMapData();
    const int layers = shownMap->GetCount();
    bool clicked = false;
    QTimer::singleShot(300, [&] {
        EXPECT_EQ(Document().GetLocation(), Map("A"));
        EXPECT_TRUE(Document().GetMapData()->IsLoaded());
        UseTheMouse(view);
        HoverSomeObject(view);
        clicked = true;
    });
    EXPECT_NE(started_->app.OpenDocumentFile(Served("slow-15", "B")), nullptr);
    EXPECT_TRUE(clicked);
    ASSERT_EQ(Frame().MapFrames().size(), 1u);
    EXPECT_EQ(Document().GetLocation(), Served("slow-15", "B"));
    ASSERT_TRUE(Document().GetMapData()->IsLoaded());
    EXPECT_EQ(Document().GetMapData()->GetCount(), layers);
    ExpectNothingOfTheOldMap(view);
    Drawn(view);
    UseTheMouse(view);
    EXPECT_TRUE(messages_.ShownIds().empty());
}

// A double click on an object whose link names a map opens that map into the window; whether
// it opens or fails, nothing of the double-clicked object is used after its map went.
TEST_F(MapWindowContentsTest, ADoubleClickFollowingAnObjectsLinkToAMap)
{
    struct Case {
        const char* name;
        bool opens;
    };
    for (const Case c : {Case {"missing", false}, Case {"B", true}}) {
        SCOPED_TRACE(c.name);
        messages_.Clear();
        CMapView& view = Shown(Map("A"));
        CMapFeature* object = HoverSomeObject(view);
        ASSERT_NE(object, nullptr);
        object->SetKey(Map(c.name));
        tooltest::Mouse mouse(view);
        const QPoint point = view.GetLastToolPoint();
        mouse.Click(point).SecondClick(point);
        ASSERT_EQ(Frame().MapFrames().size(), 1u);
        CMapView& shown = Frame().ActiveMapFrame()->View();
        EXPECT_EQ(&shown, &view);
        EXPECT_TRUE(Document().GetMapData()->IsLoaded());
        if (c.opens) {
            EXPECT_EQ(Document().GetLocation(), Map("B"));
            ExpectNothingOfTheOldMap(view);
            EXPECT_TRUE(messages_.ShownIds().empty());
        } else {
            EXPECT_EQ(Document().GetLocation(), Map("A"));
            EXPECT_EQ(messages_.ShownIds().size(), 1u);
        }
        Drawn(view);
        UseTheMouse(view);
    }
}

// Open Location with what cannot be opened (a file that is not there, a server's error page or
// error document, a download the user stops) keeps the map the window shows, and Back.
TEST_F(MapWindowContentsTest, AFailedOrStoppedOpenKeepsTheShownMapAndBack)
{
    struct Case {
        std::string location;
        bool stop; // Stop pressed while the map arrives
    };
    const Case cases[] = {
        {Map("missing"), false},
        {Served("status-404", "B"), false},
        {Served("errordoc-1007", "B"), false},
        {Served("slow-30", "B"), true},
    };
    CMapView& view = Shown(Map("A"));
    ASSERT_NE(started_->app.OpenDocumentFile(Map("B")), nullptr);
    Drawn(view);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        messages_.Clear();
        SelectAllAndHover(view);
        const int selected = view.GetSelection().GetCount();
        if (c.stop)
            QTimer::singleShot(400, [&] { Frame().Commands().Execute(cmd::kStop); });
        ASSERT_TRUE(OpenLocation(c.location));
        ASSERT_EQ(Frame().MapFrames().size(), 1u);
        EXPECT_EQ(&Frame().ActiveMapFrame()->View(), &view);
        EXPECT_EQ(Document().GetLocation(), Map("B"));
        EXPECT_TRUE(Document().GetMapData()->IsLoaded());
        EXPECT_EQ(view.GetSelection().GetCount(), selected);
        EXPECT_TRUE(view.CanUseMap());
        Frame().UpdateCommandStates();
        EXPECT_TRUE(Frame().Commands().QueryState(cmd::kGoBack).IsEnabled());
        UseTheMouse(view);
    }
    ASSERT_TRUE(Frame().Commands().Execute(cmd::kGoBack));
    EXPECT_EQ(Document().GetLocation(), Map("A"));
}

} // namespace
