// The small dialogs driven as a user drives them: typing, choosing rows, double clicks, the
// delete button and OK or Cancel.
#include "mapmodel/link_definition.h"
#include "platform/messages/scripted_message_sink.h"
#include "tests/main/dialog_widgets.h"
#include "ui/dialogs/bounded_value_dialog.h"
#include "ui/dialogs/favourite_store.h"
#include "ui/dialogs/link_definition_choice_dialog.h"
#include "ui/dialogs/list_choice_dialog.h"
#include "ui/dialogs/list_organize_dialog.h"
#include "ui/dialogs/minimum_value_dialog.h"
#include "ui/dialogs/name_entry_dialog.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/remembered_text_dialog.h"
#include "ui/dialogs/text_choice_dialog.h"
#include "ui/dialogs/text_entry_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

using testsupport::Child;
using testsupport::Press;
using testsupport::Tick;
using testsupport::Type;

namespace {

// The two locales swap the decimal point and the group sign: "1,000" in English and "1.000" in
// German are both one thousand, so a value read with the wrong locale shows up.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Opens the dialog without blocking, so the test itself can type and click. A failed ASSERT_TRUE
// leaves this helper but not the test that called it.
void Show(QDialog& dialog)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

QString TextOf(QWidget& dialog, const char* edit)
{
    return Child<QLineEdit>(dialog, edit)->text();
}

// True when OK was pressed and the dialog ended as accepted. A refused entry leaves the result
// short of Accepted and gives false, so tests use this for both outcomes.
bool PressOk(QDialog& dialog)
{
    return Press(dialog, QDialogButtonBox::Ok) && dialog.result() == QDialog::Accepted;
}

// The item's rectangle is in viewport coordinates, so the click goes to the viewport and not to
// the list widget. With the Control modifier the row joins the selection instead of replacing it.
void ClickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

// A single click on the same point comes first, as from a real mouse, so the row is already chosen
// when the double click arrives.
void DoubleClickRow(QListWidget* list, int row)
{
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

class SmallDialogs : public ::testing::Test {
protected:
    // The default locale belongs to the whole process. It is fixed here so that the expected texts
    // do not depend on the machine, and TearDown puts the C locale back for tests that run later.
    void SetUp() override { QLocale::setDefault(kEnglish); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    // Made anew for each test, it gathers the messages of every dialog the test opens. Tests that
    // loop over cases clear it at the start of each case.
    CScriptedMessageSink messages;
};

TEST_F(SmallDialogs, OpenByNameOffersTheTextTypedLastInTheRun)
{
    // The remembered text is a global that outlives the dialogs, so whatever an earlier test left
    // there has to go first.
    g_openByNameText.clear();
    {
        // The inner block destroys the first dialog before the second is built, so the text can
        // reach the second one only through the global.
        CRememberedTextDialog first;
        Show(first);
        EXPECT_EQ(TextOf(first, "text_1044"), "");
        Type(first, "text_1044", "https://maps.example.org/city.mdmap");
        ASSERT_TRUE(PressOk(first));
    }
    EXPECT_EQ(g_openByNameText, "https://maps.example.org/city.mdmap");
    CRememberedTextDialog second;
    Show(second);
    EXPECT_EQ(TextOf(second, "text_1044"), "https://maps.example.org/city.mdmap");
    // Text typed and then cancelled must not replace what the last OK stored.
    Type(second, "text_1044", "elsewhere");
    ASSERT_TRUE(Press(second, QDialogButtonBox::Cancel));
    EXPECT_EQ(g_openByNameText, "https://maps.example.org/city.mdmap");
}

TEST_F(SmallDialogs, OptionsShowAndReturnEveryValue)
{
    COptionsDialog dialog;
    // The values and the history go in before the dialog is shown. Those not set here, maximising
    // and the coordinate display, are expected to start unticked.
    dialog.values.oneWindowPerMap = 1;
    dialog.values.homeEntry = "/maps/home.mdmap";
    dialog.values.unitIndex = 1;
    dialog.values.toolbarVariant = 1;
    dialog.values.defaultServer = "https://data.example.org/";
    dialog.historyEntries = {"/maps/a.mdmap", "/maps/b.mdmap"};
    Show(dialog);
    auto* home = Child<QComboBox>(dialog, "home_1013");
    auto* units = Child<QComboBox>(dialog, "units_1015");
    EXPECT_EQ(home->currentText(), "/maps/home.mdmap");
    // The entry is selected as a whole and has the focus, so typing at once replaces it.
    EXPECT_EQ(home->lineEdit()->selectedText(), "/maps/home.mdmap");
    EXPECT_TRUE(home->hasFocus());
    ASSERT_EQ(home->count(), 2);
    EXPECT_EQ(home->itemText(1), "/maps/b.mdmap");
    ASSERT_EQ(units->count(), 2);
    EXPECT_EQ(units->currentText(), "Metric (kilometres, metres)");
    EXPECT_EQ(units->itemText(0), "Imperial (miles, feet)");
    EXPECT_TRUE(Child<QCheckBox>(dialog, "oneWindow_1012")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "maximise_1016")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(dialog, "toolbar_1028")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "coordinates_1263")->isChecked());
    EXPECT_EQ(TextOf(dialog, "server_1264"), "https://data.example.org/");

    // Picking a history row replaces the home entry, which was not itself in the history.
    home->setCurrentIndex(0);
    units->setCurrentIndex(0);
    // Tick toggles: this box was on and goes off, while the next two go on. The toolbar box is
    // left alone and must come back as 1.
    Tick(Child<QCheckBox>(dialog, "oneWindow_1012"));
    Tick(Child<QCheckBox>(dialog, "maximise_1016"));
    Tick(Child<QCheckBox>(dialog, "coordinates_1263"));
    Type(dialog, "server_1264", "https://other.example.org/");
    ASSERT_TRUE(PressOk(dialog));
    EXPECT_EQ(dialog.values.oneWindowPerMap, 0);
    EXPECT_EQ(dialog.values.homeEntry, "/maps/a.mdmap");
    EXPECT_EQ(dialog.values.unitIndex, 0);
    EXPECT_EQ(dialog.values.maximiseWindows, 1);
    EXPECT_EQ(dialog.values.toolbarVariant, 1);
    EXPECT_EQ(dialog.values.coordinateDisplay, 1);
    EXPECT_EQ(dialog.values.defaultServer, "https://other.example.org/");
}

TEST_F(SmallDialogs, OptionsWithoutAUnitShowNone)
{
    COptionsDialog dialog;
    // The unit index keeps its initial value here. It shows as no row and comes back as -1, so OK
    // does not turn "no unit" into row 0, the imperial units.
    dialog.values.defaultServer = "http://127.0.0.1:8080/data";
    Show(dialog);
    EXPECT_EQ(Child<QComboBox>(dialog, "units_1015")->currentIndex(), -1);
    ASSERT_TRUE(PressOk(dialog));
    EXPECT_EQ(dialog.values.unitIndex, -1);
}

// The data servers speak HTTP: anything else as the default server keeps the dialog open
// with a message that shows what a location of theirs looks like. An empty field names none,
// so the built-in server serves.
TEST_F(SmallDialogs, OptionsRefuseADefaultServerThatIsNoHttpLocation)
{
    struct Case {
        const char* server;
        bool accepted;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/data", true},
        {"https://data.example.org/", true},
        {"  HTTPS://data.example.org/cgi  ", true},
        {"", true}, // none: the built-in server
        {"   ", true},
        {"data.example.org", false},
        {"ftp://data.example.org/", false},
        {"file:///etc/passwd", false},
        {"http://", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        messages.Clear();
        COptionsDialog dialog;
        dialog.values.defaultServer = "https://data.example.org/";
        Show(dialog);
        Type(dialog, "server_1264", c.server);
        EXPECT_EQ(PressOk(dialog), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(messages.Shown().empty());
            EXPECT_EQ(dialog.values.defaultServer, QString(c.server).trimmed().toStdString());
        } else {
            ASSERT_EQ(messages.Shown().size(), 1u);
            EXPECT_EQ(messages.Shown()[0].id, 62620);
            EXPECT_NE(messages.Shown()[0].text.find("http://127.0.0.1:8080/data"), std::string::npos);
            // After a refusal the focus is back in the field for correction, and the value the
            // dialog was given stays as it was.
            EXPECT_TRUE(Child<QLineEdit>(dialog, "server_1264")->hasFocus());
            EXPECT_EQ(dialog.values.defaultServer, "https://data.example.org/");
        }
    }
}

TEST_F(SmallDialogs, PlaceChoiceStartsOnTheFirstRowAndADoubleClickConfirms)
{
    CListChoiceDialog dialog;
    dialog.names = {"Lyon", "Lyons", "Lyonnais"};
    Show(dialog);
    auto* list = Child<QListWidget>(dialog, "list_1024");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 0);
    // The double click alone accepts and closes the dialog, with no OK needed. Row 2 is reported,
    // not the row 0 it started on.
    DoubleClickRow(list, 2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenIndex, 2);

    // With no names OK still accepts, but the index is -1. A caller has to check it before using
    // it to pick a name.
    CListChoiceDialog empty;
    Show(empty);
    EXPECT_EQ(Child<QListWidget>(empty, "list_1024")->count(), 0);
    ASSERT_TRUE(PressOk(empty));
    EXPECT_EQ(empty.chosenIndex, -1);
}

TEST_F(SmallDialogs, AFavouriteNameStopsAtOneHundredCharacters)
{
    CNameEntryDialog dialog;
    Show(dialog);
    EXPECT_TRUE(Child<QLineEdit>(dialog, "name_1017")->hasFocus());
    // Of 120 characters typed the field takes 100, and OK succeeds with the shortened name.
    Type(dialog, "name_1017", QString(120, 'n'));
    ASSERT_TRUE(PressOk(dialog));
    EXPECT_EQ(dialog.name, std::string(100, 'n'));
}

// The name offered, a map's title with its file, shows whole in its field.
TEST_F(SmallDialogs, TheOfferedFavouriteNameShowsWhole)
{
    CNameEntryDialog dialog;
    dialog.name = "The world: countries, borders and cities (world.mdmap)";
    Show(dialog);
    QLineEdit* edit = Child<QLineEdit>(dialog, "name_1017");
    EXPECT_EQ(edit->text().toStdString(), dialog.name);
    // The measured width of the text must fit with eight pixels of the field to spare, otherwise
    // the field would scroll and hide part of the name.
    EXPECT_GE(edit->contentsRect().width() - 8, edit->fontMetrics().horizontalAdvance(edit->text()));
}

// Favourites in memory, as the profile holds them.
class Favourites : public IFavouriteStore {
public:
    // Keyed by favourite number, which starts at 1. The count is held apart from the texts, so
    // numbers above it may still have entries.
    std::map<int, std::string> texts;
    int count = 0;
    int GetFavouriteCount() const override { return count; }
    void SetFavouriteCount(int n) override { count = n; }
    // A number never written and one holding an empty text both read as false, and the text is
    // emptied in both cases, so nothing stale is left in it.
    bool ReadFavourite(int number, std::string& text) const override
    {
        auto it = texts.find(number);
        text = it == texts.end() ? std::string() : it->second;
        return !text.empty();
    }
    // An empty text is stored and not erased, which is why cleared favourites show up as empty
    // entries in the map the organiser test compares.
    bool WriteFavourite(int number, const std::string& text) override
    {
        texts[number] = text;
        return true;
    }
};

// Number 3 is empty and number 5 has no comma. The list shows what stands before the first comma
// and skips the empty one, so row 2 is favourite 4 and rows must not be taken for numbers.
Favourites FiveFavourites()
{
    Favourites f;
    f.count = 5;
    f.texts = {{1, "Home,/maps/home.mdmap"}, {2, "Harbour,/maps/city.mdmap|1,2,3"}, {3, ""},
        {4, "Old town,/maps/city.mdmap|4,5,6"}, {5, "Airport"}};
    return f;
}

std::vector<std::string> Rows(QListWidget* list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list->count(); ++i)
        rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

TEST_F(SmallDialogs, TheOrganiserDeletesTheSelectedFavouritesAndRenumbersTheRest)
{
    Favourites store = FiveFavourites();
    CListOrganizeDialog dialog(&store);
    Show(dialog);
    auto* list = Child<QListWidget>(dialog, "list_1026");
    auto* remove = Child<QPushButton>(dialog, "delete_1027");
    // Five favourites give four rows, because the empty number 3 is left out.
    EXPECT_EQ(Rows(list), (std::vector<std::string> {"Home", "Harbour", "Old town", "Airport"}));
    EXPECT_TRUE(list->hasFocus());
    EXPECT_FALSE(remove->isEnabled());
    ClickRow(list, 0);
    // Rows 0 and 2 are now selected together: favourites 1 and 4, "Home" and "Old town".
    ClickRow(list, 2, Qt::ControlModifier);
    EXPECT_TRUE(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(Rows(list), (std::vector<std::string> {"Harbour", "Airport"}));
    // The deletion leaves nothing selected, so the button goes off again and a second click cannot
    // remove a further row.
    EXPECT_FALSE(remove->isEnabled());
    ASSERT_TRUE(PressOk(dialog));
    // Favourites 2 and 5 move up to 1 and 2 with their full texts, including the part the list
    // does not show. Numbers 3 to 5, up to the old count, are overwritten with empty texts.
    EXPECT_EQ(store.count, 2);
    EXPECT_EQ(store.texts,
        (std::map<int, std::string> {
            {1, "Harbour,/maps/city.mdmap|1,2,3"}, {2, "Airport"}, {3, ""}, {4, ""}, {5, ""}}));
}

TEST_F(SmallDialogs, CancellingTheOrganiserChangesNoFavourite)
{
    Favourites store = FiveFavourites();
    // A copy taken before the dialog opens, to compare with after Cancel. The delete button
    // changes just the list; the store is written on OK.
    const Favourites before = store;
    CListOrganizeDialog dialog(&store);
    Show(dialog);
    auto* list = Child<QListWidget>(dialog, "list_1026");
    ClickRow(list, 1);
    QTest::mouseClick(Child<QPushButton>(dialog, "delete_1027"), Qt::LeftButton);
    ASSERT_TRUE(Press(dialog, QDialogButtonBox::Cancel));
    EXPECT_EQ(store.texts, before.texts);
    EXPECT_EQ(store.count, 5);

    // A null store is allowed: the list is empty and OK still accepts.
    CListOrganizeDialog withoutStore(nullptr);
    Show(withoutStore);
    EXPECT_EQ(Child<QListWidget>(withoutStore, "list_1026")->count(), 0);
    EXPECT_TRUE(PressOk(withoutStore));
}

TEST_F(SmallDialogs, TheLinkChoiceReturnsTheChosenDefinition)
{
    // The dialog is handed pointers to these definitions, so they are declared first and outlive
    // it.
    CLinkDefinition streets, owners;
    streets.SetName("Streets");
    owners.SetName("Owners");
    CLinkDefinitionChoiceDialog dialog;
    dialog.definitions = {&streets, &owners};
    // An index out of range for two definitions. Opening the dialog replaces it with 0, the row it
    // selects, before any button is pressed.
    dialog.chosenIndex = 5;
    Show(dialog);
    auto* list = Child<QListWidget>(dialog, "list_1043");
    EXPECT_EQ(Rows(list), (std::vector<std::string> {"Streets", "Owners"}));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(dialog.chosenIndex, 0);
    DoubleClickRow(list, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenIndex, 1);

    // No row selected: OK ends the dialog as Cancel.
    CLinkDefinitionChoiceDialog unselected;
    unselected.definitions = {&streets};
    Show(unselected);
    // Clearing the selection leaves the current row in place, so it is the missing selection that
    // makes OK reject. Press is used here because PressOk would be false for a rejected dialog.
    Child<QListWidget>(unselected, "list_1043")->clearSelection();
    EXPECT_TRUE(Press(unselected, QDialogButtonBox::Ok));
    EXPECT_EQ(unselected.result(), QDialog::Rejected);
}

TEST_F(SmallDialogs, WithoutALinkDefinitionTheChoiceSaysSoAndCancels)
{
    CLinkDefinitionChoiceDialog dialog;
    // Nobody presses a button here, so exec has to return by itself after the message. If it
    // showed the dialog, the test would hang.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(messages.ShownIds(), std::vector<int> {62361});
}

TEST_F(SmallDialogs, TheTextChoiceStartsWithoutARowAndReturnsTheChosenText)
{
    CTextChoiceDialog dialog;
    dialog.texts = {"Roads", "Rivers"};
    Show(dialog);
    auto* list = Child<QListWidget>(dialog, "list_1007");
    EXPECT_EQ(Rows(list), (std::vector<std::string> {"Roads", "Rivers"}));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    DoubleClickRow(list, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenText, "Rivers");

    CTextChoiceDialog none;
    none.texts = {"Roads"};
    // An old text from the caller must not survive: OK without a row accepts and gives an empty
    // text, unlike the link choice, which ends as Cancel.
    none.chosenText = "old";
    Show(none);
    ASSERT_TRUE(PressOk(none));
    EXPECT_EQ(none.chosenText, "");
}

TEST_F(SmallDialogs, TheTextEntryShowsTheCallersTextsOrItsOwn)
{
    // Caption and prompt are left unset here, so the dialog has to supply its own. The second
    // dialog below sets both and must show exactly those.
    CTextEntryDialog own;
    Show(own);
    const QString ownTitle = own.windowTitle();
    const QString ownPrompt = Child<QLabel>(own, "prompt_1268")->text();
    EXPECT_FALSE(ownTitle.isEmpty());
    EXPECT_FALSE(ownPrompt.isEmpty());
    // A password of 33 characters cannot be given: the 33rd is not taken.
    Type(own, "text_1258", QString(33, 'p'));
    ASSERT_TRUE(PressOk(own));
    EXPECT_EQ(own.text, std::string(32, 'p'));

    CTextEntryDialog asked;
    asked.caption = "Layer";
    asked.prompt = "Name of the layer:";
    Show(asked);
    EXPECT_EQ(asked.windowTitle(), "Layer");
    EXPECT_EQ(Child<QLabel>(asked, "prompt_1268")->text(), "Name of the layer:");
}

// A map's password is asked in the text entry over the active window.
TEST_F(SmallDialogs, TheMapPasswordIsAskedInTheTextEntry)
{
    for (bool confirm : {true, false}) {
        // RunMapPasswordDialog returns only once its dialog has closed, so the typing is queued
        // beforehand and runs inside the dialog's event loop. The references it captures stay
        // valid because the call ends within the same pass of the loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CTextEntryDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            Type(*dialog, "text_1258", "Geheim 1");
            Press(*dialog, confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        std::string text = "before";
        // The result is 1 for OK and 2 for Cancel, and the caller's text changes only with OK.
        EXPECT_EQ(RunMapPasswordDialog(text, QApplication::activeWindow()), confirm ? 1 : 2);
        EXPECT_EQ(text, confirm ? "Geheim 1" : "before");
    }
}

// One entry, the messages it must raise and the value it must give. Refused entries carry a 0 that
// is not compared.
struct ValueCase {
    QLocale locale;
    const char* typed;
    bool accepted;
    std::vector<int> messageIds;
    double value;
};

TEST_F(SmallDialogs, TheBoundedValueIsANumberWithinItsBounds)
{
    // Three checks show in the numbers: 61713 for text that is no number, 61715 for one outside
    // the range any entry must lie in, then 62393 and 62394 for the dialog's own bounds. Zero is
    // below the minimum of 1000 too but gives 61715, so the general range comes before the bounds.
    const ValueCase cases[] = {
        {kEnglish, "2500", true, {}, 2500},
        {kGerman, "2500,5", true, {}, 2500.5},
        {kEnglish, "1,000", true, {}, 1000},
        {kGerman, "1.000", true, {}, 1000},
        {kEnglish, "1000000", true, {}, 1000000}, // equal to the maximum
        {kEnglish, "1000", true, {}, 1000}, // equal to the minimum
        {kEnglish, "999.5", false, {62393}, 0},
        {kEnglish, "1000000.5", false, {62394}, 0},
        {kEnglish, "0", false, {61715}, 0},
        {kEnglish, "abc", false, {61713}, 0},
        {kEnglish, "", false, {61713}, 0},
        {kEnglish, "99999999999", false, {61715}, 0},
    };
    for (const ValueCase& c : cases) {
        // Set before the dialog is built, since the locale decides both how the value is shown and
        // how the typed text is read.
        QLocale::setDefault(c.locale);
        messages.Clear();
        CBoundedValueDialog dialog;
        dialog.name = "Scale";
        dialog.value = 5000;
        dialog.minimum = 1000;
        dialog.maximum = 1000000;
        Show(dialog);
        EXPECT_EQ(TextOf(dialog, "name_1023"), "Scale");
        // The value is shown with one decimal and without a group sign, although typed group signs
        // are accepted.
        EXPECT_EQ(TextOf(dialog, "value_1020"), c.locale == kGerman ? "5000,0" : "5000.0");
        Type(dialog, "value_1020", c.typed);
        EXPECT_EQ(PressOk(dialog), c.accepted) << c.typed;
        EXPECT_EQ(messages.ShownIds(), c.messageIds) << c.typed;
        if (c.accepted)
            EXPECT_EQ(dialog.value, c.value) << c.typed;
        else
            EXPECT_TRUE(dialog.isVisible()) << c.typed;
    }
}

TEST_F(SmallDialogs, TheBoundsMessagesNameTheBoundAndTheValue)
{
    QLocale::setDefault(kGerman);
    CBoundedValueDialog dialog;
    dialog.name = "Maßstab";
    dialog.value = 5000;
    dialog.minimum = 0.25;
    dialog.maximum = 12345;
    Show(dialog);
    // Each of the three entries fails a different check: 0,1 is in the general range but under
    // 0.25, 20000 is over 12345, and 0 is under the smallest number allowed at all.
    Type(dialog, "value_1020", "0,1");
    EXPECT_FALSE(PressOk(dialog));
    Type(dialog, "value_1020", "20000");
    EXPECT_FALSE(PressOk(dialog));
    Type(dialog, "value_1020", "0");
    EXPECT_FALSE(PressOk(dialog));
    // The sink is not cleared between the entries, so the messages stand in the order they were
    // raised. The bounds follow the German locale: 0.25 reads "0,25" and 12345 reads "12.345".
    ASSERT_EQ(messages.Shown().size(), 3u);
    EXPECT_EQ(messages.Shown()[0].text, "Maßstab must be at least 0,25.");
    EXPECT_EQ(messages.Shown()[1].text, "Maßstab must be at most 12.345.");
    EXPECT_EQ(messages.Shown()[2].text, "Please enter a number from 1E-12 to 9999999999,99.");
    EXPECT_TRUE(Child<QLineEdit>(dialog, "value_1020")->hasFocus());
}

TEST_F(SmallDialogs, TheMinimumValueTakesTheMinimumItselfAndNothingBelow)
{
    // The minimum of 250 is itself accepted and 249.9 is not. Zero again meets the general range
    // first and gives 61715, not 62395.
    const ValueCase cases[] = {
        {kEnglish, "250", true, {}, 250},
        {kGerman, "250,5", true, {}, 250.5},
        {kEnglish, "249.9", false, {62395}, 0},
        {kEnglish, "0", false, {61715}, 0},
        {kGerman, "x", false, {61713}, 0},
    };
    for (const ValueCase& c : cases) {
        QLocale::setDefault(c.locale);
        messages.Clear();
        CMinimumValueDialog dialog;
        dialog.minimum = 250;
        dialog.value = 1000;
        dialog.secondValue = 12500;
        Show(dialog);
        EXPECT_TRUE(Child<QLineEdit>(dialog, "value_1047")->hasFocus());
        // The second value is shown with group signs and the editable one without: 12500 reads
        // "12,500.0" but 1000 reads "1000.0".
        EXPECT_EQ(TextOf(dialog, "second_1051"), c.locale == kGerman ? "12.500,0" : "12,500.0");
        EXPECT_EQ(TextOf(dialog, "value_1047"), c.locale == kGerman ? "1000,0" : "1000.0");
        Type(dialog, "value_1047", c.typed);
        EXPECT_EQ(PressOk(dialog), c.accepted) << c.typed;
        EXPECT_EQ(messages.ShownIds(), c.messageIds) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(dialog.value, c.value);
            // The second value comes back as it was given, whatever was typed in the first.
            EXPECT_EQ(dialog.secondValue, 12500);
        }
    }
    // The last case above left the German locale set, and the message below is expected in English
    // form.
    QLocale::setDefault(kEnglish);
    messages.Clear();
    CMinimumValueDialog dialog;
    // The message names this minimum grouped and without its fraction, so 1500.25 reads "1,500".
    dialog.minimum = 1500.25;
    Show(dialog);
    Type(dialog, "value_1047", "10");
    EXPECT_FALSE(PressOk(dialog));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "The scale must be at least 1,500.");
}

} // namespace
