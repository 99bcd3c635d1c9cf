// The map view's remote commands in the program against the reference data server: the view's
// own point links and the map's links of the selection read back from the server's pages (the
// hand-off to the desktop recorded, nothing opened), the place search with its choice and zoom,
// and a favourite of the visible area named in its dialog.
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/map_child_frame.h"
#include "app/map_document.h"
#include "app/navigation/favourites.h"
#include "app/navigation/navigator.h"
#include "app/view/map_view.h"
#include "app/view/tools/map_tool.h"
#include "datasource/http_request.h"
#include "graphics/graphics_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "platform/net/internet_session.h"
#include "platform/shell/recording_shell_launcher.h"
#include "tests/app/app_test_support.h"
#include "tests/app/map_view_test_support.h"
#include "tests/coordsys/proj_oracle.h"
#include "tests/datasource/data_server.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/datasource/link_page.h"
#include "tests/ui/datasource/dialog_driver.h"
#include "ui/dialogs/name_entry_dialog.h"
#include "ui/placesearch/place_search_query.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gmock/gmock.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

// The place search of the run, which each test of it starts afresh.
extern CPlaceSearchQuery g_lastPlaceSearchQuery;

namespace {

using testsupport::LinkPage;

// The sample map's projection, as PROJ writes it.
constexpr const char* kSampleProjection = "+proj=mill +ellps=WGS84 +R_A +lon_0=0";

std::map<QString, QString> Parameters(const LinkPage& page)
{
    return {page.parameters.begin(), page.parameters.end()};
}

std::set<QString> Split(const QString& list)
{
    const QStringList parts = list.split(',');
    return {parts.begin(), parts.end()};
}

class MapViewRemoteTest : public ::testing::Test {
protected:
    MapViewRemoteTest()
        : server_(testsupport::CDataServer::Options {.extraArguments
            = {"--config", (dataserver::SampleDatabase().parent_path() / "dataserver.ini").string()}})
    {
        StartGraphicsLibrary();
        OpenInternetSession("MapDesk tests");
    }
    ~MapViewRemoteTest() override
    {
        CloseInternetSession();
        StopGraphicsLibrary();
    }

    // The started program with the sample map shown and drawn.
    CMapView& Shown()
    {
        started_.reset();
        started_ = std::make_unique<apptest::StartedApp>(folders_, std::string("-"), true);
        EXPECT_TRUE(started_->started);
        started_->Frame().resize(900, 700);
        started_->Frame().show();
        started_->app.OpenDocumentFile(viewtest::SampleMap());
        CMapChildFrame* window = started_->Frame().ActiveMapFrame();
        EXPECT_NE(window, nullptr);
        CMapView& view = window->View();
        Drawn(view);
        return view;
    }
    static void Drawn(CMapView& view)
    {
        EXPECT_TRUE(viewtest::WaitFor([&] { return view.GetPassCount() >= 1 && view.CanUseMap(); }));
    }
    CMapData& Map() { return *started_->Frame().ActiveMapFrame()->View().GetMapData(); }
    bool Execute(int id) { return started_->Frame().Commands().Execute(id); }
    bool Enabled(int id) { return started_->Frame().Commands().QueryState(id).IsEnabled(); }

    // The pages handed to the desktop since the last call.
    std::vector<LinkPage> Pages()
    {
        std::vector<LinkPage> pages;
        for (std::size_t i = handed_; i < launcher_.Launched().size(); ++i)
            pages.push_back(testsupport::ReadLinkPage(launcher_.Launched()[i]));
        handed_ = launcher_.Launched().size();
        return pages;
    }

    static CMapLayer* Layer(CMapData& map, const std::string& name)
    {
        CLayerIterator layers(map);
        while (CMapLayer* layer = layers.Next())
            if (layer->GetSettings().name == name)
                return layer;
        return nullptr;
    }
    static CMapFeature* Object(CMapLayer& layer, const std::string& key)
    {
        CGraphicLayerIterator objects(layer);
        while (CGraphicObject* object = objects.Next())
            if (auto* feature = dynamic_cast<CMapFeature*>(object); feature && feature->GetKey() == key)
                return feature;
        return nullptr;
    }

    static CLinkDefinition Link(const std::string& name, const std::string& address, int mode,
        std::vector<CLinkPair> pairs = {}, const std::string& own = "")
    {
        CLinkDefinition link;
        link.SetName(name);
        link.SetTargetAddress(address);
        link.SetMode(mode);
        link.SetPairs(pairs);
        link.SetSecondText(own);
        return link;
    }
    void SetLinks(std::vector<CLinkDefinition> links)
    {
        std::vector<CLinkDefinition*> pointers;
        for (CLinkDefinition& link : links)
            pointers.push_back(&link);
        Map().SetLinkDefinitions(pointers);
    }
    // A named search service over the server's cities, and optionally the standard one.
    void SetSearchServices(bool withStandard = false)
    {
        CAccessEntry cities, standard;
        cities.SetKind(CAccessEntry::kNamed);
        cities.SetName("Cities");
        cities.SetServiceNumber(3);
        cities.SetServerAddress(server_.Url("/"));
        cities.SetFirstQueryText("cities");
        cities.SetSecondQueryText("sample");
        cities.SetMaxResults(20);
        standard.SetKind(CAccessEntry::kStandard);
        standard.SetServerAddress(server_.Url("/"));
        std::vector<CAccessEntry*> entries = {&cities};
        if (withStandard)
            entries.push_back(&standard);
        Map().SetAccessEntries(entries);
    }

    // Where the view's click at the client point lands in geographic coordinates, by PROJ from
    // the map coordinates the visible rectangle puts there.
    static CoordinatePair ClickedPosition(CMapView& view, QPoint at)
    {
        double r[4];
        view.GetVisibleWorldRect(r);
        const double x = r[0] + (at.x() + 0.5) / view.width() * (r[2] - r[0]);
        const double y = r[3] - (at.y() + 0.5) / view.height() * (r[3] - r[1]);
        return coordsystest::RunProj(kSampleProjection, {{x, y}}, true).at(0);
    }

    apptest::AppFolders folders_;
    testsupport::CDataServer server_;
    CScriptedMessageSink messages_;
    CRecordingShellLauncher launcher_;
    std::size_t handed_ = 0;
    std::unique_ptr<apptest::StartedApp> started_;
};

TEST_F(MapViewRemoteTest, PointLinkSendsTheClickedPositionAfterOneQuestionMark)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    CMapView& view = Shown();
    started_->app.Profile().setValue(
        "PointLinks/First", QString::fromStdString(server_.Url("/point?map=sample|layer=cities")));
    ASSERT_TRUE(Enabled(cmd::kPointLinkFirst));
    ASSERT_TRUE(Execute(cmd::kPointLinkFirst));
    EXPECT_EQ(&view.GetCurrentTool(), &view.GetTool(CMapView::Tool::Link));
    const QPoint at(430, 260);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at);
    const std::vector<LinkPage> pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].method, "GET");
    ASSERT_EQ(pages[0].parameters.size(), 4u);
    EXPECT_EQ(pages[0].parameters[0], std::make_pair(QString("map"), QString("sample")));
    EXPECT_EQ(pages[0].parameters[1], std::make_pair(QString("layer"), QString("cities")));
    EXPECT_EQ(pages[0].parameters[2].first, "lat");
    EXPECT_EQ(pages[0].parameters[3].first, "lon");
    EXPECT_TRUE(pages[0].query.startsWith("map=sample&layer=cities&lat=")) << pages[0].query.toStdString();
    const CoordinatePair expected = ClickedPosition(view, at);
    double r[4];
    view.GetVisibleWorldRect(r);
    // Within a pixel of the click (a pixel spans less than a degree of the whole map).
    EXPECT_NEAR(pages[0].parameters[2].second.toDouble(), expected[1], 1.0);
    EXPECT_NEAR(pages[0].parameters[3].second.toDouble(), expected[0], 1.0);
    EXPECT_FALSE(view.IsBusy());
    EXPECT_EQ(&view.GetCurrentTool(), &view.GetTool(CMapView::Tool::Default));
    EXPECT_TRUE(messages_.ShownIds().empty());
}

// Each point link is offered while a visible layer has the name of its own message, exactly.
TEST_F(MapViewRemoteTest, PointLinksNeedAVisibleLayerOfTheirName)
{
    CMapView& view = Shown();
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        names.push_back(LoadResourceString(62265 + i));
        ASSERT_FALSE(names.back().empty());
    }
    std::vector<CMapLayer*> layers;
    CLayerIterator iterator(Map());
    while (CMapLayer* layer = iterator.Next())
        layers.push_back(layer);
    ASSERT_GE(layers.size(), 3u);
    const auto set = [&](std::vector<std::pair<std::string, int>> named) {
        for (std::size_t i = 0; i < layers.size(); ++i) {
            LayerSettings settings = layers[i]->GetSettings();
            settings.name = i < named.size() ? named[i].first : "Other " + std::to_string(i);
            settings.visible = i < named.size() ? named[i].second : 1;
            layers[i]->ApplyDisplaySettings(settings);
        }
    };
    std::string shouted = names[0];
    for (char& c : shouted)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_NE(shouted, names[0]);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> named;
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        {"no such names", {}, {false, false, false}},
        {"the first", {{names[0], 1}}, {true, false, false}},
        {"the first hidden", {{names[0], 0}}, {false, false, false}},
        {"in other letters", {{shouted, 1}}, {false, false, false}},
        {"the third", {{"x", 1}, {names[2], 1}}, {false, false, true}},
        {"all three", {{names[2], 1}, {names[0], 1}, {names[1], 1}}, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(c.named);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(view.HasLayerNamed(names[i]), c.enabled[i]) << names[i];
            EXPECT_EQ(Enabled(cmd::kPointLinkFirst + i), c.enabled[i]) << names[i];
        }
    }
    // Only while the map can be used.
    view.BeginModalTool();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Enabled(cmd::kPointLinkFirst + i));
    view.EndModalTool();
    EXPECT_TRUE(Enabled(cmd::kPointLinkFirst));
}

TEST_F(MapViewRemoteTest, PointLinkAddressesUpTo4095CharactersAreSent)
{
    CMapView& view = Shown();
    const QPoint at(300, 300);
    const auto follow = [&](const std::string& address) {
        started_->app.Profile().setValue("PointLinks/Second", QString::fromStdString(address));
        EXPECT_TRUE(Execute(cmd::kPointLinkFirst + 1));
        QTest::mouseClick(&view, Qt::LeftButton, {}, at);
        return Pages();
    };
    const std::string base = server_.Url("/point?pad=");
    const std::vector<LinkPage> first = follow(base);
    ASSERT_EQ(first.size(), 1u);
    // The address, '&', then the point's parameters as the first request sent them.
    const std::size_t parameters = first[0].query.size() - std::string("pad=&").size();
    for (const std::size_t length : {std::size_t(4095), std::size_t(4096)}) {
        SCOPED_TRACE(length);
        messages_.Clear();
        const std::string address = base + std::string(length - base.size() - 1 - parameters, 'x');
        const std::vector<LinkPage> pages = follow(address);
        EXPECT_EQ(pages.size(), length <= 4095 ? 1u : 0u);
        EXPECT_EQ(messages_.ShownIds(),
            length <= 4095 ? std::vector<int> {} : std::vector<int> {kMsgLinkAddressTooLong});
        EXPECT_FALSE(view.IsBusy());
    }
}

TEST_F(MapViewRemoteTest, SelectionLinkSendsEachLayersIdentifiersInTheBody)
{
    CMapView& view = Shown();
    CMapLayer* cities = Layer(Map(), "Cities");
    CMapLayer* countries = Layer(Map(), "Countries");
    ASSERT_TRUE(cities && countries);
    // Numeric country keys: a number goes as it is, anything else quoted all the same.
    LayerDataLink numeric = countries->GetDataLink();
    numeric.keyColumnType = 4;
    countries->SetDataLink(numeric);
    CMapFeature* paris = Object(*cities, "Paris");
    CMapFeature* madrid = Object(*cities, "Madrid");
    CMapFeature* france = Object(*countries, "France");
    CMapFeature* spain = Object(*countries, "Spain");
    ASSERT_TRUE(paris && madrid && france && spain);
    spain->SetKey("724");
    france->SetKey("250 OR 1=1");
    SetLinks({Link("Facts", server_.Url("/link"), CLinkDefinition::kPerLayer,
        {{"cities", "city"}, {"Countries", "country"}}, "map=world")});
    EXPECT_FALSE(Enabled(cmd::kFollowLink));
    for (CMapFeature* object : {paris, madrid, france, spain})
        view.GetSelection().Add(object, false);
    ASSERT_TRUE(Enabled(cmd::kFollowLink));
    // One definition: the choice shows it alone.
    std::vector<std::string> offered;
    uitest::WhenModal([&](QWidget* dialog) {
        auto* list = uitest::Child<QListWidget>(dialog, "list_1043");
        for (int i = 0; i < list->count(); ++i)
            offered.push_back(list->item(i)->text().toStdString());
        uitest::Child<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(Execute(cmd::kFollowLink));
    EXPECT_EQ(offered, std::vector<std::string> {"Facts"});
    const std::vector<LinkPage> pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].method, "POST");
    EXPECT_TRUE(pages[0].query.isEmpty());
    std::map<QString, QString> sent = Parameters(pages[0]);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent["map"], "world");
    EXPECT_EQ(Split(sent["city"]), (std::set<QString> {"'Paris'", "'Madrid'"}));
    EXPECT_EQ(Split(sent["country"]), (std::set<QString> {"724", "'250 OR 1=1'"}));
    EXPECT_FALSE(view.IsBusy());
    EXPECT_TRUE(messages_.ShownIds().empty());
}

TEST_F(MapViewRemoteTest, EveryLayerLinkIsFollowedAtTheNextClickAndCancelledChoicesSendNothing)
{
    CMapView& view = Shown();
    SetLinks({Link("Facts", server_.Url("/link"), CLinkDefinition::kPerLayer, {{"Cities", "city"}}),
        Link("Here", server_.Url("/point"), CLinkDefinition::kEveryLayer, {}, "source=map")});
    CMapFeature* paris = Object(*Layer(Map(), "Cities"), "Paris");
    ASSERT_NE(paris, nullptr);
    view.GetSelection().Add(paris, false);

    std::vector<std::string> offered;
    const auto choose = [&](const char* name) {
        uitest::WhenModal([&offered, name](QWidget* dialog) {
            auto* list = uitest::Child<QListWidget>(dialog, "list_1043");
            offered.clear();
            for (int i = 0; i < list->count(); ++i)
                offered.push_back(list->item(i)->text().toStdString());
            auto* buttons = uitest::Child<QDialogButtonBox>(dialog, "buttons");
            const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
            if (found.isEmpty()) {
                buttons->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            list->setCurrentItem(found.front());
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        Execute(cmd::kFollowLink);
    };
    choose("");
    EXPECT_EQ(offered, (std::vector<std::string> {"Facts", "Here"}));
    EXPECT_TRUE(Pages().empty());
    EXPECT_FALSE(view.IsBusy());

    choose("Here");
    EXPECT_TRUE(Pages().empty());
    // The view waits for the link tool's click: its commands are off until then.
    EXPECT_TRUE(view.IsBusy());
    EXPECT_EQ(&view.GetCurrentTool(), &view.GetTool(CMapView::Tool::Link));
    EXPECT_FALSE(Enabled(cmd::kPlaceSearch));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(400, 250));
    const std::vector<LinkPage> pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].method, "POST");
    ASSERT_EQ(pages[0].parameters.size(), 3u);
    EXPECT_EQ(pages[0].parameters[0], std::make_pair(QString("source"), QString("map")));
    EXPECT_EQ(pages[0].parameters[1].first, "lat");
    EXPECT_EQ(pages[0].parameters[2].first, "lon");
    EXPECT_FALSE(view.IsBusy());

    // A right click cancels the link tool and ends the wait.
    choose("Here");
    ASSERT_TRUE(view.IsBusy());
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(400, 250));
    EXPECT_FALSE(view.IsBusy());
    EXPECT_TRUE(Pages().empty());
}

// Closing the program while an every-layer link waits for its click: the wait ends, nothing is
// sent, and the program closes instead of trying again for ever.
TEST_F(MapViewRemoteTest, ClosingWhileAnEveryLayerLinkWaitsForItsClickEndsTheWait)
{
    CMapView& view = Shown();
    SetLinks({Link("Here", server_.Url("/point"), CLinkDefinition::kEveryLayer, {}, "source=map")});
    view.GetSelection().Add(Object(*Layer(Map(), "Cities"), "Paris"), false);
    uitest::WhenModal([](QWidget* dialog) {
        auto* list = uitest::Child<QListWidget>(dialog, "list_1043");
        list->setCurrentRow(0);
        uitest::Child<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(Execute(cmd::kFollowLink));
    ASSERT_TRUE(view.IsBusy());
    ASSERT_EQ(&view.GetCurrentTool(), &view.GetTool(CMapView::Tool::Link));
    CMainFrame& frame = started_->Frame();
    frame.close();
    EXPECT_TRUE(viewtest::WaitFor([&] { return !frame.isVisible(); }, 10 * CMainFrame::kCloseRetryMs));
    EXPECT_FALSE(frame.IsCloseRetryPending());
    EXPECT_TRUE(Pages().empty());
}

class PlaceSearchCommandTest : public MapViewRemoteTest {
protected:
    // Runs the command with the text typed on the named-service page (none: Cancel). With
    // several places found, choice picks one in the list (none: Cancel), which is recorded.
    void Search(const QString& text, bool several = false, const std::string& choice = "")
    {
        uitest::WhenModal([this, text, several, choice](QWidget* sheet) {
            auto* edit = uitest::Child<QLineEdit>(sheet, "searchEdit");
            shownText_ = edit->text();
            shownValue_ = uitest::Child<QLineEdit>(sheet, "valueEdit")->text();
            shownUnit_ = uitest::Child<QLabel>(sheet, "unitLabel")->text();
            if (text.isNull()) {
                uitest::Child<QDialogButtonBox>(sheet, "buttons")->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            edit->setText(text);
            uitest::Child<QLineEdit>(sheet, "valueEdit")->setText(extent_);
            if (several)
                uitest::WhenModal(
                    [this, choice](QWidget* list) {
                        auto* rows = uitest::Child<QListWidget>(list, "list_1024");
                        offered_.clear();
                        for (int i = 0; i < rows->count(); ++i)
                            offered_.push_back(rows->item(i)->text().toStdString());
                        const auto found
                            = rows->findItems(QString::fromStdString(choice), Qt::MatchStartsWith);
                        auto* buttons = uitest::Child<QDialogButtonBox>(list, "buttons");
                        if (choice.empty() || found.isEmpty()) {
                            buttons->button(QDialogButtonBox::Cancel)->click();
                            return;
                        }
                        rows->setCurrentItem(found.front());
                        buttons->button(QDialogButtonBox::Ok)->click();
                    },
                    sheet);
            uitest::Child<QDialogButtonBox>(sheet, "buttons")->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_TRUE(Execute(cmd::kPlaceSearch));
    }
    // The centre of the visible rectangle in degrees, by PROJ.
    static CoordinatePair VisibleCentre(CMapView& view)
    {
        double r[4];
        view.GetVisibleWorldRect(r);
        return coordsystest::RunProj(kSampleProjection, {{(r[0] + r[2]) / 2, (r[1] + r[3]) / 2}}, true).at(0);
    }

    // The extent the sheet showed last, in metres: its value in the user's conventions, its unit
    // by the unit's definition.
    double ShownExtentMetres() const
    {
        const std::map<QString, double> metresPerUnit
            = {{"kilometres", 1000}, {"metres", 1}, {"miles", 1609.344}, {"feet", 0.3048}};
        const auto unit = metresPerUnit.find(shownUnit_);
        EXPECT_NE(unit, metresPerUnit.end()) << shownUnit_.toStdString();
        bool ok = false;
        const double value = QLocale().toDouble(shownValue_, &ok);
        EXPECT_TRUE(ok) << shownValue_.toStdString();
        return unit == metresPerUnit.end() ? 0 : value * unit->second;
    }
    // The visible width in metres (the sample's map unit).
    static double VisibleWidthMetres(CMapView& view)
    {
        double r[4];
        view.GetVisibleWorldRect(r);
        return r[2] - r[0];
    }

    // The search extent typed, in the unit the sheet shows.
    QString extent_ = "500";
    QString shownText_;
    QString shownValue_;
    QString shownUnit_;
    std::vector<std::string> offered_;
};

TEST_F(PlaceSearchCommandTest, OnePlaceFoundIsShownAtOnce)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    CMapView& view = Shown();
    SetSearchServices();
    ASSERT_TRUE(Enabled(cmd::kPlaceSearch));
    const double wholeWidth = VisibleWidthMetres(view);
    Search("Paris");
    // Nothing searched before: the extent offered is the visible width.
    EXPECT_NEAR(ShownExtentMetres(), wholeWidth, wholeWidth * 1e-4);
    EXPECT_TRUE(offered_.empty());
    EXPECT_TRUE(messages_.ShownIds().empty());
    const CoordinatePair centre = VisibleCentre(view);
    // Paris as the sample's list of cities has it.
    EXPECT_NEAR(centre[0], 2.3488, 1e-3);
    EXPECT_NEAR(centre[1], 48.85341, 1e-3);
    EXPECT_TRUE(view.CanZoomPrevious());
    EXPECT_FALSE(view.IsBusy());
    Drawn(view);
    // The sheet opens again with the text and the extent searched last, the extent no wider than
    // the view.
    const QString unit = shownUnit_;
    Search(QString());
    EXPECT_EQ(shownText_, "Paris");
    EXPECT_EQ(shownUnit_, unit);
    EXPECT_NEAR(QLocale().toDouble(shownValue_), extent_.toDouble(), 1e-6);
    const double searched = ShownExtentMetres();
    view.ZoomIn();
    Drawn(view);
    const double zoomedWidth = VisibleWidthMetres(view);
    ASSERT_LT(zoomedWidth, searched * 0.9);
    Search(QString());
    EXPECT_NEAR(ShownExtentMetres(), zoomedWidth, zoomedWidth * 1e-4);
}

TEST_F(PlaceSearchCommandTest, SeveralPlacesAreChosenFromTheList)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    CMapView& view = Shown();
    SetSearchServices(true);
    double before[4];
    view.GetVisibleWorldRect(before);
    Search("Hyderabad", true);
    EXPECT_EQ(offered_.size(), 2u);
    double after[4];
    view.GetVisibleWorldRect(after);
    EXPECT_EQ(std::vector<double>(before, before + 4), std::vector<double>(after, after + 4));

    Search("Hyderabad", true, offered_.at(1));
    const CoordinatePair centre = VisibleCentre(view);
    // Both lie between 17 and 26 degrees north, one at 68 and one at 78 degrees east.
    EXPECT_GT(centre[1], 17);
    EXPECT_LT(centre[1], 26);
    EXPECT_TRUE(std::fabs(centre[0] - 68.4) < 1 || std::fabs(centre[0] - 78.5) < 1) << centre[0];
    EXPECT_FALSE(view.IsBusy());
}

// The sheet offers the visible width in the unit it names, as a number a user reads; a typed
// width in that unit is taken from the map's smallest width on and shows the place that wide.
TEST_F(PlaceSearchCommandTest, TheAreaIsOfferedAndTakenInTheUnitItNames)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    struct Case {
        bool metric;
        const char* unit;
        double metresPerUnit;
    };
    for (const Case& c : {Case {true, "kilometres", 1000}, Case {false, "miles", 1609.344}}) {
        SCOPED_TRACE(c.unit);
        folders_.OpenProfile()->setValue("Settings/MetricUnits", c.metric ? 1 : 0);
        g_lastPlaceSearchQuery = {};
        CMapView& view = Shown();
        SetSearchServices();
        const double visible = view.GetVisibleWidth() * view.GetUnitsFactor() / c.metresPerUnit;
        Search(QString());
        EXPECT_EQ(shownUnit_.toStdString(), c.unit);
        bool number = false;
        EXPECT_NEAR(QLocale().toDouble(shownValue_, &number), visible, 0.0005) << shownValue_.toStdString();
        EXPECT_TRUE(number) << shownValue_.toStdString();
        // No more decimals than a metre of the larger unit needs.
        const qsizetype point = shownValue_.indexOf(QLocale().decimalPoint());
        EXPECT_TRUE(point < 0 || shownValue_.size() - point - 1 <= 3) << shownValue_.toStdString();

        extent_ = QLocale().toString(50);
        messages_.Clear();
        Search("Paris");
        EXPECT_TRUE(messages_.ShownIds().empty());
        EXPECT_NEAR(
            view.GetVisibleWidth() * view.GetUnitsFactor(), 50 * c.metresPerUnit, 0.5 * c.metresPerUnit);
        const CoordinatePair centre = VisibleCentre(view);
        EXPECT_NEAR(centre[0], 2.3488, 1e-3);
        Drawn(view);
    }
}

TEST_F(PlaceSearchCommandTest, NothingFoundSaysSo)
{
    CMapView& view = Shown();
    SetSearchServices();
    Search("Atlantis");
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {62377});
    EXPECT_FALSE(view.IsBusy());
    EXPECT_FALSE(view.CanZoomPrevious());
}

// A search service's address is fetched as every location is: a reply already at hand (after the
// local-file prefix, or a file that exists) is read where it lies, nothing sent. (A TAB is part of
// an address and names no file.)
TEST_F(PlaceSearchCommandTest, AServiceAddressOfALocalReplyIsReadInPlace)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    CMapView& view = Shown();
    server_.Reset();
    const std::filesystem::path reply = folders_.Path() / "lyon.txt";
    std::ofstream(reply, std::ios::binary) << "PLACES\nLyon\t45.70\t4.80\t45.80\t4.90\n";
    const std::string addresses[] = {
        reply.string(),
        "file://" + reply.string(),
    };
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        messages_.Clear();
        CAccessEntry lyon;
        lyon.SetKind(CAccessEntry::kNamed);
        lyon.SetName("Lyon");
        lyon.SetServiceNumber(3);
        lyon.SetServerAddress(address);
        lyon.SetFirstQueryText("cities");
        lyon.SetSecondQueryText("sample");
        lyon.SetMaxResults(20);
        Map().SetAccessEntries({&lyon});
        view.ZoomToFullExtent();
        Drawn(view);
        Search("Lyon");
        EXPECT_TRUE(messages_.ShownIds().empty());
        const CoordinatePair centre = VisibleCentre(view);
        EXPECT_NEAR(centre[0], 4.85, 1e-3);
        EXPECT_NEAR(centre[1], 45.75, 1e-3);
        EXPECT_FALSE(view.IsBusy());
        Drawn(view);
    }
    EXPECT_EQ(server_.Requests(), 0) << "nothing went to the server";
}

// The name of a new favourite is asked in a dialog of the view, in the middle of the view.
TEST_F(MapViewRemoteTest, TheFavouriteNameIsAskedOverTheView)
{
    CMapView& view = Shown();
    QWidget* owner = nullptr;
    QPoint centre, viewCentre;
    uitest::WhenModal([&](QWidget* dialog) {
        owner = dialog->parentWidget();
        centre = dialog->frameGeometry().center();
        viewCentre = view.mapToGlobal(view.rect().center());
        uitest::Child<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Cancel)->click();
    });
    ASSERT_TRUE(Execute(cmd::kAddFavourite));
    EXPECT_EQ(owner, &view);
    // The view lies right of the layer list, so its middle is not the main window's.
    ASSERT_GT(std::abs(viewCentre.x() - started_->Frame().frameGeometry().center().x()), 20);
    EXPECT_LE(std::abs(centre.x() - viewCentre.x()), 2) << centre.x() << " " << viewCentre.x();
    EXPECT_LE(std::abs(centre.y() - viewCentre.y()), 2) << centre.y() << " " << viewCentre.y();
    EXPECT_EQ(started_->Frame().Navigation().GetFavouriteCount(), 0);
}

TEST_F(MapViewRemoteTest, FavouriteOfTheVisibleAreaOpensTheSameViewAfterARestart)
{
    CMapView& view = Shown();
    view.ZoomIn();
    Drawn(view);
    double stored[4];
    view.GetVisibleWorldRect(stored);
    const std::string title = started_->Frame().ActiveMapFrame()->Document().GetTitle();
    struct Case {
        QString name;
        bool stored;
    };
    QString offered;
    for (const Case& c : {Case {"", false}, Case {"Europe, zoomed", false}, Case {"Zoomed in", true}}) {
        SCOPED_TRACE(c.name.toStdString());
        messages_.Clear();
        uitest::WhenModal([&offered, name = c.name](QWidget* dialog) {
            auto* edit = uitest::Child<QLineEdit>(dialog, "name_1017");
            offered = edit->text();
            edit->setText(name);
            uitest::Child<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_TRUE(Execute(cmd::kAddFavourite));
        // The name field holds the title's first 100 characters; a long map path makes it longer.
        EXPECT_EQ(offered, QString::fromStdString(title).left(CNameEntryDialog::kNameLimit));
        EXPECT_EQ(started_->Frame().Navigation().GetFavouriteCount(), c.stored ? 1 : 0);
        EXPECT_EQ(
            messages_.ShownIds(), c.stored ? std::vector<int> {} : std::vector<int> {kMsgFavouriteRefused});
    }
    started_.reset();

    CMapView& again = Shown();
    ASSERT_TRUE(again.HasMap());
    ASSERT_TRUE(started_->Frame().Navigation().OpenFavourite(favourites::kCommandBase + 1));
    CMapView& reopened = started_->Frame().ActiveMapFrame()->View();
    Drawn(reopened);
    double shown[4];
    reopened.GetVisibleWorldRect(shown);
    const double width = stored[2] - stored[0];
    EXPECT_NEAR((shown[0] + shown[2]) / 2, (stored[0] + stored[2]) / 2, width * 1e-3);
    EXPECT_NEAR((shown[1] + shown[3]) / 2, (stored[1] + stored[3]) / 2, width * 1e-3);
    EXPECT_NEAR(shown[2] - shown[0], width, width * 1e-3);
}

} // namespace

TEST_F(MapViewRemoteTest, ADeferredStopWaitsUntilTheViewCanBeUsed)
{
    CMapView& view = Shown();
    EXPECT_TRUE(view.OnDeferredStop());
    EXPECT_FALSE(view.IsHoverTimerRunning());

    view.BeginModalTool();
    EXPECT_FALSE(view.OnDeferredStop());
    EXPECT_TRUE(view.IsHoverTimerRunning());
    // While the view stays busy each round of the timer asks the running work to stop again.
    for (int round = 0; round < 2; ++round) {
        started_->Frame().SetStopRequest(false);
        ASSERT_TRUE(viewtest::WaitFor([&] { return started_->Frame().GetStopRequest(); })) << round;
        EXPECT_TRUE(view.IsHoverTimerRunning());
    }
    view.EndModalTool();
    Drawn(view);
    EXPECT_TRUE(viewtest::WaitFor([&] { return !view.IsHoverTimerRunning(); }));
    view.StopHoverTimer();
    EXPECT_FALSE(view.IsHoverTimerRunning());
}
