/*
 * Runs the whole map properties sheet as a modal dialog and checks what reaches the map. Since
 * RunMapPropertiesSheet blocks until the sheet closes, each test first queues its clicks and
 * typing with WhenShown, then makes the call and examines the result and the map. Two tests also
 * save the map and read it again, and compare it with the output of the mapinfo program or of
 * PROJ's cs2cs. Others cover cancelling, a page that refuses to be left, and a view that the map
 * rejects.
 */
#include "platform/messages/message_ids.h"
#include "ui/mapprops/map_properties.h"

#include "coordsys/dictionary_file.h"
#include "mapmodel/layers/map_layer.h"
#include "tests/main/dialog_widgets.h"
#include "tests/ui/mapprops/map_properties_fixture.h"
#include "ui/coordsys/coordinate_system_picker_dialog.h"
#include "ui/dialogs/text_choice_dialog.h"
#include "ui/mapprops/map_properties_sheet.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <sstream>

namespace {

using mappropstest::Child;

// Runs the action on the modal dialog of type T once it is shown.
template <class T> void WhenShown(std::function<void(T&)> action)
{
    // The timer fires once an event loop runs, which is normally that of the dialog opened next.
    // The action is copied into the lambda, but what it captures by reference has to live until
    // the modal call returns. It must also close the dialog, or that call does not come back.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // No dialog may be open yet, or one of another type may be in front, such as the sheet
        // while its picker is still to come. The wait is then renewed.
        if (!dialog) {
            WhenShown<T>(action);
            return;
        }
        action(*dialog);
    });
}

void Click(QWidget& parent, const char* name)
{
    QTest::mouseClick(&Child<QPushButton>(parent, name), Qt::LeftButton);
}

// The name is looked up in the whole sheet, so a field can be filled while its page is not the
// current tab. A number field wraps its edit in another widget, hence the second lookup.
void Type(QWidget& parent, const char* name, const QString& text)
{
    QWidget& field = Child<QWidget>(parent, name);
    auto* line = qobject_cast<QLineEdit*>(&field);
    auto& edit = line ? *line : *field.findChild<QLineEdit*>();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    testsupport::TypeKeys(&edit, text);
}

void Press(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(Child<QDialogButtonBox>(dialog, "buttons").button(which), Qt::LeftButton);
}

// The tests address the pages by position: 0 extent, 1 coordinate system, 2 links, 4 command tree,
// 5 password. Changing the order of the tabs means changing these indices.
QTabWidget& Tabs(QWidget& sheet)
{
    return Child<QTabWidget>(sheet, "pages");
}

class MapPropertiesSheet : public mappropstest::MapPropertiesTest { };

// Every page edited through its widgets; the saved map, opened again with the new password,
// holds the edited records.
TEST_F(MapPropertiesSheet, EachPagesEditReachesTheMapFile)
{
    auto map = OpenSample();
    // A copy, because accepting the sheet changes the header in place.
    const MapHeader before = *map->GetHeader();
    const std::size_t linksBefore = map->LinkDefinitions().size();
    const std::size_t servicesBefore = map->AccessEntries().size();
    std::string firstLayer;
    WhenShown<CMapPropertiesSheet>([&](CMapPropertiesSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Map Properties");
        EXPECT_EQ(Tabs(sheet).count(), 6);
        Type(sheet, "nameEdit", "Erde");
        Type(sheet, "latitudeEdit", "10");
        Type(sheet, "longitudeEdit", "20");
        Type(sheet, "widthEdit", "2000000");
        Type(sheet, "heightEdit", "1000000");
        Child<QComboBox>(sheet, "colorCombo").setCurrentIndex(3);

        Tabs(sheet).setCurrentIndex(2);
        Click(sheet, "newDefinitionButton");
        Type(sheet, "targetEdit", "https://example.org/facts");
        // Queued before the click on the add button, since that click opens the chooser and
        // returns only when it has been closed.
        WhenShown<CTextChoiceDialog>([&](CTextChoiceDialog& choice) {
            auto& layers = Child<QListWidget>(choice, "list_1007");
            layers.setCurrentRow(0);
            firstLayer = layers.currentItem()->text().toStdString();
            Press(choice, QDialogButtonBox::Ok);
        });
        Click(sheet, "addPairButton");
        // The pair just added is the current one, so the value goes to it.
        Type(sheet, "pairValueEdit", "iso");

        Tabs(sheet).setCurrentIndex(4);
        Click(sheet, "defaultTreeButton");

        Tabs(sheet).setCurrentIndex(5);
        Type(sheet, "passwordEdit", "geheim");
        // Both password fields have to agree, or the sheet would refuse OK and stay open.
        Type(sheet, "confirmationEdit", "geheim");
        Press(sheet, QDialogButtonBox::Ok);
    });
    // Everything queued above runs inside this call.
    const MapPropertiesResult result = RunMapPropertiesSheet(nullptr, *map, {});
    EXPECT_TRUE(result.accepted);
    EXPECT_TRUE(result.redraw);
    EXPECT_TRUE(messages_.Shown().empty());
    // The name is set in the innermost lambda. If that never ran, the later comparison of pairs
    // would be made with an empty layer name.
    ASSERT_FALSE(firstLayer.empty());

    auto read = SaveAndReopen(*map, "geheim");
    const MapHeader& h = *read->GetHeader();
    EXPECT_EQ(h.title, "Erde");
    // Colour index 3 is stored as 48 + 3 = 51.
    EXPECT_EQ(h.backgroundColor, 51);
    EXPECT_EQ(h.centreLatitude, 10);
    EXPECT_EQ(h.centreLongitude, 20);
    EXPECT_EQ(h.width, 2000000);
    EXPECT_EQ(h.height, 1000000);
    EXPECT_EQ(h.password, "geheim");
    // The coordinate system page was not used, so its settings must come through the sheet and the
    // file unchanged.
    EXPECT_TRUE(ProjectionSettingsEqual(h.settings, before.settings));
    // Two separate checks: the extent survives saving and reading, and it was worked out anew from
    // the typed centre and size.
    EXPECT_EQ(h.extent, map->GetHeader()->extent);
    EXPECT_NE(h.extent, before.extent);
    // The new definition is appended, so it is the last one; those the map already had are kept.
    ASSERT_EQ(read->LinkDefinitions().size(), linksBefore + 1);
    EXPECT_EQ(read->AccessEntries().size(), servicesBefore); // the search-service page, untouched
    const CLinkDefinition& link = *read->LinkDefinitions().back();
    EXPECT_EQ(link.GetName(), "Link 1");
    EXPECT_EQ(link.GetTargetAddress(), "https://example.org/facts");
    EXPECT_EQ(link.GetPairs(), (std::vector<CLinkPair> {{firstLayer, "iso"}}));
    ASSERT_EQ(read->CommandEntries().size(), map->CommandEntries().size());
    // The default tree: 35 entries and an end for each of its seven groups.
    EXPECT_EQ(read->CommandEntries().size(), 42u);
    // The start and the end of the list are sampled to see that the order of the entries survived
    // the file.
    EXPECT_EQ(read->CommandEntries()[1]->GetCommandCode(), 100);
    EXPECT_EQ(read->CommandEntries().back()->GetType(), CCommandEntry::kGroupEnd);

    // The program's own reader of map files says the same, and never shows the password.
    std::string info;
    ASSERT_EQ(testsupport::RunCommand(
                  std::string(MAPDESK_BIN_DIR) + "/mapinfo --password geheim " + Path("saved.cfb"), &info),
        0);
    for (const std::string& line :
        {std::string("title \"Erde\""), std::string("password set"), std::string("command entries: 42"),
            std::string("\"Link 1\" mode 0, target \"https://example.org/facts\""),
            "layer \"" + firstLayer + "\" value \"iso\""})
        EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
    // The password is given on the command line, so this also makes sure the program does not echo
    // it.
    EXPECT_EQ(info.find("geheim"), std::string::npos);
}

// Another coordinate system chosen in the picker: the saved map holds it, and its extent is
// centred where PROJ puts the centre in that system.
TEST_F(MapPropertiesSheet, AnotherCoordinateSystemMovesTheExtentWherePROJPutsTheCentre)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("cs2cs"), "PROJ's cs2cs");
    // Has to be set before the sheet opens, because the picker lists its systems from the
    // dictionary.
    SetDictionaryDirectory(MAPDESK_DATA_DIR);
    auto map = OpenSample();
    WhenShown<CMapPropertiesSheet>([](CMapPropertiesSheet& sheet) {
        // The centre is typed on the first page before the system is changed, so the new extent
        // has to be computed from this latitude and longitude in the new projection.
        Type(sheet, "latitudeEdit", "48");
        Type(sheet, "longitudeEdit", "11");
        Type(sheet, "widthEdit", "100000");
        Type(sheet, "heightEdit", "80000");
        Tabs(sheet).setCurrentIndex(1);
        WhenShown<CCoordinateSystemPickerDialog>([](CCoordinateSystemPickerDialog& picker) {
            auto& groups = Child<QComboBox>(picker, "groupCombo");
            // The group comes first, as it decides what the list of systems holds.
            groups.setCurrentIndex(groups.findText("World"));
            auto& systems = Child<QListWidget>(picker, "systemList");
            const auto found = systems.findItems("WGS 84 / UTM zone 32N (EPSG 32632)", Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            systems.setCurrentItem(found.front());
            Press(picker, QDialogButtonBox::Ok);
        });
        Click(sheet, "changeButton");
        // The click has returned, so the picker is closed and the page already shows the choice,
        // before the sheet is accepted.
        EXPECT_EQ(Child<QLabel>(sheet, "keyText").text(), "EPSG32632");
        Press(sheet, QDialogButtonBox::Ok);
    });
    const MapPropertiesResult result = RunMapPropertiesSheet(nullptr, *map, {});
    EXPECT_TRUE(result.accepted);
    EXPECT_TRUE(result.redraw);
    EXPECT_TRUE(messages_.Shown().empty());

    auto read = SaveAndReopen(*map);
    const MapHeader& h = *read->GetHeader();
    EXPECT_EQ(h.settings.key, "EPSG32632");
    EXPECT_EQ(h.settings.auxiliaryName, "World");
    // The size is typed in metres and UTM uses metres too, so changing the system leaves the
    // numbers alone.
    EXPECT_EQ(h.width, 100000);
    EXPECT_EQ(h.height, 80000);
    std::string out;
    // With longlat the input is longitude first, so 11 48 is the centre typed above as latitude 48
    // and longitude 11.
    ASSERT_EQ(testsupport::RunCommand("echo '11 48' | cs2cs -f %.4f +proj=longlat +datum=WGS84 +to "
                                      "+proj=utm +zone=32 +datum=WGS84",
                  &out),
        0);
    std::istringstream line(out);
    double x = 0, y = 0;
    // cs2cs prints easting, northing and height; only the first two are read.
    ASSERT_TRUE(line >> x >> y) << out;
    // The extent holds the low x and y, then the high x and y, so the mean of elements 0 and 2 is
    // the centre in x. The tolerance of a centimetre leaves room for the four decimals printed.
    EXPECT_NEAR((h.extent[0] + h.extent[2]) / 2, x, 0.01);
    EXPECT_NEAR((h.extent[1] + h.extent[3]) / 2, y, 0.01);
    // The typed width spreads evenly around the centre, 50000 to each side.
    EXPECT_NEAR(h.extent[2] - h.extent[0], 100000, 1e-6);
}

TEST_F(MapPropertiesSheet, CancelLeavesTheMapAsItWas)
{
    auto map = OpenSample();
    const MapHeader before = *map->GetHeader();
    const std::size_t links = map->LinkDefinitions().size();
    WhenShown<CMapPropertiesSheet>([](CMapPropertiesSheet& sheet) {
        Type(sheet, "nameEdit", "Anders");
        Tabs(sheet).setCurrentIndex(2);
        // Creates a definition in the page's own list; cancelling must drop it together with the
        // typed name.
        Click(sheet, "newDefinitionButton");
        Press(sheet, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(RunMapPropertiesSheet(nullptr, *map, {}).accepted);
    // The whole header is compared, so an edit that leaked into a field not touched here would
    // show up as well.
    EXPECT_EQ(*map->GetHeader(), before);
    EXPECT_EQ(map->LinkDefinitions().size(), links);
}

// A page that refuses keeps the sheet on it, also when OK is pressed; put right, OK goes through,
// and a changed title alone needs no redrawing.
TEST_F(MapPropertiesSheet, ARefusingPageKeepsTheSheetOpenOnIt)
{
    auto map = OpenSample();
    const MapHeader before = *map->GetHeader();
    WhenShown<CMapPropertiesSheet>([this](CMapPropertiesSheet& sheet) {
        Type(sheet, "nameEdit", "Nur der Name");
        Tabs(sheet).setCurrentIndex(5);
        Type(sheet, "passwordEdit", "a");
        // Only the first password field was changed, so it no longer agrees with the confirmation.
        // The page refuses, and the sheet must still be open when the press returns.
        Press(sheet, QDialogButtonBox::Ok);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(messages_.ShownIds().back(), kMsgMapPasswordsDiffer);
        // Emptying the field makes it agree with the untouched confirmation, because the sample
        // map has no password. The second OK can then go through.
        Type(sheet, "passwordEdit", "");
        Press(sheet, QDialogButtonBox::Ok);
    });
    const MapPropertiesResult result = RunMapPropertiesSheet(nullptr, *map, {});
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(map->GetHeader()->title, "Nur der Name");
    EXPECT_EQ(map->GetHeader()->password, before.password);
    // The width typed is the whole number shown, which is the map's own only when it was one.
    EXPECT_EQ(result.redraw, map->GetHeader()->width != before.width);
}

// The extent page lets any view through; a view the map cannot be shown with is then not
// taken: the map keeps its view and coordinate system, says why, and takes the other edits.
TEST_F(MapPropertiesSheet, AViewTheMapCannotShowIsNotTaken)
{
    struct Case {
        const char* field;
        const char* text;
        int message;
    };
    // Each row breaks one rule for a view: a size of zero, a negative size, and a latitude beyond
    // 90 degrees.
    const Case cases[] = {
        {"widthEdit", "0", kMsgSizeNotPositive},
        {"heightEdit", "-5", kMsgSizeNotPositive},
        {"latitudeEdit", "95", kMsgLatitudeRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        messages_.Clear();
        // A fresh copy for each case, so that a title taken in one does not carry over to the
        // next.
        auto map = OpenSample();
        const MapHeader before = *map->GetHeader();
        WhenShown<CMapPropertiesSheet>([&c](CMapPropertiesSheet& sheet) {
            Type(sheet, c.field, c.text);
            Type(sheet, "nameEdit", "Umbenannt");
            // Changing the tab asks the extent page whether it may be left. Arriving at index 4
            // shows that it agreed despite the value typed.
            Tabs(sheet).setCurrentIndex(4);
            EXPECT_EQ(Tabs(sheet).currentIndex(), 4);
            Press(sheet, QDialogButtonBox::Ok);
            EXPECT_FALSE(sheet.isVisible());
            // Only reached when OK was refused: it closes the sheet so that the modal call returns
            // and the test fails instead of hanging.
            if (sheet.isVisible())
                sheet.reject();
        });
        const MapPropertiesResult result = RunMapPropertiesSheet(nullptr, *map, {});
        // Refusing the view does not turn OK into a cancel: the result still counts as accepted,
        // with a single message.
        EXPECT_TRUE(result.accepted);
        EXPECT_EQ(messages_.ShownIds(), std::vector<int> {c.message});
        const MapHeader& after = *map->GetHeader();
        EXPECT_EQ(after.title, "Umbenannt");
        // The view is kept as a unit. With a latitude of 95 the size fields are valid, yet size,
        // centre and extent all stay as they were.
        EXPECT_EQ(after.width, before.width);
        EXPECT_EQ(after.height, before.height);
        EXPECT_EQ(after.centreLatitude, before.centreLatitude);
        EXPECT_EQ(after.extent, before.extent);
        EXPECT_EQ(after.settings.key, before.settings.key);
    }
}

} // namespace
