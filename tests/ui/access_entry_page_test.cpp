// The search-service page driven through its widgets: the entry combo (typing, the arrow keys,
// opening its list), the fields, the add and delete buttons and leaving the page; and the
// entries' way from the map file through the page and back into the file.
#include "mapmodel/map_data.h"
#include "mapmodel/records/map_header.h"
#include "platform/messages/scripted_message_sink.h"
#include "tests/main/test_support.h"
#include "ui/access/access_entry_page.h"
#include "ui/access/entry_combo.h"
#include "ui/controls/integer_edit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Makes an entry of the standard kind with service number 1. The name, query texts and result
// count keep their defaults, since the page has those fields disabled or blank for this kind.
std::unique_ptr<CAccessEntry> Standard(const std::string& address, const std::string& password)
{
    auto e = std::make_unique<CAccessEntry>();
    e->SetKind(CAccessEntry::kStandard);
    e->SetServiceNumber(1);
    e->SetServerAddress(address);
    e->SetPassword(password);
    return e;
}

// Makes a named entry with all its fields filled, so it passes the checks on leaving and a test
// can spoil one field at a time. Its service number 3 differs from the 1 that the page gives to
// entries it adds.
std::unique_ptr<CAccessEntry> Named(const std::string& name, const std::string& address)
{
    auto e = std::make_unique<CAccessEntry>();
    e->SetKind(CAccessEntry::kNamed);
    e->SetServiceNumber(3);
    e->SetName(name);
    e->SetServerAddress(address);
    e->SetFirstQueryText("name");
    e->SetSecondQueryText("country");
    e->SetMaxResults(50);
    return e;
}

// Each test drives a fresh page through its child widgets, found by object name. Entries are put
// into page.entries before Open shows the page, and the results are read from the same list. A
// widget that is not found comes back as null.
class AccessPage : public ::testing::Test {
protected:
    // Key presses and focus need a window that is really on the screen, so this waits until it is.
    // The assertion leaves this helper alone; the test itself goes on.
    void Open()
    {
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    CEntryCombo* Combo() { return page.findChild<CEntryCombo*>("entry_1080"); }
    QLineEdit* Edit(const char* name) { return page.findChild<QLineEdit*>(name); }
    CIntegerEdit* MaxResults() { return page.findChild<CIntegerEdit*>("maxResults_1077"); }
    QPushButton* Button(const char* name) { return page.findChild<QPushButton*>(name); }
    // Replaces the field's content the way a user would: focus it, select everything, delete, then
    // type. An empty text just clears the field. The selection is needed, as Delete alone would
    // take away one character at most.
    void Type(QWidget* field, const QString& text)
    {
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
            spin->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        for (QChar c : text) {
            // QTest types Latin-1 letters only; others arrive as the key events a keyboard sends.
            if (c.unicode() < 128) {
                QTest::keyClicks(field, QString(c));
                continue;
            }
            // For a letter such as 'ü' (252, so not below 128) the text in the event carries the
            // character, and the key code can stay unknown.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
    }
    void TypeName(const QString& text) { Type(Combo()->lineEdit(), text); }
    std::vector<std::string> Items()
    {
        std::vector<std::string> items;
        for (int i = 0; i < Combo()->count(); ++i)
            items.push_back(Combo()->itemText(i).toStdString());
        return items;
    }
    // Opens the combo's list and closes it again, as a user looking at the choice would.
    bool OpenList()
    {
        // Returns whether the list really came up. Opening it makes the page commit the shown
        // entry first, so the tests use this as one of the ways to store what was typed, and false
        // means that the page refused.
        Combo()->showPopup();
        const bool shown = Combo()->view()->isVisible();
        Combo()->hidePopup();
        return shown;
    }

    // Records the messages in place of showing them. It also receives those of the further pages
    // some tests create, although it is handed to none of them. Declared before page, it is built
    // first and outlives it.
    CScriptedMessageSink messages;
    CAccessEntryPage page;
};

TEST_F(AccessPage, AMapWithoutEntriesGetsAStandardEntryOnlyWhenAnAddressIsTyped)
{
    Open();
    EXPECT_EQ(Items(), (std::vector<std::string> {"Standard service"}));
    EXPECT_FALSE(Edit("firstQuery_1078")->isEnabled());
    EXPECT_FALSE(MaxResults()->isEnabled());
    // The item "Standard service" is there without an entry behind it. Leaving the page untouched
    // must not turn it into one.
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_TRUE(page.entries.empty());

    Type(Edit("address_1076"), "https://places.example.org/search");
    Type(Edit("password_1301"), "geheim");
    Type(Edit("confirm_1302"), "geheim");
    // Nothing has been stored while typing is going on; opening the list is what commits the
    // fields and makes the entry.
    EXPECT_TRUE(OpenList());
    ASSERT_EQ(page.entries.size(), 1u);
    const CAccessEntry& made = *page.entries[0];
    EXPECT_EQ(made.GetKind(), CAccessEntry::kStandard);
    EXPECT_EQ(made.GetServiceNumber(), 1);
    EXPECT_EQ(made.GetServerAddress(), "https://places.example.org/search");
    EXPECT_EQ(made.GetPassword(), "geheim");
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(AccessPage, TheArrowKeysStoreTheEntryLeftAndShowTheNextOne)
{
    page.entries.push_back(Named("Streets", "https://a.example.org"));
    page.entries.push_back(Standard("https://std.example.org", "pw"));
    page.entries.push_back(Named("Parcels", "https://b.example.org"));
    Open();
    EXPECT_EQ(Items(), (std::vector<std::string> {"Streets", "Standard service", "Parcels"}));
    EXPECT_EQ(Edit("address_1076")->text(), "https://a.example.org");
    EXPECT_EQ(MaxResults()->GetText(), "50");
    EXPECT_TRUE(Edit("secondQuery_1079")->isEnabled());
    // Two fields of the first entry are changed and not committed, so the values found in
    // entries[0] after the arrow key can have been stored by that key alone.
    Type(Edit("secondQuery_1079"), "street");
    Type(MaxResults(), "120");
    QTest::keyClick(Combo(), Qt::Key_Down);
    EXPECT_EQ(Combo()->currentIndex(), 1);
    EXPECT_EQ(page.entries[0]->GetSecondQueryText(), "street");
    EXPECT_EQ(page.entries[0]->GetMaxResults(), 120);
    EXPECT_EQ(Edit("address_1076")->text(), "https://std.example.org");
    EXPECT_EQ(Edit("password_1301")->text(), "pw");
    EXPECT_EQ(Edit("confirm_1302")->text(), "pw");
    EXPECT_EQ(Edit("secondQuery_1079")->text(), "");
    EXPECT_FALSE(Edit("secondQuery_1079")->isEnabled());
    // The standard entry was made without a count. The disabled field shows 200, the number that a
    // newly added named entry also starts with, and not the 120 typed a moment ago.
    EXPECT_EQ(MaxResults()->GetText(), "200");
}

TEST_F(AccessPage, DifferingPasswordsStopCommittingAddingAndLeaving)
{
    page.entries.push_back(Standard("https://std.example.org", "pw"));
    Open();
    // The confirmation still holds "pw", so the two fields differ from here to the end of the
    // test.
    Type(Edit("password_1301"), "new");
    EXPECT_FALSE(page.CommitEntry());
    QTest::mouseClick(Button("add_1303"), Qt::LeftButton);
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_FALSE(OpenList());
    EXPECT_FALSE(page.OnKillActive());
    // One message for each of the four attempts: committing, adding, opening the list and leaving.
    // The list is compared before the arrow key is tried below, so that attempt is not counted.
    EXPECT_EQ(messages.ShownIds(), (std::vector<int> {62073, 62073, 62073, 62073}));
    EXPECT_TRUE(Edit("password_1301")->hasFocus());
    EXPECT_EQ(page.entries[0]->GetPassword(), "pw");
    // The arrow keys cannot leave the entry either: the choice is taken back.
    QTest::keyClick(Combo(), Qt::Key_Down);
    EXPECT_EQ(Combo()->currentIndex(), 0);
    // The refused change keeps what the user typed; the fields are not filled again from the
    // stored entry.
    EXPECT_EQ(Edit("password_1301")->text(), "new");
}

TEST_F(AccessPage, NewNamedEntriesGetFreeNamesAndAreRenamedThroughTheCombo)
{
    page.entries.push_back(Named("service 2", "https://a.example.org"));
    Open();
    // "service 2" blocks the name "Service 2" although its case differs. The first click therefore
    // gives "Service 1", and the second passes over 2 to "Service 3".
    QTest::mouseClick(Button("add_1303"), Qt::LeftButton);
    QTest::mouseClick(Button("add_1303"), Qt::LeftButton);
    EXPECT_EQ(
        Items(), (std::vector<std::string> {"service 2", "Standard service", "Service 1", "Service 3"}));
    // Four items but three entries: the standard item at index 1 has no entry behind it. Items
    // after it are thus one ahead of the list, and item 3 is entries[2].
    ASSERT_EQ(page.entries.size(), 3u);
    EXPECT_EQ(page.entries[2]->GetKind(), CAccessEntry::kNamed);
    EXPECT_EQ(page.entries[2]->GetServiceNumber(), 1);
    EXPECT_EQ(page.entries[2]->GetMaxResults(), 200);
    EXPECT_TRUE(Combo()->hasFocus());
    // The new name is selected with the focus on it, so typing straight away replaces it.
    EXPECT_EQ(Combo()->lineEdit()->selectedText(), "Service 3");
    EXPECT_TRUE(Edit("firstQuery_1078")->isEnabled());

    TypeName("Gazetteer");
    EXPECT_TRUE(OpenList());
    EXPECT_EQ(
        Items(), (std::vector<std::string> {"service 2", "Standard service", "Service 1", "Gazetteer"}));
    EXPECT_EQ(page.entries[2]->GetName(), "Gazetteer");
    // Another entry's name in other letters renames nothing.
    TypeName("SERVICE 1");
    // The commit succeeds although the name is taken, and both entries keep their names as they
    // were.
    EXPECT_TRUE(page.CommitEntry());
    EXPECT_EQ(page.entries[2]->GetName(), "Gazetteer");
    EXPECT_EQ(page.entries[1]->GetName(), "Service 1");
    // A name typed and left by the arrow keys is kept as well.
    Combo()->setCurrentIndex(3);
    TypeName("Parcels");
    QTest::keyClick(Combo(), Qt::Key_Up);
    EXPECT_EQ(page.entries[2]->GetName(), "Parcels");
    // An empty name cannot be committed.
    TypeName("");
    EXPECT_FALSE(page.CommitEntry());
}

TEST_F(AccessPage, ANameTypedOverTheStandardItemStoresNothing)
{
    Open();
    Type(Edit("address_1076"), "https://std.example.org");
    TypeName("Mine");
    // The standard item cannot be renamed. The commit is refused without a message, and the
    // address typed before does not become an entry.
    EXPECT_FALSE(page.CommitEntry());
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(page.entries.empty());
    TypeName("Standard service");
    // With the item's own text back, the commit goes through. The address was still in its field,
    // so the entry is made now.
    EXPECT_TRUE(page.CommitEntry());
    EXPECT_EQ(page.entries.size(), 1u);
}

TEST_F(AccessPage, DeletingTheStandardEntryKeepsItsItemAndDeletingANamedOneShowsTheOneBefore)
{
    page.entries.push_back(Standard("https://std.example.org", "pw"));
    page.entries.push_back(Named("One", "https://1.example.org"));
    page.entries.push_back(Named("Two", "https://2.example.org"));
    page.entries.push_back(Named("Three", "https://3.example.org"));
    Open();
    QTest::mouseClick(Button("delete_1304"), Qt::LeftButton);
    // Deleting the standard entry takes it from the list of entries and blanks the fields, while
    // its item stays as a placeholder. From here on, item 2, "Two", is entries[1].
    EXPECT_EQ(Items(), (std::vector<std::string> {"Standard service", "One", "Two", "Three"}));
    EXPECT_EQ(Edit("address_1076")->text(), "");
    EXPECT_EQ(page.entries.size(), 3u);
    // The placeholder cannot be deleted.
    QTest::mouseClick(Button("delete_1304"), Qt::LeftButton);
    EXPECT_EQ(page.entries.size(), 3u);
    Combo()->setCurrentIndex(2);
    EXPECT_EQ(Edit("address_1076")->text(), "https://2.example.org");
    QTest::mouseClick(Button("delete_1304"), Qt::LeftButton);
    EXPECT_EQ(Items(), (std::vector<std::string> {"Standard service", "One", "Three"}));
    // "Two" stood at item 2, so the page goes back to item 1 and fills the fields from "One", not
    // from "Three", which has moved up into the gap.
    EXPECT_EQ(Combo()->currentIndex(), 1);
    EXPECT_EQ(Edit("address_1076")->text(), "https://1.example.org");
    ASSERT_EQ(page.entries.size(), 2u);
    EXPECT_EQ(page.entries[0]->GetName(), "One");
    EXPECT_EQ(page.entries[1]->GetName(), "Three");
}

// One way of making a good entry faulty, with the message it must cause and the object name of the
// field that must get the focus. The lambdas below capture nothing, so they convert to plain
// function pointers.
struct LeaveCase {
    void (*spoil)(CAccessEntry&);
    int message;
    const char* focus;
};

TEST_F(AccessPage, LeavingNamesTheFirstMissingFieldOfTheFirstFaultyEntry)
{
    // The last case empties both query texts and expects the message for the second one. This
    // fixes the order of the checks: the second query text is looked at before the first.
    const LeaveCase cases[] = {
        {[](CAccessEntry& e) { e.SetServerAddress(""); }, 62079, "address_1076"},
        {[](CAccessEntry& e) { e.SetSecondQueryText(""); }, 62080, "secondQuery_1079"},
        {[](CAccessEntry& e) { e.SetMaxResults(0); }, 62081, "maxResults_1077"},
        {[](CAccessEntry& e) { e.SetFirstQueryText(""); }, 62082, "firstQuery_1078"},
        {[](CAccessEntry& e) {
             e.SetFirstQueryText("");
             e.SetSecondQueryText("");
         },
            62080, "secondQuery_1079"},
    };
    for (const LeaveCase& c : cases) {
        messages.Clear();
        // A new page for each case, so neither the entry spoiled before nor the earlier focus
        // carries over.
        CAccessEntryPage leaving;
        leaving.entries.push_back(Named("Good", "https://a.example.org"));
        leaving.entries.push_back(Named("Bad", "https://b.example.org"));
        c.spoil(*leaving.entries[1]);
        leaving.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&leaving));
        EXPECT_FALSE(leaving.OnKillActive());
        // Exactly one message: the checking stops at the first fault. The page starts on "Good",
        // so it also has to move the combo to "Bad" by itself before it sets the focus.
        EXPECT_EQ(messages.ShownIds(), std::vector<int> {c.message});
        auto* combo = leaving.findChild<CEntryCombo*>("entry_1080");
        EXPECT_EQ(combo->currentText(), "Bad");
        QWidget* focus = QApplication::focusWidget();
        // In a compound field such as a spin box the focus may sit in an inner line edit, so the
        // parent's name counts as well.
        EXPECT_TRUE(
            focus && (focus->objectName() == c.focus || focus->parentWidget()->objectName() == c.focus))
            << c.focus;
    }
}

TEST_F(AccessPage, LeavingDropsAnEmptyStandardEntryAndRefusesOneWithoutAddress)
{
    // With neither address nor password the standard entry says nothing, so leaving removes it
    // silently and keeps just its item.
    page.entries.push_back(Standard("", ""));
    Open();
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_TRUE(page.entries.empty());
    EXPECT_EQ(Items(), (std::vector<std::string> {"Standard service"}));

    CAccessEntryPage second;
    // A password alone makes the entry worth keeping, and then the missing address is a fault. The
    // list of messages holds this one only, which also shows that the first page gave none.
    second.entries.push_back(Standard("", "pw"));
    second.show();
    EXPECT_FALSE(second.OnKillActive());
    EXPECT_EQ(messages.ShownIds(), std::vector<int> {62079});
}

TEST_F(AccessPage, TheLargestResultCountRunsFromOneToOneThousand)
{
    page.entries.push_back(Named("Streets", "https://a.example.org"));
    Open();
    // 0 and 1001 lie just outside the allowed range and "x" is no number; all three get the same
    // message. The sink is cleared each round so that one message is expected each time.
    for (const char* typed : {"0", "1001", "x"}) {
        messages.Clear();
        Type(MaxResults(), typed);
        EXPECT_FALSE(page.CommitEntry()) << typed;
        EXPECT_EQ(messages.ShownIds(), std::vector<int> {61714}) << typed;
    }
    // The upper limit itself is accepted, and leaving stores it without a separate commit.
    Type(MaxResults(), "1000");
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.entries[0]->GetMaxResults(), 1000);
}

// The map file holds what the page made: written, read back and shown again.
TEST_F(AccessPage, TheEntriesMadeOnThePageComeBackFromTheMapFile)
{
    testsupport::ScratchDir dir;
    const std::string file = (dir.Path() / "services.mdmap").string();
    CMapData map;
    MapHeader header;
    header.title = "Services";
    header.width = 4.0e7;
    header.height = 3.0e7;
    header.settings.key = "WORLD";
    header.settings.projectionKey = "MERCATOR";
    header.settings.unitName = "METER";
    header.settings.a = 6378137.0;
    header.settings.b = 6356752.314140348;
    map.SetHeader(header);
    auto existing = Named("Streets", "https://a.example.org");
    map.SetAccessEntries({existing.get()});

    // The page works on copies. The map keeps its old entry until StoreAccessEntries puts the
    // edited list back, so leaving the page has to come first and storing second.
    page.entries = CopyAccessEntries(map);
    Open();
    // The letters outside ASCII, here and in the password, must survive the key events, the page
    // and the file unchanged.
    Type(Edit("firstQuery_1078"), "q=Grüße & mehr");
    QTest::mouseClick(Button("add_1303"), Qt::LeftButton);
    TypeName("Parcels");
    Type(Edit("address_1076"), "https://parcels.example.org/find");
    Type(Edit("firstQuery_1078"), "parcel");
    Type(Edit("secondQuery_1079"), "district");
    Type(MaxResults(), "999");
    // The items are now "Streets", "Standard service" and "Parcels", so index 1 is the
    // placeholder. Moving there also commits "Parcels" with the values just typed.
    Combo()->setCurrentIndex(1);
    Type(Edit("address_1076"), "https://std.example.org");
    Type(Edit("password_1301"), "Pässwört");
    Type(Edit("confirm_1302"), "Pässwört");
    ASSERT_TRUE(page.OnKillActive());
    StoreAccessEntries(map, page.entries);
    map.WriteFile(file);

    CMapData read;
    ASSERT_NO_THROW(read.ReadFile(file));
    // The expected entries are built from the helpers and not from page.entries, so a value the
    // page stored wrongly would show as well as one the file lost.
    std::vector<CAccessEntry> expected;
    expected.push_back(*existing);
    expected.back().SetFirstQueryText("q=Grüße & mehr");
    expected.push_back(*Named("Parcels", "https://parcels.example.org/find"));
    // The helper sets 3, but this entry was made with the add button, which gave it number 1.
    expected.back().SetServiceNumber(1);
    expected.back().SetFirstQueryText("parcel");
    expected.back().SetSecondQueryText("district");
    expected.back().SetMaxResults(999);
    expected.push_back(*Standard("https://std.example.org", "Pässwört"));
    std::vector<CAccessEntry> stored;
    for (const auto& entry : read.AccessEntries())
        stored.push_back(*entry);
    // The map file keeps the standard entry and the named ones in streams of their own.
    auto byKindAndName = [](const CAccessEntry& a, const CAccessEntry& b) {
        return std::pair(a.GetKind(), a.GetName()) < std::pair(b.GetKind(), b.GetName());
    };
    // Both lists are sorted by the same key, kind first and then name. The three pairs are
    // distinct, so the order is settled and the comparison is of content alone.
    std::sort(expected.begin(), expected.end(), byKindAndName);
    std::sort(stored.begin(), stored.end(), byKindAndName);
    EXPECT_EQ(stored, expected);

    // Shows the entries as read in a new page, which has seen none of the typing. The names are
    // sorted here too, as the file may have changed their order.
    CAccessEntryPage again;
    again.entries = CopyAccessEntries(read);
    again.show();
    std::vector<std::string> items;
    auto* combo = again.findChild<CEntryCombo*>("entry_1080");
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdString());
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::string> {"Parcels", "Standard service", "Streets"}));
}

} // namespace
