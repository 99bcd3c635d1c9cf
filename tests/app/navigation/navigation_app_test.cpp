// Navigation in the program: the main frame's commands on maps A, B and C (copies of the
// sample map) as sequences with the window and view that result, a location that fails in
// between, reload, and home and favourites across a restart of the application object with
// the same private profile.
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/map_child_frame.h"
#include "app/map_document.h"
#include "app/navigation/navigator.h"
#include "app/view/geographic_position.h"
#include "app/view/map_view.h"
#include "app/view/view_request.h"
#include "graphics/graphics_library.h"
#include "mapmodel/map_data.h"
#include "tests/app/app_test_support.h"
#include "tests/app/map_view_test_support.h"

#include <QMdiArea>
#include <QMenu>

#include <filesystem>

namespace {

// The three maps have the same content under different names, so the location alone tells which
// one a window shows. The tests hold StartedApp as a local, so the application is gone before
// TearDown stops the graphics library.
class NavigationAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartGraphicsLibrary());
        for (const char* name : {"A", "B", "C"}) {
            // copy_file throws when the target exists, so the folder must not hold these names
            // yet.
            const std::filesystem::path copy = folders.Path() / (std::string(name) + ".mdmap");
            std::filesystem::copy_file(viewtest::SampleMap(), copy);
        }
    }
    void TearDown() override { StopGraphicsLibrary(); }

    std::string Map(const std::string& name) const { return (folders.Path() / (name + ".mdmap")).string(); }
    static void Show(apptest::StartedApp& started)
    {
        started.Frame().resize(900, 700);
        started.Frame().show();
        QApplication::processEvents();
    }
    static std::string Active(apptest::StartedApp& started)
    {
        // A frame without a map window gives a text too, so the step table can expect it like a
        // location.
        CMapChildFrame* window = started.Frame().ActiveMapFrame();
        return window ? window->Document().GetLocation() : std::string("(none)");
    }
    static bool WaitForDrawing(CMapView& view)
    {
        // A view that has not begun to draw is not drawing either, so a pass must have been
        // counted as well.
        return viewtest::WaitFor([&] { return view.GetPassCount() >= 1 && !view.IsDrawing(); });
    }

    apptest::AppFolders folders;
    CScriptedMessageSink messages;
};

TEST_F(NavigationAppTest, BackForwardHomeAndReloadAsSequences)
{
    std::filesystem::path home = folders.Path() / "A.mdmap";
    {
        // The home step far below depends on this entry, so it is stored before the application
        // object is created.
        auto profile = folders.OpenProfile();
        profile->setValue("Settings/Home", QString::fromStdString(home.string()));
    }
    apptest::StartedApp started(folders, std::string("-"), true);
    ASSERT_TRUE(started.started);
    Show(started);
    CCommandTable& commands = started.Frame().Commands();
    struct Step {
        std::string action; // open X, back, forward, home, reload, close
        std::string active; // the map of the active window, "(none)" without one
        std::size_t windows;
    };
    const std::string missing = (folders.Path() / "missing.mdmap").string();
    // The failed open adds nothing to the history: back from B still gives A. Closing the window
    // does not empty the history either, for home finds A at its old place, with B and then C
    // ahead, and the last forward stays on C, the newest.
    const Step steps[] = {
        {"open A", Map("A"), 1},
        {"open B", Map("B"), 1},
        {"open C", Map("C"), 1},
        {"back", Map("B"), 1},
        {"back", Map("A"), 1},
        {"forward", Map("B"), 1},
        {"reload", Map("B"), 1},
        {"open missing", Map("B"), 1}, // the window keeps the map it showed
        {"back", Map("A"), 1},
        {"forward", Map("B"), 1},
        {"close", "(none)", 0},
        {"back", "(none)", 0}, // nothing to go back from
        {"home", Map("A"), 1},
        {"forward", Map("B"), 1},
        {"forward", Map("C"), 1},
        {"forward", Map("C"), 1},
    };
    // The name after "open " begins at index 5, so "open B" gives B. The last branch takes any
    // action not named before it as reload.
    for (const Step& step : steps) {
        messages.Clear();
        if (step.action == "open missing")
            started.app.OpenDocumentFile(missing);
        else if (step.action.rfind("open ", 0) == 0)
            started.app.OpenDocumentFile(Map(step.action.substr(5)));
        else if (step.action == "back")
            commands.Execute(cmd::kGoBack);
        else if (step.action == "forward")
            commands.Execute(cmd::kGoForward);
        else if (step.action == "home")
            commands.Execute(cmd::kGoHome);
        else if (step.action == "close")
            commands.Execute(cmd::kFileClose);
        else
            commands.Execute(cmd::kReload);
        EXPECT_EQ(Active(started), step.active) << step.action;
        EXPECT_EQ(started.Frame().MapFrames().size(), step.windows) << step.action;
        // The failure text may call front() because it is evaluated only when the expectation
        // fails, and then the list has an entry.
        if (step.action == "open missing")
            EXPECT_FALSE(messages.Shown().empty());
        else
            EXPECT_TRUE(messages.Shown().empty()) << step.action << ": " << messages.Shown().front().text;
        // The close and back steps leave no window to ask. After the failed open this checks that
        // the map kept on show is still loaded.
        if (CMapChildFrame* window = started.Frame().ActiveMapFrame())
            EXPECT_TRUE(window->Document().GetMapData()->IsLoaded()) << step.action;
    }
}

// A changed map is read again only after Yes; the view then shows the whole map again.
TEST_F(NavigationAppTest, ReloadingAChangedMapAsksFirst)
{
    apptest::StartedApp started(folders, Map("A"));
    Show(started);
    CMapChildFrame* window = started.Frame().ActiveMapFrame();
    ASSERT_NE(window, nullptr);
    CMapDocument& document = window->Document();
    const int layers = document.GetMapData()->GetCount();
    document.SetModifiedFlag(true);
    // No leaves the document as it was, with its modified flag; only the Yes below lets the reload
    // run and clear it.
    messages.Answer({kAnswerNo});
    started.Frame().Commands().Execute(cmd::kReload);
    EXPECT_TRUE(document.IsModified());
    messages.Answer({kAnswerYes});
    started.Frame().Commands().Execute(cmd::kReload);
    EXPECT_EQ(messages.ShownIds(), (std::vector<int> {62038, 62038}));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetMapData()->GetCount(), layers);
    EXPECT_EQ(document.GetLocation(), Map("A"));
}

// The home entry's view request and a favourite stored in one run open their map with its view
// in the next run of the program on the same profile.
TEST_F(NavigationAppTest, HomeAndFavouritesAcrossARestart)
{
    // Declared outside the block because the second run compares its view with the point computed
    // in the first.
    MapPoint centre;
    {
        apptest::StartedApp first(folders, Map("B"));
        Show(first);
        CMapChildFrame* window = first.Frame().ActiveMapFrame();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WaitForDrawing(window->View()));
        const MapHeader& header = *window->Document().GetMapData()->GetHeader();
        // AddFavourite takes its centre in map units, so 48 north, 11 east goes through the map's
        // own settings first.
        ASSERT_TRUE(GeographicToMap(header.settings, {48.0, 11.0}, centre));
        messages.Clear();
        // The comma separates the fields of a stored favourite, so a name with one is refused with
        // a message and nothing is stored; the count of 1 below relies on that.
        ASSERT_FALSE(first.Frame().Navigation().AddFavourite("Munich, roughly", centre.x, centre.y, 400000));
        EXPECT_EQ(messages.ShownIds(), std::vector<int> {62042});
        ASSERT_TRUE(first.Frame().Navigation().AddFavourite("Munich", centre.x, centre.y, 400000));
        first.profile->setValue(
            "Settings/Home", QString::fromStdString(Map("C") + FormatViewRequest(-33.9, 18.4, 200, "km")));
    }
    apptest::StartedApp second(folders);
    Show(second);
    CMapChildFrame* home = second.Frame().ActiveMapFrame();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->Document().GetLocation(), Map("C"));
    viewtest::WaitFor([&] { return home->View().CanUseMap(); }, 5000);
    double visible[4];
    home->View().GetVisibleWorldRect(visible);
    GeographicPosition shown;
    // The middle of the visible rectangle, from its x values at 0 and 2 and its y values at 1 and
    // 3, is turned back into degrees to compare with the request.
    ASSERT_TRUE(MapToGeographic(home->Document().GetMapData()->GetHeader()->settings,
        {(visible[0] + visible[2]) / 2, (visible[1] + visible[3]) / 2}, shown));
    EXPECT_NEAR(shown.latitude, -33.9, 0.5);
    EXPECT_NEAR(shown.longitude, 18.4, 0.5);

    ASSERT_EQ(second.Frame().Navigation().GetFavouriteCount(), 1);
    // 32803 is the command id of the first favourite.
    ASSERT_TRUE(second.Frame().Navigation().OpenFavourite(32803));
    CMapChildFrame* favourite = second.Frame().ActiveMapFrame();
    ASSERT_NE(favourite, nullptr);
    EXPECT_EQ(favourite->Document().GetLocation(), Map("B"));
    QApplication::processEvents();
    favourite->View().GetVisibleWorldRect(visible);
    // The centre may be off by 4000 map units across and by 200000 up or down, both taken from the
    // stored width of 400000.
    EXPECT_NEAR((visible[0] + visible[2]) / 2, centre.x, 400000 * 0.01);
    EXPECT_NEAR((visible[1] + visible[3]) / 2, centre.y, 400000 * 0.5);
}

// The favourites of the Favourites menu wait while the active map's view runs a long command.
TEST_F(NavigationAppTest, FavouritesWaitForTheViewsLongCommands)
{
    apptest::StartedApp started(folders, Map("A"));
    Show(started);
    CMapChildFrame* window = started.Frame().ActiveMapFrame();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForDrawing(window->View()));
    ASSERT_TRUE(started.Frame().Navigation().AddFavourite("Cape Town", 0, 0, 400000));
    QMenu* favourites = nullptr;
    for (QMenu* menu : started.Frame().findChildren<QMenu*>())
        if (menu->actions().contains(started.Frame().Commands().Action(cmd::kAddFavourite)))
            favourites = menu;
    ASSERT_NE(favourites, nullptr);
    const auto favouriteEnabled = [&] {
        // Emitted by hand, this brings the menu up to date without showing it. The actions are
        // looked up anew on each call because filling the menu may replace them.
        Q_EMIT favourites->aboutToShow();
        for (QAction* action : favourites->actions())
            if (action->text() == "Cape Town")
                return action->isEnabled();
        // The explicit failure matters for the middle check, where a favourite absent from the
        // menu would otherwise pass as a disabled one.
        ADD_FAILURE() << "the favourite is not in the menu";
        return false;
    };
    EXPECT_TRUE(favouriteEnabled());
    window->View().BeginModalTool();
    EXPECT_FALSE(favouriteEnabled());
    window->View().EndModalTool();
    EXPECT_TRUE(favouriteEnabled());
}

} // namespace
