// Navigation against a host that opens locations as the program does (a location that fails
// closes the window; a location opened already keeps its history place): back and forward as
// sequences, home, reload's question, the web page, and the favourites with their menu.
#include "app/history_list.h"
#include "app/navigation/navigation_host.h"
#include "app/navigation/navigator.h"
#include "app/view/geographic_position.h"
#include "app/view/view_geometry.h"
#include "app/view/view_request.h"
#include "compress/compressed_file.h"
#include "coordsys/coordinate_system.h"
#include "coordsys/dictionary_file.h"
#include "graphics/graphics_library.h"
#include "mapmodel/map_data.h"
#include "mapmodel/records/map_header.h"
#include "platform/messages/scripted_message_sink.h"
#include "tests/main/test_support.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <set>

namespace {

// Plays the program's side of navigation for CNavigator: the tests set the public fields to put
// the host in a state, run a navigator command, and read the lists to which the calls were
// appended. It keeps a reference to the profile, so the profile must outlive it.
class FakeHost : public INavigationHost {
public:
    explicit FakeHost(QSettings& profile)
        : profile_(profile)
        , history_(profile)
    {
        history_.LoadFromProfile();
    }

    bool IsClosing() const override { return closing; }
    bool IsBusy() const override { return busy; }
    std::string ActiveLocation() const override { return active; }
    bool IsActiveDocumentModified() const override { return modified; }
    CMapView* ActiveMapView() const override { return nullptr; }
    const MapHeader* ActiveMapHeader() const override { return header; }
    bool ReloadActiveDocument(UpdateHint hint) override
    {
        reloads.push_back(hint);
        modified = false;
        return true;
    }
    // As the program: a failed location closes the active window.
    void OpenDocumentFile(const std::string& location, const std::string& viewRequest) override
    {
        // The location and its request are recorded as one text, and before the failure check, so
        // a failed open counts in opened too.
        opened.push_back(location + viewRequest);
        // A failed location gets no history entry and leaves no active one, which disables back
        // and forward until the next open.
        if (failing.count(location)) {
            active.clear();
            return;
        }
        active = location;
        history_.Add(location, "title of " + location, 1);
    }
    // The test's own opens carry no view request.
    void OpenDocumentFile(const std::string& location) { OpenDocumentFile(location, {}); }
    void GetHome(std::string& location, std::string& request) const override
    {
        location = homeLocation;
        request = homeRequest;
    }
    QSettings& Profile() override { return profile_; }
    CHistoryList* History() const override { return const_cast<CHistoryList*>(&history_); }
    void SetStatusPane0Text(const std::string& text) override { status.push_back(text); }
    void SetBusy(bool flag) override { busyCalls.push_back(flag); }
    int HandToShell(const std::string& location) override
    {
        shell.push_back(location);
        return shellResult;
    }

    bool closing = false;
    bool busy = false;
    bool modified = false;
    // Not owned: the header must stay alive while the navigator can ask for it.
    const MapHeader* header = nullptr;
    std::string active;
    std::set<std::string> failing;
    std::string homeLocation;
    std::string homeRequest;
    std::vector<std::string> opened;
    std::vector<UpdateHint> reloads;
    std::vector<std::string> status;
    std::vector<bool> busyCalls;
    std::vector<std::string> shell;
    // 0 means that the desktop took the location; the web page test sets 1 to get the failure
    // text.
    int shellResult = 0;

private:
    QSettings& profile_;
    CHistoryList history_;
};

// Connects a navigator to the fake host over a profile file in the scratch folder. A test can call
// OpenProfile again to read that file through a second settings object.
class NavigatorTest : public ::testing::Test {
protected:
    std::unique_ptr<QSettings> OpenProfile()
    {
        return std::make_unique<QSettings>(
            QString::fromStdString((scratch / "profile.ini").string()), QSettings::IniFormat);
    }
    // Runs one of the navigator's update handlers on a new CCommandUi, so no state is left over
    // from an earlier query.
    bool Enabled(void (CNavigator::*query)(CCommandUi&))
    {
        CCommandUi ui;
        (navigator.*query)(ui);
        return ui.IsEnabled();
    }

    // The order of these members matters, as each is built from the one before: the profile file
    // lies in scratch, the host refers to the profile, the navigator to the host. They are
    // destroyed in the opposite order.
    testsupport::ScratchDir scratch;
    std::unique_ptr<QSettings> profile = OpenProfile();
    FakeHost host {*profile};
    CNavigator navigator {host};
    CScriptedMessageSink messages;
};

// Each step is "open X", "back", "forward" or "home"; after it the active map, whether back
// and forward are enabled, and what was opened.
TEST_F(NavigatorTest, BackAndForwardWalkTheMapsOfThisRun)
{
    struct Step {
        std::string action;
        std::string active;
        bool back, forward;
    };
    // Opening a map from the middle of the history does not cut off the newer ones. With B active
    // and C newer, opening D gives the order A, B, C, D, so back from D leads to C and not to B.
    // Opening B later finds it between A and C with both directions enabled, while H is new and
    // goes after D, where forward is disabled.
    const Step steps[] = {
        {"open A", "A.mdmap", false, false},
        {"open B", "B.mdmap", true, false},
        {"open C", "C.mdmap", true, false},
        {"back", "B.mdmap", true, true},
        {"back", "A.mdmap", false, true},
        {"back", "A.mdmap", false, true}, // nothing older
        {"forward", "B.mdmap", true, true},
        {"forward", "C.mdmap", true, false},
        {"forward", "C.mdmap", true, false}, // nothing newer
        {"back", "B.mdmap", true, true},
        {"open D", "D.mdmap", true, false}, // a new map goes to the head
        {"back", "C.mdmap", true, true},
        {"open X", "", false, false}, // fails: the window is gone
        {"open B", "B.mdmap", true, true}, // visited before: keeps its place
        {"home", "H.mdmap", true, false},
    };
    host.failing = {"X.mdmap"};
    host.homeLocation = "H.mdmap";
    for (const Step& step : steps) {
        if (step.action.rfind("open ", 0) == 0)
            host.OpenDocumentFile(step.action.substr(5) + ".mdmap");
        else if (step.action == "back")
            navigator.OnGoBack();
        else if (step.action == "forward")
            navigator.OnGoForward();
        else
            navigator.OnGoHome();
        EXPECT_EQ(host.active, step.active) << step.action;
        EXPECT_EQ(Enabled(&CNavigator::OnUpdateGoBack), step.back) << step.action << " " << step.active;
        EXPECT_EQ(Enabled(&CNavigator::OnUpdateGoForward), step.forward) << step.action << " " << step.active;
    }
}

// While a pass runs the commands that replace the map wait: disabled, and refused with a
// status message when run all the same.
TEST_F(NavigatorTest, NavigationWaitsWhileAPassRuns)
{
    // Two maps and a home are set up first, so back and home would work here and only the busy
    // flag holds them.
    host.OpenDocumentFile("A.mdmap");
    host.OpenDocumentFile("B.mdmap");
    host.homeLocation = "H.mdmap";
    host.busy = true;
    const std::size_t opened = host.opened.size();
    EXPECT_FALSE(Enabled(&CNavigator::OnUpdateGoBack));
    EXPECT_FALSE(Enabled(&CNavigator::OnUpdateGoHome));
    EXPECT_FALSE(Enabled(&CNavigator::OnUpdateReload));
    navigator.OnGoBack();
    navigator.OnGoHome();
    navigator.OnReload();
    EXPECT_EQ(host.opened.size(), opened);
    EXPECT_TRUE(host.reloads.empty());
    EXPECT_EQ(host.active, "B.mdmap");
    ASSERT_EQ(host.status.size(), 3u);
    EXPECT_NE(host.status[0].find("drawn"), std::string::npos);
}

// Without a home entry the command is disabled and does nothing. A home map that is already active
// is opened again only if the entry has a view request, because then the view may still have to
// move.
TEST_F(NavigatorTest, HomeOpensWithItsViewRequestOrNotAtAllWhenShown)
{
    EXPECT_FALSE(Enabled(&CNavigator::OnUpdateGoHome));
    navigator.OnGoHome();
    EXPECT_TRUE(host.opened.empty());

    host.homeLocation = "H.mdmap";
    host.OpenDocumentFile("H.mdmap");
    navigator.OnGoHome(); // shown already, no request: nothing
    EXPECT_EQ(host.opened.size(), 1u);
    host.homeRequest = "#view:lat=1&lon=2&width=3";
    navigator.OnGoHome();
    EXPECT_EQ(host.opened.back(), "H.mdmap#view:lat=1&lon=2&width=3");
}

// An unmodified map is reloaded at once with a hint that leaves the view where it is. A modified
// one is reloaded only after Yes, and then with kRebuildFromHeader; after No neither the reload
// list nor the flag changes.
TEST_F(NavigatorTest, ReloadAsksBeforeDroppingChanges)
{
    EXPECT_FALSE(Enabled(&CNavigator::OnUpdateReload));
    host.OpenDocumentFile("A.mdmap");
    EXPECT_TRUE(Enabled(&CNavigator::OnUpdateReload));
    navigator.OnReload();
    EXPECT_EQ(host.reloads, std::vector<UpdateHint> {UpdateHint::kRefreshWithoutMoving});
    EXPECT_TRUE(messages.Shown().empty());

    host.modified = true;
    messages.Answer({kAnswerNo});
    navigator.OnReload();
    EXPECT_EQ(host.reloads, std::vector<UpdateHint> {UpdateHint::kRefreshWithoutMoving});
    EXPECT_TRUE(host.modified);
    messages.Answer({kAnswerYes});
    navigator.OnReload();
    EXPECT_EQ(host.reloads,
        (std::vector<UpdateHint> {UpdateHint::kRefreshWithoutMoving, UpdateHint::kRebuildFromHeader}));
    EXPECT_EQ(messages.ShownIds(), (std::vector<int> {62038, 62038}));
}

// With no address in the profile the built-in one is used. The busy state surrounds the hand-over
// to the desktop, and the status text that names the address is emptied again when that succeeds.
TEST_F(NavigatorTest, TheWebPageGoesToTheDesktopWithItsStatusTexts)
{
    navigator.OnOpenWebPage();
    ASSERT_EQ(host.shell, std::vector<std::string> {"https://www.openstreetmap.org/"});
    EXPECT_EQ(host.busyCalls, (std::vector<bool> {true, false}));
    ASSERT_EQ(host.status.size(), 2u);
    EXPECT_EQ(host.status[0], "Opening https://www.openstreetmap.org/ ...");
    EXPECT_EQ(host.status[1], "");

    // An address in the profile takes the place of the built-in one. With a shell result of 1 the
    // last status is the failure text instead of an empty one.
    profile->setValue(CNavigator::kWebPageKey, "https://example.org/maps");
    host.shellResult = 1;
    host.status.clear();
    navigator.OnOpenWebPage();
    EXPECT_EQ(host.shell.back(), "https://example.org/maps");
    EXPECT_EQ(host.status.back(), "https://example.org/maps cannot be opened.");
}

// ParseFavourite gives the rest of the text from the asked field on, not a single field: field 2
// of a,b,c is b,c. That lets a location with commas, as the last part, come back whole. 0 gives
// the whole text, and a number past the last field or an empty text fails.
TEST_F(NavigatorTest, FavouriteFieldsAndTargets)
{
    using favourites::FavouriteTargetOf;
    using favourites::ParseFavourite;
    std::string field;
    EXPECT_TRUE(ParseFavourite("a,b,c", field, 0));
    EXPECT_EQ(field, "a,b,c");
    EXPECT_TRUE(ParseFavourite("a,b,c", field, 2));
    EXPECT_EQ(field, "b,c");
    EXPECT_TRUE(ParseFavourite("a,b,c", field, 3));
    EXPECT_EQ(field, "c");
    EXPECT_FALSE(ParseFavourite("a,b,c", field, 4));
    EXPECT_FALSE(ParseFavourite("", field, 0));

    struct Case {
        std::string text;
        bool valid;
        std::string location, request;
    };
    // In the older form the width of 12.5 kilometres becomes 12500 in the request, which names no
    // unit. An empty or non-numeric number makes the whole entry invalid, and so does a location
    // with neither a view request nor the three numbers.
    const Case cases[] = {
        {"Home,/maps/a.mdmap#view:lat=1&lon=2&width=3&unit=m", true, "/maps/a.mdmap",
            "#view:lat=1&lon=2&width=3&unit=m"},
        // A location with commas comes back whole.
        {"Trip,/maps/north, south.mdmap#view:lat=1&lon=2&width=3", true, "/maps/north, south.mdmap",
            "#view:lat=1&lon=2&width=3"},
        // The older form: latitude, longitude, width in kilometres, location (commas and all).
        {"Old,52.5,13.4,12.5,/maps/b.mdmap", true, "/maps/b.mdmap", "#view:lat=52.5&lon=13.4&width=12500"},
        {"Old,52.5,13.4,12.5,/maps/x, y.mdmap", true, "/maps/x, y.mdmap",
            "#view:lat=52.5&lon=13.4&width=12500"},
        {"Old,52.5,,12.5,/maps/b.mdmap", false, "", ""},
        {"Old,52.5,13.4,wide,/maps/b.mdmap", false, "", ""},
        {"NoLocation", false, "", ""},
        {"Short,/maps/a.mdmap", false, "", ""},
    };
    for (const Case& c : cases) {
        const auto target = FavouriteTargetOf(c.text);
        ASSERT_EQ(target.has_value(), c.valid) << c.text;
        if (!target)
            continue;
        EXPECT_EQ(target->location, c.location) << c.text;
        EXPECT_EQ(target->request, c.request) << c.text;
    }
}

// Adding needs a name of 1 to 100 characters without a comma, a location of at most 255
// characters and a centre that converts to latitude and longitude; the 101st is refused.
class FavouriteAddTest : public NavigatorTest {
protected:
    // The steps build on each other: the sample is unpacked into a working file, the map is opened
    // with both paths, and only then is its header given to the host, where it serves to convert a
    // favourite's centre.
    void SetUp() override
    {
        ASSERT_TRUE(StartGraphicsLibrary());
        const std::string working = (scratch / "working").string();
        ASSERT_EQ(::DecompressFile(std::string(MAPDESK_DATA_DIR) + "/sample.mdmap", working), 0);
        map.Open(std::string(MAPDESK_DATA_DIR) + "/sample.mdmap", working);
        ASSERT_TRUE(map.IsLoaded());
        host.header = map.GetHeader();
        // AddFavourite stores the host's active location; this one has a comma to show that it is
        // kept whole.
        host.OpenDocumentFile("/maps/world, 2024.mdmap");
    }
    void TearDown() override { StopGraphicsLibrary(); }

    CMapData map;
};

// The lengths are one over their limits: 101 characters in the name, and 256 in the location, made
// of the slash and 255 letters. An x of 1e12 cannot be converted to latitude and longitude and
// gets a message of its own.
TEST_F(FavouriteAddTest, RefusedFavouritesLeaveTheStoreAsItWas)
{
    struct Case {
        std::string name;
        std::string location;
        double x;
        int message;
    };
    const Case cases[] = {
        {"", "/maps/a.mdmap", 0, 62042},
        {"a,b", "/maps/a.mdmap", 0, 62042},
        {std::string(101, 'n'), "/maps/a.mdmap", 0, 62042},
        {"Long", "/" + std::string(255, 'l'), 0, 62042},
        {"Outside", "/maps/a.mdmap", 1e12, 62043},
    };
    for (const Case& c : cases) {
        host.active = c.location;
        messages.Clear();
        EXPECT_FALSE(navigator.AddFavourite(c.name, c.x, 0, 1000)) << c.name;
        EXPECT_EQ(messages.ShownIds(), std::vector<int> {c.message}) << c.name;
        EXPECT_EQ(navigator.GetFavouriteCount(), 0);
    }
    host.active = "/maps/a.mdmap";
    EXPECT_TRUE(navigator.AddFavourite(std::string(100, 'n'), 0, 0, 1000));
}

TEST_F(FavouriteAddTest, TheHundredthIsStoredAndTheNextRefused)
{
    for (int i = 1; i <= 100; ++i)
        ASSERT_TRUE(navigator.AddFavourite("F" + std::to_string(i), 0, 0, 1000)) << i;
    EXPECT_FALSE(navigator.AddFavourite("F101", 0, 0, 1000));
    EXPECT_EQ(messages.ShownIds(), std::vector<int> {62044});
    EXPECT_EQ(navigator.GetFavouriteCount(), 100);
    std::string text;
    EXPECT_TRUE(navigator.ReadFavourite(100, text, favourites::kNumberMode));
    EXPECT_EQ(text.substr(0, 5), "F100,");
    // The command ids start at 32803 for the first favourite, so the hundredth has 32803 + 99 =
    // 32902. ReadFavourite takes such an id when the mode is 0, and the plain number with
    // kNumberMode.
    EXPECT_TRUE(navigator.ReadFavourite(32902, text, 0));
    EXPECT_EQ(text.substr(0, 5), "F100,");
}

// A favourite opened again shows the width it was stored with, in the map's own units, whatever
// the unit of the map's coordinate system: what it stores is read back as a view reads a view
// request (the width a ground length that the units factor turns into map units).
TEST_F(FavouriteAddTest, TheStoredWidthIsTheWidthAViewShowsAgain)
{
    SetDictionaryDirectory(MAPDESK_DATA_DIR "/");
    struct Case {
        const char* key;
        double latitude, longitude, width; // width in map units
    };
    for (const Case& c : {Case {"ESRI54003", 48.1, 11.6, 400000}, Case {"EPSG6405", 34.2, -111.9, 250000},
             Case {"EPSG4326", 48.1, 11.6, 4}}) {
        SCOPED_TRACE(c.key);
        const std::unique_ptr<CoordinateSystem> system = CreateCoordinateSystem(c.key);
        ASSERT_TRUE(system);
        MapHeader header = *map.GetHeader();
        header.settings.SetFromCoordinateSystem(*system);
        header.centreLatitude = c.latitude;
        header.centreLongitude = c.longitude;
        // The map is ten times as wide as the view, 4000000 units for a width of 400000, so the
        // view fits inside its extent. DeriveMapExtent works from the header's values and so comes
        // after they are set.
        header.width = header.height = c.width * 10;
        DeriveMapExtent(header);
        host.header = &header;
        MapPoint centre;
        ASSERT_TRUE(GeographicToMap(header.settings, {c.latitude, c.longitude}, centre));
        // Emptied in each round, so the new favourite is number 1 and ReadFavourite below cannot
        // find the one of the round before.
        CFavouriteStore(*profile).SetCount(0);
        ASSERT_TRUE(navigator.AddFavourite("Here", centre.x, centre.y, c.width));
        std::string text;
        ASSERT_TRUE(navigator.ReadFavourite(1, text, favourites::kNumberMode));
        const auto target = favourites::FavouriteTargetOf(text);
        ASSERT_TRUE(target);
        const ViewRequest request = ParseViewRequest(target->request);

        CViewGeometry view;
        view.SetClientSize(800, 500);
        view.SetUnitsFactor(header.settings.unitScale);
        view.ShowNewMap(header.extent);
        MapPoint shown;
        ASSERT_TRUE(GeographicToMap(header.settings, {request.latitude, request.longitude}, shown));
        ASSERT_TRUE(view.ShowViewRequest(shown, request.width, request.scale));
        EXPECT_NEAR(view.GetVisibleWidth(), c.width, c.width * 1e-9);
    }
}

// A favourite of a location with a comma opens that location with the stored view, even after
// the profile was read anew; its menu item shows the name and carries the command id.
TEST_F(FavouriteAddTest, AFavouriteOpensItsLocationAndViewAfterARestart)
{
    ASSERT_TRUE(navigator.AddFavourite("World", 1000000, 2000000, 5e6));
    // Writes the favourite to the file before the second settings object reads it.
    profile->sync();
    auto reread = OpenProfile();
    FakeHost later(*reread);
    CNavigator again(later);
    ASSERT_EQ(again.GetFavouriteCount(), 1);
    ASSERT_TRUE(again.OpenFavourite(32803));
    ASSERT_EQ(later.opened.size(), 1u);
    const LocationAndRequest opened = SplitViewRequest(later.opened[0]);
    EXPECT_EQ(opened.location, "/maps/world, 2024.mdmap");
    const ViewRequest request = ParseViewRequest(opened.request);
    EXPECT_NEAR(request.width, 5e6, 1);
    EXPECT_NE(request.latitude, 0);
    EXPECT_NE(request.longitude, 0);
    EXPECT_FALSE(again.OpenFavourite(32804)); // nothing stored there

    QMenu menu;
    menu.addAction("Add");
    menu.addAction("Organise");
    menu.addSeparator();
    menu.addAction("stale");
    // The first 3 actions, the separator included, are kept; what follows is replaced, so the
    // stale item goes and one favourite comes, which makes 4.
    again.FillFavouritesMenu(menu, 3);
    ASSERT_EQ(menu.actions().size(), 4);
    EXPECT_EQ(menu.actions()[3]->text().toStdString(), "World");
    EXPECT_EQ(menu.actions()[3]->data().toInt(), 32803);
    menu.actions()[3]->trigger();
    // One open came by command id and one by the menu item; the refused id 32804 added none.
    EXPECT_EQ(later.opened.size(), 2u);
}

// The closing flag is set only after both maps were opened, so back has a target and home an
// entry. The 2 opens at the end are the test's own.
TEST_F(NavigatorTest, NothingHappensWhileClosing)
{
    host.OpenDocumentFile("A.mdmap");
    host.OpenDocumentFile("B.mdmap");
    host.homeLocation = "H.mdmap";
    host.closing = true;
    navigator.OnGoBack();
    navigator.OnGoHome();
    navigator.OnReload();
    navigator.OnOpenWebPage();
    EXPECT_FALSE(navigator.WriteFavourite(1, "a,b", favourites::kNumberMode));
    EXPECT_EQ(navigator.GetFavouriteCount(), 0);
    EXPECT_EQ(host.opened.size(), 2u);
    EXPECT_TRUE(host.shell.empty());
}

} // namespace
