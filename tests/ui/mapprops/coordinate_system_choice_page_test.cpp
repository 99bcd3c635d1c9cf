/*
 * Drives the page that shows a map's coordinate system and lets the user choose another. The
 * fixture fills the page from the sample map's header, links it to a real extent page and puts a
 * lambda in place of the picker. A test sets next_, presses the change button and looks at both
 * pages, while asked_ keeps what the page passed to the picker. The dictionary directory is set
 * and the extent page filled before the page itself is initialised.
 */
#include "platform/messages/message_ids.h"
#include "ui/mapprops/coordinate_system_choice_page.h"

#include "coordsys/dictionary_file.h"
#include "tests/ui/mapprops/map_properties_fixture.h"
#include "ui/mapprops/map_extent_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using mappropstest::Child;

class CoordinateSystemPage : public mappropstest::MapPropertiesTest {
protected:
    void SetUp() override
    {
        SetDictionaryDirectory(MAPDESK_DATA_DIR);
        map_ = OpenSample();
        const MapHeader& h = *map_->GetHeader();
        extent_.TakeHeader(h);
        extent_.OnInitDialog();
        page_.settings = h.settings;
        // Only the address is handed over: extent_ is declared before page_ and so is destroyed
        // after it.
        page_.extentPage = &extent_;
        // next_ is read at the moment of the click, so a test may set it after SetUp. An empty
        // optional plays the cancelled picker.
        page_.choose = [this](const std::string& key, const std::string& group) {
            asked_.push_back({key, group});
            return next_;
        };
        page_.OnInitDialog();
    }

    QString Shown(const char* name) { return Child<QLabel>(page_, name).text(); }
    void Change() { QTest::mouseClick(&Child<QPushButton>(page_, "changeButton"), Qt::LeftButton); }

    std::unique_ptr<CMapData> map_;
    CMapExtentPage extent_;
    CCoordinateSystemChoicePage page_;
    std::optional<CoordinateSystemChoice> next_;
    std::vector<CoordinateSystemChoice> asked_;
};

TEST_F(CoordinateSystemPage, ShowsTheMapsSystem)
{
    const CProjectionSettings& s = map_->GetHeader()->settings;
    EXPECT_EQ(Shown("keyText").toStdString(), s.key);
    EXPECT_EQ(Shown("descriptionText").toStdString(), s.description);
    EXPECT_EQ(Shown("datumText").toStdString(), s.datumDescription);
    EXPECT_FALSE(Shown("projectionText").isEmpty());
    EXPECT_NE(Shown("projectionText"), "Unknown projection");
}

// The sample's settings hold a cut name where a chosen system's group would be: the page shows
// the group of the list that holds the system, and the picker is opened on it.
TEST_F(CoordinateSystemPage, TheGroupShownIsTheListsGroupOfTheSystem)
{
    ASSERT_EQ(page_.settings.auxiliaryName, "World_Miller_Cylindrica");
    EXPECT_EQ(Shown("groupText"), "World");
    Change();
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].group, "World");
}

// A system in US survey feet re-expresses the size on the map page; the map's own gives it back.
TEST_F(CoordinateSystemPage, AChosenSystemReplacesTheSettingsAndItsUnitTheSize)
{
    // A copy, because the page replaces its settings in place when a system is chosen.
    const CProjectionSettings own = page_.settings;
    const double width = extent_.width;
    next_ = CoordinateSystemChoice {"EPSG3102", "American Samoa"};
    Change();
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].key, own.key);
    EXPECT_EQ(page_.settings.key, "EPSG3102");
    EXPECT_EQ(page_.settings.auxiliaryName, "American Samoa");
    EXPECT_EQ(Shown("keyText"), "EPSG3102");
    EXPECT_EQ(Shown("groupText"), "American Samoa");
    EXPECT_EQ(Shown("projectionText"), "Lambert conformal conic, one standard parallel");
    // The size on the ground stays the same while its unit changes: 1000 units of scale 1 become
    // 1000 / (1200 / 3937), about 3280.83 survey feet.
    EXPECT_NEAR(extent_.width, width * own.unitScale / (1200.0 / 3937.0), 1e-6 * width);
    // The width member has changed already; the label is checked only after the page is activated
    // again.
    extent_.OnSetActive();
    EXPECT_EQ(Child<QLabel>(extent_, "widthLabel").text(), "Width in US survey feet:");

    next_ = CoordinateSystemChoice {own.key, own.auxiliaryName};
    Change();
    EXPECT_EQ(page_.settings.key, own.key);
    EXPECT_NEAR(extent_.width, width, 1e-6 * width);
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(CoordinateSystemPage, AKeyWithoutASystemOrACancelledPickerChangesNothing)
{
    const CProjectionSettings own = page_.settings;
    const double width = extent_.width;
    // The first choice names a key that no system has, the second is the cancelled picker.
    for (std::optional<CoordinateSystemChoice> choice :
        {std::optional<CoordinateSystemChoice> {CoordinateSystemChoice {"NOSUCHKEY", "World"}},
            std::optional<CoordinateSystemChoice> {}}) {
        messages_.Clear();
        next_ = choice;
        Change();
        EXPECT_EQ(page_.settings.key, own.key);
        EXPECT_EQ(page_.settings.auxiliaryName, own.auxiliaryName);
        // Compared exactly, since converting the width to another unit and back could leave a
        // rounding error.
        EXPECT_EQ(extent_.width, width);
        // The unknown key is reported once; cancelling is silent.
        EXPECT_EQ(
            messages_.ShownIds(), choice ? std::vector<int> {kMsgNoCoordinateSystem} : std::vector<int> {});
    }
}

} // namespace
