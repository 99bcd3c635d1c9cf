// The place search sheet driven through its widgets: one page or two, the service chosen at OK,
// the checks of the value when a page is left, and searches sent to the data server.
#include "coordsys/map_projection.h"
#include "mapmodel/access_entry.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "tests/coordsys/proj_oracle.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/datasource/fetching_app.h"
#include "tests/datasource/transfer_fixture.h"
#include "ui/placesearch/find_place.h"
#include "ui/placesearch/place_search_command.h"
#include "ui/placesearch/place_search_pages.h"
#include "ui/placesearch/place_search_sheet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gmock/gmock.h>

using namespace testsupport;

namespace {

// The service number is 4 for a named service and 0 for any other kind. The limit of 20 results
// comes back in later tests as the count of the request and as the LIMIT of the comparison query.
CAccessEntry Service(CAccessEntry::Kind kind, const std::string& name, const std::string& address)
{
    CAccessEntry entry;
    entry.SetKind(kind);
    entry.SetName(name);
    entry.SetServerAddress(address);
    entry.SetServiceNumber(kind == CAccessEntry::kNamed ? 4 : 0);
    entry.SetFirstQueryText("cities");
    entry.SetSecondQueryText("sample");
    entry.SetMaxResults(20);
    return entry;
}

class PlaceSearchSheetTest : public TransferTest {
protected:
    // The base class starts the data server with the settings file lying beside the sample
    // database. The query set here is the default for each test: value 5, minimum 0.5. A test that
    // needs another changes query_ before calling Open, which copies it into the pages.
    PlaceSearchSheetTest()
        : TransferTest(CDataServer::Options {.extraArguments
            = {"--config", (dataserver::SampleDatabase().parent_path() / "dataserver.ini").string()}})
    {
        query_.value = 5;
        query_.minimum = 0.5;
        // As the place search command names the unit.
        query_.unitText = LoadResourceString(62281);
    }

    // The sheet as the place search command builds it for these services.
    void Open(const std::vector<CAccessEntry>& entries)
    {
        // The entries are copied into the fixture first because services_ holds pointers to the
        // elements of entries_. Changing the size of entries_ after this would leave those
        // pointers dangling.
        entries_ = entries;
        // A test may call Open several times, so the page pointer of the previous sheet has to go.
        // Null also means that this sheet has no second page.
        standard_ = nullptr;
        services_.clear();
        for (const CAccessEntry& entry : entries_)
            services_.push_back(&entry);
        sheet_ = std::make_unique<CPlaceSearchSheet>();
        named_ = new CNamedServiceSearchPage;
        sheet_->AddPage(named_);
        // The named page is always tab 0. The standard page becomes tab 1 only when at least one
        // standard service is given, so an empty list or one with named services alone gives a
        // single tab.
        if (std::any_of(entries_.begin(), entries_.end(),
                [](const CAccessEntry& e) { return e.GetKind() == CAccessEntry::kStandard; })) {
            standard_ = new CStandardServiceSearchPage;
            sheet_->AddPage(standard_);
        }
        sheet_->SetServices(&services_);
        named_->Query() = query_;
        if (standard_)
            standard_->Query() = query_;
        sheet_->show();
    }

    QTabWidget* Pages() const { return sheet_->Tabs(); }
    // A field of the page showing.
    template <class T> T* Field(const char* name) const
    {
        // Only the page of the current tab is searched, so a test has to switch tabs before it
        // asks for a field of the other page. A missing widget is reported with its name, but the
        // null pointer is still returned.
        T* widget = Pages()->currentWidget()->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The field is cleared first because it may hold a remembered value, such as the default 5.
    // The text then arrives as key presses, as from a user. An empty text sends no keys and leaves
    // the field empty.
    void Type(const char* field, const QString& text) const
    {
        QLineEdit* edit = Field<QLineEdit>(field);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void ClickOk() const
    {
        // The click is handled before this call returns, so the result and any messages can be
        // checked on the next line.
        QTest::mouseClick(sheet_->Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    // Both halves are needed: an OK that is refused leaves the sheet open and its result not
    // Accepted.
    bool Accepted() const { return sheet_->result() == QDialog::Accepted && !sheet_->isVisible(); }

    // Searches go through the main frame's fetch, as the program's do.
    CFetchingApp app_;
    // Takes the address of app_, so it must be declared after it; it is then also destroyed before
    // it.
    ScopedMapModelServices appServices_ {MapModelServices {&app_, nullptr, nullptr}};
    CPlaceSearchQuery query_;
    std::vector<CAccessEntry> entries_;
    // Same order as entries_, so the chosen index of the sheet can be read as a position in the
    // list given to Open.
    std::vector<const CAccessEntry*> services_;
    // Declared after the two lists so that the sheet is destroyed before the services it was
    // given.
    std::unique_ptr<CPlaceSearchSheet> sheet_;
    CNamedServiceSearchPage* named_ = nullptr;
    CStandardServiceSearchPage* standard_ = nullptr;
};

TEST_F(PlaceSearchSheetTest, WithoutServicesThereIsOnePageAndNoServiceAtOk)
{
    Open({});
    EXPECT_EQ(sheet_->windowTitle(), "Find Place");
    EXPECT_EQ(Pages()->count(), 1);
    EXPECT_EQ(Field<QComboBox>("serviceCombo")->count(), 0);
    EXPECT_EQ(Field<QLabel>("unitLabel")->text(), "kilometres");
    Type("searchEdit", "Paris");
    ClickOk();
    ASSERT_TRUE(Accepted());
    // An index of -1 means no service. The sheet still closes with OK; it is the making of the
    // request that gives up and shows the message.
    EXPECT_EQ(sheet_->GetChosenIndex(), -1);
    EXPECT_EQ(sheet_->GetActivePage(), named_);
    EXPECT_EQ(MakePlaceSearchRequest(*sheet_, std::nullopt, "1.0"), std::nullopt);
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgNoSearchService});
}

TEST_F(PlaceSearchSheetTest, OkOnAPageChoosesItsKindOfService)
{
    const std::string url = server_->Url("/");
    // The standard service shares its name with a named one.
    const std::vector<CAccessEntry> entries = {Service(CAccessEntry::kStandard, "World", url),
        Service(CAccessEntry::kNamed, "Towns", url), Service(CAccessEntry::kNamed, "World", url)};
    struct Case {
        int page;
        QString service;
        int chosen;
    };
    // On page 0 "World" must give 2, the named service, not 0, the standard one of the same name.
    // On page 1 the result must be 0 although "Towns" was picked in the combo box of the first
    // page.
    for (const Case& c : {Case {0, "World", 2}, Case {0, "Towns", 1}, Case {1, "Towns", 0}}) {
        SCOPED_TRACE(c.page);
        Open(entries);
        ASSERT_EQ(Pages()->count(), 2);
        QComboBox* combo = Field<QComboBox>("serviceCombo");
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentIndex(), 0);
        // The combo box belongs to page 0, so the service is picked before the tab is switched.
        combo->setCurrentIndex(combo->findText(c.service, Qt::MatchExactly));
        Pages()->setCurrentIndex(c.page);
        ClickOk();
        ASSERT_TRUE(Accepted());
        EXPECT_EQ(sheet_->GetChosenIndex(), c.chosen);
        // The two pointers have different types, and the cast to the common base gives the
        // conditional expression one type.
        EXPECT_EQ(sheet_->GetActivePage(), c.page ? static_cast<CPlaceSearchPage*>(standard_) : named_);
    }
}

TEST_F(PlaceSearchSheetTest, RememberedQueryFillsThePages)
{
    query_.serviceName = "Towns";
    query_.searchText = "Rome";
    // Text 0 belongs to the place field, text 2 to the region and text 3 to the single line, as
    // the checks on the second page show.
    query_.queryTexts = {"San", "US", "Texas", ""};
    query_.value = 2.5;
    Open({Service(CAccessEntry::kStandard, "World", "x"), Service(CAccessEntry::kNamed, "Towns", "x")});
    EXPECT_EQ(Field<QComboBox>("serviceCombo")->currentText(), "Towns");
    EXPECT_EQ(Field<QLineEdit>("searchEdit")->text(), "Rome");
    EXPECT_EQ(Field<QLineEdit>("valueEdit")->text(), QString("2") + QLocale().decimalPoint() + "5");
    Pages()->setCurrentIndex(1);
    EXPECT_EQ(Field<QLineEdit>("placeEdit")->text(), "San");
    EXPECT_EQ(Field<QLineEdit>("regionEdit")->text(), "Texas");
    EXPECT_EQ(Field<QLineEdit>("lineEdit")->text(), "");
}

TEST_F(PlaceSearchSheetTest, ValueIsCheckedWhenAPageIsLeft)
{
    struct Case {
        QString value;
        std::vector<int> messages;
    };
    const QString comma = QLocale().decimalPoint();
    // With a minimum of 0.5, "0" breaks both the range and the minimum, yet only the range message
    // is expected, so the range is checked first. 0.25 is inside the range and fails on the
    // minimum alone. 7.5 passes both.
    const std::vector<Case> cases = {
        {"abc", {kMsgNotANumber}},
        {"", {kMsgNotANumber}},
        {"0", {kMsgNumberRange}},
        {"-3", {kMsgNumberRange}},
        {"99999999999", {kMsgNumberRange}},
        {"0" + comma + "25", {kMsgBelowMinimumAmount}},
        {"7" + comma + "5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // Each value is tried on a new sheet for both ways of leaving the page, so a refused value
        // cannot affect the next try.
        for (bool bySwitching : {false, true}) {
            Open({Service(CAccessEntry::kStandard, "World", "x")});
            messages_.Clear();
            Type("valueEdit", c.value);
            if (bySwitching)
                Pages()->setCurrentIndex(1);
            else
                ClickOk();
            EXPECT_EQ(messages_.ShownIds(), c.messages);
            // No expected message means that the page may be left: the tab changes to 1 or the
            // sheet closes. Otherwise tab 0 stays current or the sheet stays open.
            const bool left = c.messages.empty();
            if (bySwitching)
                EXPECT_EQ(Pages()->currentIndex(), left ? 1 : 0);
            else
                EXPECT_EQ(Accepted(), left);
            // 7.5 is the one accepted value in the table; another accepted case would need its own
            // expected number here.
            if (left)
                EXPECT_EQ(sheet_->GetValue(), 7.5);
        }
    }
    // The minimum with its unit.
    Open({});
    messages_.Clear();
    Type("valueEdit", "0" + comma + "25");
    ClickOk();
    // Stops the test before the first message is read if there is none.
    ASSERT_EQ(messages_.Shown().size(), 1u);
    // The minimum is written with two decimals, so 0.5 appears as 0.50 where the locale uses a
    // point.
    EXPECT_EQ(messages_.Shown()[0].text,
        "Please enter at least " + QLocale().toString(0.5, 'f', 2).toStdString() + " kilometres.");
    // The range with its bounds in the user's locale.
    Open({});
    messages_.Clear();
    Type("valueEdit", "0");
    ClickOk();
    ASSERT_EQ(messages_.ShownIds(), std::vector<int> {kMsgNumberRange});
    const QString point = QLocale().decimalPoint();
    EXPECT_EQ(messages_.Shown()[0].text,
        ("Please enter a number from 0" + point + "000000000001 to 9999999999" + point + "99.")
            .toStdString());
}

// The remembered value is shown as a number a user reads, at most to the metre of the larger
// units, and more finely only where it is smaller; an OK that leaves it untouched keeps the value
// as it was, also where the text rounds it below the minimum.
TEST_F(PlaceSearchSheetTest, TheValueIsShownRoundedAndKeptWhenUntouched)
{
    const QString point = QLocale().decimalPoint();
    struct Case {
        double value, minimum;
        QString shown;
    };
    // 26748.1073... is cut to three decimals and 200 gets none. 4.00735 shows as 4.007, below its
    // own minimum, so reading the text back would refuse it. 0.00041234 would show as zero with
    // three decimals and therefore keeps two significant digits.
    for (const Case& c :
        {Case {2.5, 0.5, "2" + point + "5"}, Case {200, 0.5, "200"},
            Case {26748.107303711876739, 4.0073, "26748" + point + "107"},
            Case {4.00735, 4.00735, "4" + point + "007"}, Case {0.00041234, 0.0004, "0" + point + "00041"}}) {
        SCOPED_TRACE(c.shown.toStdString());
        query_.value = c.value;
        query_.minimum = c.minimum;
        Open({Service(CAccessEntry::kStandard, "World", "x")});
        messages_.Clear();
        EXPECT_EQ(Field<QLineEdit>("valueEdit")->text(), c.shown);
        ClickOk();
        ASSERT_TRUE(Accepted());
        EXPECT_TRUE(messages_.Shown().empty());
        // Compared exactly on purpose: a value read back from the text would be 26748.107 instead
        // of 26748.107303711876739 and fail here.
        EXPECT_EQ(sheet_->GetValue(), c.value);
        EXPECT_EQ(sheet_->GetActivePage()->Query().value, c.value);
    }
    // A typed value is taken as typed.
    query_.value = 26748.107303711876739;
    // The minimum is still 0.0004 from the last case above, far below the typed value.
    Open({});
    Type("valueEdit", "26748" + point + "1");
    ClickOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(sheet_->GetValue(), 26748.1);
}

TEST_F(PlaceSearchSheetTest, NamedSearchFindsTheCityOnTheServer)
{
    Open({Service(CAccessEntry::kNamed, "Towns", server_->Url("/"))});
    Type("searchEdit", "Paris");
    ClickOk();
    ASSERT_TRUE(Accepted());
    const std::optional<PlaceSearchRequest> request = MakePlaceSearchRequest(*sheet_, -1, "1.0");
    ASSERT_TRUE(request);
    // The count is the result limit that Service() gave the entry.
    EXPECT_EQ(request->count, 20);
    const std::optional<PlaceSearchReply> reply = SearchPlaces(*request);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->places.size(), 1u);
    EXPECT_EQ(reply->places[0].name, "Paris");
    // The tolerance of 0.01 degrees covers the rounding of the expected position: 48.85341 differs
    // from 48.85 by about 0.003.
    EXPECT_NEAR(reply->places[0].south, 48.85, 0.01);
    EXPECT_NEAR(reply->places[0].west, 2.35, 0.01);
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(PlaceSearchSheetTest, StandardSearchOnTheSecondPage)
{
    Open({Service(CAccessEntry::kNamed, "Towns", "x"),
        Service(CAccessEntry::kStandard, "", server_->Url("/"))});
    Pages()->setCurrentIndex(1);
    Type("placeEdit", "San");
    Type("countryEdit", "US");
    ClickOk();
    ASSERT_TRUE(Accepted());
    // The standard service is second in the list, hence 1.
    EXPECT_EQ(sheet_->GetChosenIndex(), 1);
    // The region is missing.
    EXPECT_EQ(MakePlaceSearchRequest(*sheet_, 5, "1.0"), std::nullopt);
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgIncompletePlaceQuery});

    // The new sheet is filled from the unchanged query_, so the place and country typed before are
    // gone and the single line is the only text. That alone is enough for a request.
    Open({Service(CAccessEntry::kNamed, "Towns", "x"),
        Service(CAccessEntry::kStandard, "", server_->Url("/"))});
    Pages()->setCurrentIndex(1);
    Type("lineEdit", "Paris");
    ClickOk();
    const std::optional<PlaceSearchRequest> request = MakePlaceSearchRequest(*sheet_, 5, "1.0");
    ASSERT_TRUE(request);
    const std::optional<PlaceSearchReply> reply = SearchPlaces(*request);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->places.size(), 1u);
    EXPECT_EQ(reply->places[0].name, "Paris");
}

TEST_F(PlaceSearchSheetTest, NothingFoundIsSaidWithTheSearchText)
{
    Open({Service(CAccessEntry::kNamed, "Towns", server_->Url("/"))});
    // Quotes and the percent sign have special meanings in SQL and in format strings; the text has
    // to come through the search and into the message unchanged.
    Type("searchEdit", "Atlantis 'x' 100%");
    ClickOk();
    const std::optional<PlaceSearchRequest> request = MakePlaceSearchRequest(*sheet_, 5, "1.0");
    ASSERT_TRUE(request);
    const std::optional<PlaceSearchReply> reply = SearchPlaces(*request);
    // Finding nothing is still a valid reply with an empty list, not a failed search. The message
    // appears only through the separate call below.
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->places.empty());
    ShowNoPlaceMessage(*request, *reply);
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgNoPlaceFound});
    EXPECT_THAT(LastMessageText(), ::testing::HasSubstr("Atlantis 'x' 100%"));
}

// The whole search for a map in Mercator on a sphere, PROJ giving the expected map coordinates.
class FindPlaceTest : public PlaceSearchSheetTest {
protected:
    FindPlaceTest()
        : projection_(
            coordsystest::MakeSettings("MERCATOR", {0, 0}, 0, 0, 0, 0, 1, 6371000, 6371000), result_)
    {
        // In this projection x depends on longitude alone and y on latitude alone, so the
        // south-west corner (35, -10) and the north-east corner (60, 30) give the whole extent.
        const CoordinatePair low = Proj(35, -10);
        const CoordinatePair high = Proj(60, 30);
        target_.projection = &projection_;
        target_.extent = {low[0], low[1], high[0], high[1]};
        target_.baseValue = 5000;
        // Stands in for the user's choice: it records the offered names and answers with choice_,
        // where an empty value means cancelled. Names are appended, so offered_ grows over several
        // searches in one test.
        target_.choose = [this](const std::vector<PlaceSearchResult>& places) {
            for (const PlaceSearchResult& place : places)
                offered_.push_back(place.name);
            return choice_;
        };
        target_.show = [this](const PlaceBox& box) { shown_.push_back(box); };
    }

    static CoordinatePair Proj(double latitude, double longitude)
    {
        // Latitude comes first in this helper, but PROJ is given longitude first.
        return coordsystest::RunProj(
            "+proj=merc +lon_0=0 +lat_ts=0 +R=6371000", {{longitude, latitude}}, false)
            .at(0);
    }

    // Runs the search from a new sheet to the map. The result is true when a place was shown, and
    // false when the choice was cancelled, nothing was found or the places lie outside the extent.
    bool Search(const QString& text)
    {
        Open({Service(CAccessEntry::kNamed, "Towns", server_->Url("/"))});
        Type("searchEdit", text);
        ClickOk();
        return FindPlace(*sheet_, std::nullopt, "1.0", target_);
    }

    // Must stay above projection_, whose constructor receives it; members are initialised in the
    // order of declaration.
    int result_ = 1;
    CMapProjection projection_;
    PlaceSearchTarget target_;
    std::optional<std::size_t> choice_;
    std::vector<std::string> offered_;
    std::vector<PlaceBox> shown_;
};

TEST_F(FindPlaceTest, OnePlaceIsShownAtOnceWithTheSearchExtent)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    ASSERT_TRUE(Search("Paris"));
    // With a single place the chooser is not asked at all.
    EXPECT_TRUE(offered_.empty());
    ASSERT_EQ(shown_.size(), 1u);
    const CoordinatePair paris = Proj(48.85341, 2.3488);
    // The x of the place is the middle of elements 0 and 2 of the box, while element 1 is compared
    // with its y directly. The width equals the base value of 5000.
    EXPECT_NEAR((shown_[0][0] + shown_[0][2]) / 2, paris[0], 1e-3);
    EXPECT_NEAR(shown_[0][1], paris[1], 1e-3);
    EXPECT_NEAR(shown_[0][2] - shown_[0][0], 5000, 1e-6);
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(FindPlaceTest, SeveralPlacesOnTheMapAreOfferedAndTheChosenOneShown)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    // Of the twenty most populous sample cities holding "ar" (the service's limit), those in
    // the extent.
    const QJsonArray rows = dataserver::SqliteRows(dataserver::SampleDatabase(),
        "SELECT name, latitude, longitude FROM (SELECT * FROM cities WHERE name LIKE '%ar%'"
        " ORDER BY population DESC, name LIMIT 20) WHERE latitude BETWEEN 35 AND 60"
        " AND longitude BETWEEN -10 AND 30 ORDER BY population DESC, name")["rows"]
                                .toArray();
    // Two rows are needed for the chooser to be asked and for index 1 to exist.
    ASSERT_GE(rows.size(), 2);
    choice_ = 1;
    ASSERT_TRUE(Search("ar"));
    std::vector<std::string> expected;
    for (const QJsonValue& row : rows)
        expected.push_back(row.toArray()[0].toString().toStdString());
    EXPECT_EQ(offered_, expected);
    ASSERT_EQ(shown_.size(), 1u);
    // Columns 1 and 2 are latitude and longitude, and row 1 matches the choice made above.
    const CoordinatePair second = Proj(rows[1].toArray()[1].toDouble(), rows[1].toArray()[2].toDouble());
    EXPECT_NEAR((shown_[0][0] + shown_[0][2]) / 2, second[0], 1e-3);

    // Cancelled: nothing shown, nothing said.
    choice_.reset();
    shown_.clear();
    messages_.Clear();
    EXPECT_FALSE(Search("ar"));
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(FindPlaceTest, PlacesOffTheMapOrNoneAtAllAreSaid)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj (proj-bin)");
    // Lima is found but lies outside the extent of 35 to 60 north and 10 west to 30 east, so its
    // message differs from that for a name with no match.
    EXPECT_FALSE(Search("Lima"));
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgPlacesOutsideTheMap});
    messages_.Clear();
    EXPECT_FALSE(Search("Atlantis"));
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgNoPlaceFound});
    // Covers both searches, as shown_ is not cleared between them.
    EXPECT_TRUE(shown_.empty());
}

} // namespace
