/*
 * Tests the page for a map's name, background colour, centre and size. The fixture hands the
 * sample's header to the page, then initialises and activates it, the order in which the fields
 * get their values and the labels their unit. Tests type into the fields, call OnKillActive and
 * OnOK, and read the page's public members. Other tests cover the command that takes over the
 * visible area and the conversion when the map's unit changes.
 */
#include "ui/mapprops/map_extent_page.h"

#include "coordsys/map_projection.h"

#include "platform/messages/message_ids.h"
#include "tests/ui/mapprops/map_properties_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>

namespace {

using mappropstest::Child;

class ExtentPage : public mappropstest::MapPropertiesTest {
protected:
    void SetUp() override
    {
        map_ = OpenSample();
        page_.TakeHeader(*map_->GetHeader());
        page_.OnInitDialog();
        page_.OnSetActive();
    }

    // The text field of a number field or of a plain edit.
    QLineEdit& Edit(const char* name)
    {
        QWidget& field = Child<QWidget>(page_, name);
        // A plain edit is found directly under its name. A number field is a widget that contains
        // the edit, so there the child is returned.
        if (auto* edit = qobject_cast<QLineEdit*>(&field))
            return *edit;
        return *field.findChild<QLineEdit*>();
    }
    void Type(const char* name, const QString& text)
    {
        Edit(name).clear();
        QTest::keyClicks(&Edit(name), text);
    }

    std::unique_ptr<CMapData> map_;
    CMapExtentPage page_;
};

TEST_F(ExtentPage, ShowsTheHeaderAndReadsTypedValuesBack)
{
    const MapHeader& h = *map_->GetHeader();
    EXPECT_EQ(Edit("nameEdit").text().toStdString(), h.title);
    // The combo box counts from 0 and the header from 48, so index 7 chosen further down comes
    // back as 55.
    EXPECT_EQ(Child<QComboBox>(page_, "colorCombo").currentIndex(), h.backgroundColor - 48);
    EXPECT_EQ(Child<QLabel>(page_, "widthLabel").text(), "Width in metres:");

    Type("nameEdit", "Erde");
    // Typed as the user's locale writes numbers.
    const QString point = QLocale().decimalPoint();
    Type("latitudeEdit", "12" + point + "5");
    Type("longitudeEdit", "-33" + point + "25");
    Type("widthEdit", "1000000");
    Type("heightEdit", "500000");
    Child<QComboBox>(page_, "colorCombo").setCurrentIndex(7);
    ASSERT_TRUE(page_.OnKillActive());
    ASSERT_TRUE(page_.OnOK());
    EXPECT_EQ(page_.mapName, "Erde");
    EXPECT_EQ(page_.colorValue, 55);
    EXPECT_DOUBLE_EQ(page_.centreLatitude, 12.5);
    EXPECT_DOUBLE_EQ(page_.centreLongitude, -33.25);
    EXPECT_DOUBLE_EQ(page_.width, 1000000);
    EXPECT_DOUBLE_EQ(page_.height, 500000);
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(ExtentPage, AnUntouchedPageGivesBackExactlyWhatItWasHanded)
{
    const MapHeader& h = *map_->GetHeader();
    ASSERT_TRUE(page_.OnKillActive());
    ASSERT_TRUE(page_.OnOK());
    // Compared exactly: without typing, no digit may be lost on the way from the header through
    // the fields to the members.
    EXPECT_EQ(page_.centreLatitude, h.centreLatitude);
    EXPECT_EQ(page_.width, h.width);
    EXPECT_EQ(page_.colorValue, h.backgroundColor);
}

// Whatever the fields hold, the page lets the user go: each number is what the beginning of
// its text spells, or 0; nothing is said.
TEST_F(ExtentPage, AnyTextLetsThePageBeLeftWithTheNumberItBeginsWith)
{
    const QString point = QLocale().decimalPoint();
    struct Case {
        const char* field;
        QString text;
        double value;
    };
    // The rows cover zero, negative and out-of-range numbers, which pass as they are, and text
    // after a number, which is dropped: 12abc gives 12. Empty text, words, nan, inf and 1e400,
    // which is too large for a double, give 0.
    const Case cases[] = {
        {"widthEdit", "0", 0},
        {"heightEdit", "-1", -1},
        {"latitudeEdit", "90" + point + "5", 90.5},
        {"latitudeEdit", "-91", -91},
        {"widthEdit", "12abc", 12},
        {"longitudeEdit", "-33" + point + "25 degrees", -33.25},
        {"heightEdit", "", 0},
        {"latitudeEdit", "abc", 0},
        {"latitudeEdit", "nan", 0},
        {"widthEdit", "inf", 0},
        {"longitudeEdit", "1e400", 0},
    };
    // The pointers lead to the live members of page_, so one map serves all cases and shows the
    // values current at each check.
    const std::map<std::string, double*> members
        = {{"latitudeEdit", &page_.centreLatitude}, {"longitudeEdit", &page_.centreLongitude},
            {"widthEdit", &page_.width}, {"heightEdit", &page_.height}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = '" + c.text.toStdString() + "'");
        // Fills the fields again from the members. Values accepted in earlier cases stay in them,
        // which is why each case checks only its own field.
        page_.OnInitDialog();
        messages_.Clear();
        Type(c.field, c.text);
        EXPECT_TRUE(page_.OnKillActive());
        EXPECT_TRUE(page_.OnOK());
        EXPECT_TRUE(messages_.Shown().empty());
        // An exact comparison is possible because the expected values, such as 90.5 and -33.25,
        // have exact binary forms.
        EXPECT_EQ(*members.at(c.field), c.value);
    }
}

TEST_F(ExtentPage, TheVisibleAreaCommandTakesTheViewsCentreAndSize)
{
    // The sample map's own projection gives the oracle: the centre of the rectangle goes back
    // to the latitude and longitude it was made from.
    int result = 0;
    CMapProjection projection(page_.mapSettings, result);
    ASSERT_EQ(result, 0);
    double x = 0, y = 0;
    ASSERT_EQ(projection.Forward(40.0, 10.0, x, y), 0);
    // The corners lie evenly around the projected point, so the middle is that point again and the
    // size is 6000 by 2000 map units.
    page_.visibleRect = {x - 3000, y - 1000, x + 3000, y + 1000};
    QTest::mouseClick(&Child<QPushButton>(page_, "showExtentButton"), Qt::LeftButton);
    // The fields show whole numbers in the locale's notation, perhaps with group separators, so
    // the expected text is built with the same locale.
    EXPECT_EQ(Edit("widthEdit").text(), QLocale().toString(6000.0, 'f', 0));
    EXPECT_EQ(Edit("heightEdit").text(), QLocale().toString(2000.0, 'f', 0));
    // The members are already set by the click, without leaving the page.
    EXPECT_NEAR(page_.centreLatitude, 40.0, 1e-9);
    EXPECT_NEAR(page_.centreLongitude, 10.0, 1e-9);
}

TEST_F(ExtentPage, AnotherUnitReExpressesWidthAndHeight)
{
    CProjectionSettings feet = page_.mapSettings;
    feet.unitName = "FOOT";
    feet.unitScale = 0.3048;
    const double width = page_.width;
    page_.ApplyDefinition(feet);
    page_.OnSetActive();
    EXPECT_EQ(Child<QLabel>(page_, "heightLabel").text(), "Height in feet:");
    // A foot is 0.3048 metres, so 1000 metres become about 3280.84 feet.
    EXPECT_NEAR(page_.width, width / 0.3048, 1e-6);
    // This gives the old width back only as long as ApplyDefinition leaves mapSettings as handed
    // in; were it replaced by the feet settings, the second call would convert nothing.
    page_.ApplyDefinition(page_.mapSettings);
    EXPECT_NEAR(page_.width, width, 1e-6);
}

TEST(ExtentPageUnits, UnitNamesOfTheDefinitionsAndOthers)
{
    EXPECT_EQ(CMapExtentPage::GetUnitName("METER"), "metres");
    EXPECT_EQ(CMapExtentPage::GetUnitName("DEGREE"), "degrees");
    EXPECT_EQ(CMapExtentPage::GetUnitName("RADIAN"), "radians");
    // Letter case counts: a name that is not spelled as in the definitions falls back to the
    // neutral wording, as does an empty one.
    EXPECT_EQ(CMapExtentPage::GetUnitName("meter"), "map units");
    EXPECT_EQ(CMapExtentPage::GetUnitName(""), "map units");
}

} // namespace
