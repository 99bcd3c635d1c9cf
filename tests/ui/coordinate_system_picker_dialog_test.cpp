// The coordinate-system picker driven through its widgets, over list files of its own beside
// copies of the real dictionaries, and over the list file the build writes.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "coordsys/coordinate_system_list.h"
#include "coordsys/dictionary_file.h"
#include "platform/messages/message_sink.h"
#include "tests/main/test_support.h"
#include "ui/coordsys/coordinate_system_picker_dialog.h"

namespace {

// A dictionary folder with the real dictionaries (those named) and a list file of the test's.
class PickerFolder : public ::testing::Test {
protected:
    // Fills the scratch folder and makes it the dictionary folder that the picker reads. copy_file
    // throws when the target exists, so one test can call this only once with the same
    // dictionaries.
    void Use(const std::string& listFile,
        std::initializer_list<const char*> dictionaries
        = {kCoordinateSystemDictionaryName, kEllipsoidDictionaryName, kDatumDictionaryName})
    {
        for (const char* name : dictionaries) {
            std::filesystem::copy_file(std::filesystem::path(MAPDESK_DATA_DIR) / name, m_dir / name);
        }
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a picker reads it. Binary mode keeps a '\n' a single byte on Windows too.
        std::ofstream(m_dir / kCoordinateSystemListName, std::ios::binary) << listFile;
        SetDictionaryDirectory(m_dir.Path().c_str());
        ASSERT_EQ(DictionaryDirectory(), m_dir.Path().string() + "/");
    }
    // The folder is a setting of the whole process, so it is put back for the tests that follow.
    void TearDown() override { SetDictionaryDirectory(MAPDESK_DATA_DIR); }

    testsupport::ScratchDir m_dir;
};

// Finds the picker's widgets by object name and holds plain pointers to them. The dialog owns the
// widgets and has to outlive this struct; "buttons" must exist, as it is used at once to get the
// OK button.
struct Widgets {
    explicit Widgets(CCoordinateSystemPickerDialog& dialog)
        : groups(dialog.findChild<QComboBox*>("groupCombo"))
        , systems(dialog.findChild<QListWidget*>("systemList"))
        , problem(dialog.findChild<QLabel*>("problemText"))
        , ok(dialog.findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok))
    {
    }
    QStringList Groups() const
    {
        QStringList names;
        for (int i = 0; i < groups->count(); ++i) {
            names << groups->itemText(i);
        }
        return names;
    }
    QStringList Systems() const
    {
        QStringList names;
        for (int i = 0; i < systems->count(); ++i) {
            names << systems->item(i)->text();
        }
        return names;
    }
    void Click(int row, bool twice = false) const
    {
        // The list takes mouse events in its viewport, and visualItemRect is in the viewport's
        // coordinates, so the point can be used for both clicks as it is.
        const QPoint at = systems->visualItemRect(systems->item(row)).center();
        // A double click comes after the click of its first press, as from a mouse.
        QTest::mouseClick(systems->viewport(), Qt::LeftButton, {}, at);
        if (twice) {
            QTest::mouseDClick(systems->viewport(), Qt::LeftButton, {}, at);
        }
    }
    QComboBox* groups;
    QListWidget* systems;
    QLabel* problem;
    QPushButton* ok;
};

// World appears twice with Europe between, so the group indexes are 0, 1 and 2. EPSG4326 stands in
// the first World and in Europe but not in the last, and the name of EPSG3035 holds a second '='.
const char* const kList = "[World]\n"
                          "EPSG4326=WGS 84 (EPSG 4326)\n"
                          "EPSG3395=WGS 84 / World Mercator (EPSG 3395)\n"
                          "[Europe]\n"
                          "EPSG3035=ETRS89 / LAEA Europe = equal area\n"
                          "EPSG4326=WGS 84 in Europe\n"
                          "[World]\n"
                          "EPSG3857=WGS 84 / Pseudo-Mercator\n";

// Keeps the requests and answers OK at once, so no message box waits for a user.
class RecordingSink : public IMessageSink {
public:
    int Show(const MessageBoxRequest& request) override
    {
        shown.push_back(request);
        return kAnswerOk;
    }
    std::vector<MessageBoxRequest> shown;
};

TEST_F(PickerFolder, OpensOnTheCurrentKeyInItsGroupAndChoosesByClick)
{
    Use(kList);
    CCoordinateSystemPickerDialog dialog("EPSG3035", "Europe");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const Widgets w(dialog);
    EXPECT_EQ(w.Groups(), (QStringList {"World", "Europe", "World"}));
    EXPECT_EQ(w.groups->currentIndex(), 1);
    // Only the first '=' separates key and name.
    EXPECT_EQ(w.Systems(), (QStringList {"ETRS89 / LAEA Europe = equal area", "WGS 84 in Europe"}));
    EXPECT_EQ(w.systems->currentRow(), 0);
    EXPECT_TRUE(w.ok->isEnabled());
    EXPECT_FALSE(w.problem->isVisible());

    w.Click(1);
    EXPECT_EQ(dialog.selectedKey(), "EPSG4326");
    QTest::mouseClick(w.ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedKey(), "EPSG4326");
    EXPECT_EQ(dialog.selectedGroup(), "Europe");
}

TEST_F(PickerFolder, ATwiceNamedGroupOpensTheLaterAndAKeyNotInItChoosesNothing)
{
    Use(kList);
    CCoordinateSystemPickerDialog dialog("EPSG4326", "World");
    dialog.show();
    const Widgets w(dialog);
    // World is both group 0 and group 2, and the later one wins. That group holds only EPSG3857,
    // so EPSG4326 finds no row there, and selectedKey still gives the key passed in.
    EXPECT_EQ(w.groups->currentIndex(), 2);
    EXPECT_EQ(w.Systems(), (QStringList {"WGS 84 / Pseudo-Mercator"}));
    EXPECT_EQ(w.systems->currentRow(), -1);
    EXPECT_FALSE(w.ok->isEnabled());
    EXPECT_EQ(dialog.selectedKey(), "EPSG4326");

    // An unknown group opens the first; changing the group empties the choice even where the
    // key is in the new group too.
    CCoordinateSystemPickerDialog first("EPSG4326", "Nowhere");
    first.show();
    const Widgets f(first);
    // Group 0 is also the first to hold EPSG4326, so its row 0 is chosen. Key down then leads to
    // Europe, which lists the same key in row 1, yet no row is taken over.
    EXPECT_EQ(f.groups->currentIndex(), 0);
    EXPECT_EQ(f.systems->currentRow(), 0);
    EXPECT_TRUE(f.ok->isEnabled());
    QTest::keyClick(f.groups, Qt::Key_Down);
    EXPECT_EQ(first.selectedGroup(), "Europe");
    EXPECT_EQ(f.Systems().size(), 2);
    EXPECT_EQ(f.systems->currentRow(), -1);
    EXPECT_FALSE(f.ok->isEnabled());
}

// A group the list does not have (the settings of a map may hold a cut name there) opens the
// first group that holds the key, with the key chosen; with no group holding it, the first group.
TEST_F(PickerFolder, AGroupTheListDoesNotHaveOpensTheGroupOfTheKey)
{
    Use(kList);
    struct Case {
        const char* key;
        int group;
        int row;
    };
    // EPSG3035 is row 0 of Europe, EPSG3857 is row 0 of the second World, and EPSG31467 is in no
    // group, which gives group 0 without a row.
    for (const Case& c : {Case {"EPSG3035", 1, 0}, Case {"EPSG3857", 2, 0}, Case {"EPSG31467", 0, -1}}) {
        SCOPED_TRACE(c.key);
        CCoordinateSystemPickerDialog dialog(c.key, "ETRS89_LAEA_Europe_cut");
        dialog.show();
        const Widgets w(dialog);
        EXPECT_EQ(w.groups->currentIndex(), c.group);
        EXPECT_EQ(w.systems->currentRow(), c.row);
        EXPECT_EQ(w.ok->isEnabled(), c.row >= 0);
    }
}

TEST_F(PickerFolder, ADoubleClickConfirmsAndEscapeCancels)
{
    Use(kList);
    CCoordinateSystemPickerDialog dialog("EPSG4326", "World");
    // exec blocks, so the input is queued with a zero timer and runs once the dialog's event loop
    // turns. Passing the dialog as context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const Widgets w(dialog);
        // World opens as group 2, so two steps up reach group 0. Its row 1 is EPSG3395, a key
        // found in that group only, which makes the key below the proof that the right World was
        // used.
        QTest::keyClick(w.groups, Qt::Key_Up);
        QTest::keyClick(w.groups, Qt::Key_Up);
        w.Click(1, true);
        if (dialog.isVisible()) {
            // Ends exec with a code that is neither Accepted nor Rejected, so a failed double
            // click fails the test and does not hang it.
            dialog.done(-1); // the double click did not confirm
        }
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedKey(), "EPSG3395");
    EXPECT_EQ(dialog.selectedGroup(), "World");

    CCoordinateSystemPickerDialog cancelled("EPSG4326", "Europe");
    QTimer::singleShot(0, &cancelled, [&cancelled] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cancelled));
        const Widgets w(cancelled);
        w.Click(0);
        QTest::keyClick(&cancelled, Qt::Key_Escape);
    });
    EXPECT_EQ(cancelled.exec(), QDialog::Rejected);
}

TEST_F(PickerFolder, SystemsTheDictionariesDoNotHoldCannotBeChosen)
{
    // A line without '=' serves as both key and name, so it is listed but found in no dictionary.
    // The other refused entry has a key the dictionaries do not hold.
    Use("[Mixed]\nEPSG4326=WGS 84\nEPSG99999999=Nowhere grid\na line without a key\nEPSG3395=Mercator\n");
    CCoordinateSystemPickerDialog dialog("EPSG99999999", "Mixed");
    dialog.show();
    const Widgets w(dialog);
    EXPECT_EQ(w.Systems(), (QStringList {"WGS 84", "Nowhere grid", "a line without a key", "Mercator"}));
    EXPECT_EQ(w.systems->currentRow(), -1);
    EXPECT_FALSE(w.ok->isEnabled());
    w.Click(1);
    EXPECT_FALSE(w.ok->isEnabled());
    EXPECT_EQ(dialog.selectedKey(), "EPSG99999999");
    w.Click(3);
    EXPECT_TRUE(w.ok->isEnabled());
    EXPECT_EQ(dialog.selectedKey(), "EPSG3395");
    EXPECT_TRUE(w.problem->isVisible());
    EXPECT_EQ(w.problem->text().toStdString(),
        "These systems are not in the coordinate-system dictionaries and cannot be chosen: EPSG99999999, a "
        "line without a key.");
}

TEST_F(PickerFolder, AMissingEmptyOrDamagedListFileIsSaidAndOnlyCancelRemains)
{
    const std::string list = (m_dir / kCoordinateSystemListName).string();
    const struct {
        const char* text; // none: no list file
        std::string problem;
    } cases[] = {
        {nullptr, "The list of coordinate systems " + list + " cannot be read: No such file or directory."},
        {"", "The list of coordinate systems " + list + " holds no groups."},
        {"EPSG4326=WGS 84\n[World]\n",
            "The list of coordinate systems " + list
                + " is damaged (line 1: a system before the first group)."},
        {"[World\n",
            "The list of coordinate systems " + list
                + " is damaged (line 1: a group name without its closing ']')."},
    };
    // Use copies the dictionaries, which would throw a second time because the files are there, so
    // the later cases rewrite only the list. The folder stays set from the first.
    bool first = true;
    for (const auto& c : cases) {
        if (first) {
            Use(c.text ? c.text : "");
            first = false;
        } else {
            std::ofstream(list, std::ios::binary) << (c.text ? c.text : "");
        }
        if (!c.text) {
            std::filesystem::remove(list);
        }
        CCoordinateSystemPickerDialog dialog("EPSG4326", "World");
        dialog.show();
        const Widgets w(dialog);
        EXPECT_EQ(w.groups->count(), 0);
        EXPECT_EQ(w.systems->count(), 0);
        EXPECT_FALSE(w.ok->isEnabled());
        EXPECT_TRUE(w.problem->isVisible());
        EXPECT_TRUE(w.problem->text().toStdString().starts_with(c.problem))
            << w.problem->text().toStdString();
    }
}

TEST_F(PickerFolder, ADictionaryThatCannotBeOpenedIsNamedAndThePickerDoesNotOpen)
{
    Use(kList, {kCoordinateSystemDictionaryName, kDatumDictionaryName});
    RecordingSink sink;
    // Installed before the picker is built, so a message is caught whether the constructor or exec
    // sends it.
    const ScopedMessageSink scoped(sink);
    CCoordinateSystemPickerDialog dialog("EPSG4326", "World");
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].id, 62561);
    EXPECT_EQ(sink.shown[0].icon, MessageIcon::kExclamation);
    EXPECT_EQ(sink.shown[0].text,
        "The coordinate-system dictionary " + (m_dir / kEllipsoidDictionaryName).string()
            + " cannot be opened.");
}

// The groups of the list file the build writes, in its order, each system held by the
// dictionaries and so one that can be chosen.
TEST(CoordinateSystemPicker, TheBuiltListFileGivesEveryGroupAndSystem)
{
    SetDictionaryDirectory(MAPDESK_DATA_DIR);
    const std::vector<unsigned char> bytes
        = testsupport::ReadBytes(std::filesystem::path(MAPDESK_DATA_DIR) / kCoordinateSystemListName);
    CoordinateSystemList list;
    std::string error;
    ASSERT_TRUE(ParseCoordinateSystemList(bytes, list, error)) << error;
    CCoordinateSystemPickerDialog dialog("EPSG31467", "Germany");
    const Widgets w(dialog);
    ASSERT_EQ(w.groups->count(), static_cast<int>(list.groups.size()));
    EXPECT_EQ(dialog.selectedGroup(), "Germany");
    EXPECT_EQ(
        w.systems->currentItem()->text().toStdString(), "DHDN / 3-degree Gauss-Kruger zone 3 (EPSG 31467)");
    // The dialog is not shown in this test, and isVisible would be false in any case, so the text
    // itself is checked.
    EXPECT_TRUE(w.problem->text().isEmpty());
    for (std::size_t g = 0; g < list.groups.size(); ++g) {
        EXPECT_EQ(w.groups->itemText(static_cast<int>(g)).toStdString(), list.groups[g].name);
        // Selecting a group refills the system list, and an empty problem text then means that no
        // system of the group was refused.
        w.groups->setCurrentIndex(static_cast<int>(g));
        ASSERT_EQ(w.systems->count(), static_cast<int>(list.groups[g].systems.size()));
        EXPECT_TRUE(w.problem->text().isEmpty())
            << list.groups[g].name << ": " << w.problem->text().toStdString();
    }
}

// The sample map's settings name its system's group by a cut name: the picker opens on the group
// of the list that holds the system.
TEST(CoordinateSystemPicker, TheSampleMapsSystemOpensInItsGroup)
{
    SetDictionaryDirectory(MAPDESK_DATA_DIR);
    CCoordinateSystemPickerDialog dialog("ESRI54003", "World_Miller_Cylindrica");
    dialog.show();
    const Widgets w(dialog);
    EXPECT_EQ(dialog.selectedGroup(), "World");
    ASSERT_NE(w.systems->currentItem(), nullptr);
    EXPECT_EQ(w.systems->currentItem()->text().toStdString(), "World Miller Cylindrical (ESRI 54003)");
    EXPECT_TRUE(w.ok->isEnabled());
}

// Within a group, systems whose names differ in a number follow the numbers: UTM zone 5N comes
// before zone 58N.
TEST(CoordinateSystemPicker, NumberedSystemsFollowTheirNumbers)
{
    const std::vector<unsigned char> bytes
        = testsupport::ReadBytes(std::filesystem::path(MAPDESK_DATA_DIR) / kCoordinateSystemListName);
    CoordinateSystemList list;
    std::string error;
    ASSERT_TRUE(ParseCoordinateSystemList(bytes, list, error)) << error;
    // Captures the datum, the zone number, the hemisphere and the rest before the code in
    // brackets. "WGS 84 / UTM zone 5N (EPSG 32605)" gives "WGS 84", 5, "N" and nothing, so the
    // series is "WGS 84N". Names of another form are passed over.
    const QRegularExpression zone(R"(^(.*) / UTM zone (\d+)([NS])(.*) \(\w+ \d+\)$)");
    int compared = 0;
    for (const CoordinateSystemListGroup& group : list.groups) {
        // Begun anew for each group, so the same series in two groups is not compared across them.
        std::map<std::string, int> last; // datum and hemisphere: the last zone seen
        for (const CoordinateSystemListEntry& system : group.systems) {
            const QRegularExpressionMatch m = zone.match(QString::fromStdString(system.text));
            if (!m.hasMatch())
                continue;
            // The datum, the hemisphere and what follows the zone name one series.
            const std::string series = (m.captured(1) + m.captured(3) + m.captured(4)).toStdString();
            // Compared as numbers, since as text "58N" would sort before "5N".
            const int number = m.captured(2).toInt();
            // The first zone of a series has nothing before it. The comparison is strict, so a
            // repeated zone fails too.
            if (last.count(series)) {
                EXPECT_GT(number, last[series]) << group.name << ": " << system.text;
                ++compared;
            }
            last[series] = number;
        }
    }
    // Guards against an empty pass: if the names stopped matching the pattern, the loop would
    // compare nothing and report no failure.
    EXPECT_GT(compared, 100);
}

TEST(CoordinateSystemPicker, ShowsThePreselectedSystemFarDownItsGroup)
{
    SetDictionaryDirectory(MAPDESK_DATA_DIR);
    CCoordinateSystemPickerDialog dialog("EPSG2337", "China");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const Widgets w(dialog);
    ASSERT_GT(w.systems->count(), 100);
    // The key is the last of more than 100 systems, so its row comes into view only if the picker
    // scrolled to it.
    ASSERT_EQ(w.systems->currentRow(), w.systems->count() - 1);
    EXPECT_TRUE(w.systems->viewport()->rect().contains(w.systems->visualItemRect(w.systems->currentItem())));
}

} // namespace
