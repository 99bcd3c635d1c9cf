/*
 * Drives the command tree page without a surrounding sheet: a flat list of entries goes in,
 * OnInitDialog builds the tree from it, clicks and selections change the tree, and OnKillActive
 * writes it back as a flat list. Nesting exists in that list only as group start and group end
 * entries, so their order carries the structure. The tests compare the stored list as one line of
 * text. Storing does not close the page, so a test can store, go on editing and store again.
 */
#include "platform/messages/message_ids.h"
#include "ui/mapprops/command_tree_page.h"

#include "platform/messages/scripted_message_sink.h"
#include "tests/ui/mapprops/map_properties_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using mappropstest::Child;

// Builds one list entry. The tests pass the type as a number: 0 is a command, 2 starts a group and
// 3 ends one.
CCommandEntry Entry(
    std::int32_t type, const std::string& text = {}, std::int32_t code = 0, const std::string& argument = {})
{
    CCommandEntry e;
    e.SetType(type);
    e.SetText(text);
    e.SetCommandCode(code);
    e.SetArgument(argument);
    return e;
}

// The flat list as one line: C code "text" [argument], S, G "text" ( ... ), ) for an end.
std::string Describe(const std::vector<CCommandEntry>& entries)
{
    // Every entry adds a trailing space, so expected texts end in one and an empty list gives an
    // empty text. An entry of unknown type would show as a lone space.
    std::string out;
    for (const CCommandEntry& e : entries) {
        switch (e.GetType()) {
        case CCommandEntry::kCommand:
            out += "C" + std::to_string(e.GetCommandCode()) + " \"" + e.GetText() + "\"";
            if (!e.GetArgument().empty())
                out += " [" + e.GetArgument() + "]";
            break;
        case CCommandEntry::kSeparator:
            out += "S";
            break;
        case CCommandEntry::kGroupStart:
            out += "G \"" + e.GetText() + "\" (";
            break;
        case CCommandEntry::kGroupEnd:
            out += ")";
            break;
        }
        out += " ";
    }
    return out;
}

// Holds a fresh page for each test, along with the sink that records its messages.
class CommandTree : public ::testing::Test {
protected:
    void Open(std::vector<CCommandEntry> entries)
    {
        page_.commandEntries = std::move(entries);
        page_.OnInitDialog();
    }
    QTreeWidget& Tree() { return Child<QTreeWidget>(page_, "tree"); }
    void Click(const char* name) { QTest::mouseClick(&Child<QPushButton>(page_, name), Qt::LeftButton); }
    bool Enabled(const char* name) { return Child<QWidget>(page_, name).isEnabled(); }
    // Stores the tree as leaving the page would and describes the result. A refusal is recorded as
    // a failure, so tests that expect one call OnKillActive themselves.
    std::string Leave()
    {
        EXPECT_TRUE(page_.OnKillActive());
        return Describe(page_.commandEntries);
    }
    void Select(QTreeWidgetItem* item) { Tree().setCurrentItem(item); }
    // Null when the tree is empty, so it is used only after entries have been opened or added.
    QTreeWidgetItem* Top() { return Tree().topLevelItem(0); }

    CScriptedMessageSink messages_;
    CCommandTreePage page_;
};

TEST_F(CommandTree, AnEmptyTreeGrowsFromAGroup)
{
    // Without any item only a group can be added, by itself or through the default tree;
    // everything that needs a selection is off.
    Open({});
    for (const char* name : {"addCommandButton", "addSeparatorButton", "deleteButton", "moveUpButton",
             "moveDownButton", "textEdit", "codeCombo", "argumentEdit"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_TRUE(Enabled("addGroupButton"));
    EXPECT_TRUE(Enabled("defaultTreeButton"));
    Click("addGroupButton");
    // The new group is stored with its end entry although it is empty. It also stays selected,
    // which the next click relies on.
    EXPECT_EQ(Leave(), "G \"Group\" ( ) ");
    Click("addCommandButton"); // the selected group takes it as its first child
    Click("addSeparatorButton"); // right after the selected command
    EXPECT_EQ(Leave(), "G \"Group\" ( C100 \"Whole map\" S ) ");
}

TEST_F(CommandTree, EditedFieldsAreStoredWhenTheSelectionMoves)
{
    Open({Entry(2, "Tools"), Entry(0, "Find", 206, "name"), Entry(0, "Whole map", 100), Entry(3)});
    // The pointer is used again after the selection has moved, to see that the edited text arrived
    // in this very item.
    QTreeWidgetItem* find = Top()->child(0);
    Select(find);
    EXPECT_EQ(Child<QLineEdit>(page_, "argumentEdit").text(), "name");
    EXPECT_TRUE(Enabled("argumentEdit"));
    auto& codes = Child<QComboBox>(page_, "codeCombo");
    EXPECT_EQ(codes.currentText(), "Find objects");
    const int follow = codes.findText("Follow link");
    codes.setCurrentIndex(follow);
    // Sent by hand, since setCurrentIndex does not emit activated. The choice turns code 206 into
    // 207, and the argument field stays usable for it.
    Q_EMIT codes.activated(follow);
    Child<QLineEdit>(page_, "textEdit").setText("Link");
    Child<QLineEdit>(page_, "argumentEdit").setText("https://example.org");
    // Moving the selection is what stores the three edited fields; nothing else is pressed before
    // the checks below.
    Select(Top()->child(1));
    EXPECT_FALSE(Enabled("argumentEdit")); // whole map takes no argument
    EXPECT_EQ(find->text(0), "Link");
    EXPECT_EQ(Leave(), "G \"Tools\" ( C207 \"Link\" [https://example.org] C100 \"Whole map\" ) ");
}

TEST_F(CommandTree, OnlyChildlessItemsMoveAndOnlyAmongTheirSiblings)
{
    // The first end entry closes "Inner", the last one "Top", so the children of "Top" are a,
    // Inner and c, and b is the only child of "Inner".
    Open({Entry(2, "Top"), Entry(0, "a", 100), Entry(2, "Inner"), Entry(0, "b", 300, "x"), Entry(3),
        Entry(0, "c", 400), Entry(3)});
    Select(Top()->child(0));
    EXPECT_FALSE(Enabled("moveUpButton"));
    EXPECT_TRUE(Enabled("moveDownButton"));
    Select(Top()->child(1)); // the inner group has a child
    EXPECT_FALSE(Enabled("moveUpButton"));
    EXPECT_FALSE(Enabled("moveDownButton"));
    Select(Top()->child(2));
    // The selection goes along with the moved item, so the second click moves c again: from
    // position 2 to 1, past the whole inner group, then to 0, past a.
    Click("moveUpButton");
    EXPECT_EQ(Tree().currentItem()->text(0), "c");
    EXPECT_EQ(Top()->child(1)->text(0), "c");
    Click("moveUpButton");
    EXPECT_FALSE(Enabled("moveUpButton"));
    // An only child has nowhere to go: moving does not lift an item out of its group.
    Select(Top()->child(2)->child(0));
    EXPECT_FALSE(Enabled("moveDownButton"));
    EXPECT_EQ(Leave(), "G \"Top\" ( C400 \"c\" C100 \"a\" G \"Inner\" ( C300 \"b\" [x] ) ) ");
    Select(Top()->child(2));
    Click("moveDownButton"); // refused while the item has children
    EXPECT_EQ(Leave(), "G \"Top\" ( C400 \"c\" C100 \"a\" G \"Inner\" ( C300 \"b\" [x] ) ) ");
}

TEST_F(CommandTree, DeletingTakesTheDescendantsAlong)
{
    Open({Entry(2, "Top"), Entry(2, "Inner"), Entry(0, "b", 300), Entry(1), Entry(3), Entry(0, "c", 400),
        Entry(3)});
    // "Inner" holds a command and a separator; both must vanish with it, and its end entry must
    // not be left behind in the stored list.
    Select(Top()->child(0));
    Click("deleteButton");
    EXPECT_EQ(Leave(), "G \"Top\" ( C400 \"c\" ) ");
    Select(Top());
    Click("deleteButton");
    EXPECT_EQ(Leave(), "");
    EXPECT_FALSE(Enabled("deleteButton"));
}

TEST_F(CommandTree, TheDefaultTreeSurvivesStoringAndKeepsAFurtherTopLevelItem)
{
    Open({Entry(0, "first", 100), Entry(0, "second", 300)});
    EXPECT_EQ(Tree().topLevelItemCount(), 2);
    // The default tree takes the place of the first top-level item only; "second" stays in the
    // tree behind it.
    Click("defaultTreeButton");
    ASSERT_EQ(Tree().topLevelItemCount(), 2);
    EXPECT_EQ(Tree().topLevelItem(1)->text(0), "second");
    // Only the first top-level item is written with its descendants, so "second" is missing from
    // the expected text although the tree still shows it.
    const std::string stored = Leave();
    EXPECT_EQ(stored,
        "G \"Group\" ( C100 \"Whole map\" C300 \"Redraw\" S G \"Zoom\" ( C400 \"Zoom in\" C401 \"Zoom out\" "
        ") "
        "G \"Select\" ( C200 \"Select\" C201 \"Select by rectangle\" C202 \"Select by polygon\" "
        "C203 \"Select by radius\" C204 \"Clear selection\" C205 \"Query selected objects\" "
        "C206 \"Find objects\" C207 \"Follow link\" ) G \"Position\" ( C500 \"Pan\" C501 \"Centre map here\" "
        "C502 \"Zoom to scale\" ) G \"Measure\" ( C600 \"Measure distance\" C601 \"Measure area\" "
        "C602 \"Show coordinates\" S C603 \"Search place\" ) G \"Views\" ( C700 \"Previous view\" S "
        "C701 \"Next view\" ) S G \"Output\" ( C800 \"Print\" C801 \"Copy map\" C802 \"Open location\" ) ) ");
    // A second page reads the stored list and stores it unchanged, which must give the same text:
    // building the tree and writing it back are inverse for this list.
    CCommandTreePage again;
    again.commandEntries = page_.commandEntries;
    again.OnInitDialog();
    EXPECT_TRUE(again.OnKillActive());
    EXPECT_EQ(Describe(again.commandEntries), stored);
}

// Lists the page never writes are read as far as they make sense.
TEST_F(CommandTree, UnbalancedListsAreReadWithoutLosingEntries)
{
    struct Case {
        const char* what;
        std::vector<CCommandEntry> entries;
        const char* stored;
    };
    // Surplus ends and unknown types are dropped, and open groups are closed when stored: "G" and
    // "H" without ends come back with two. A code the page does not know is kept with its text and
    // argument.
    const Case cases[] = {
        {"end without group", {Entry(3), Entry(2, "G"), Entry(0, "a", 100), Entry(3), Entry(3)},
            "G \"G\" ( C100 \"a\" ) "},
        {"group never closed", {Entry(2, "G"), Entry(2, "H"), Entry(0, "a", 100)},
            "G \"G\" ( G \"H\" ( C100 \"a\" ) ) "},
        {"unknown type", {Entry(2, "G"), Entry(9, "?"), Entry(0, "a", 100), Entry(3)},
            "G \"G\" ( C100 \"a\" ) "},
        {"code not in the table", {Entry(2, "G"), Entry(0, "odd", 9999, "arg"), Entry(3)},
            "G \"G\" ( C9999 \"odd\" [arg] ) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCommandTreePage page;
        page.commandEntries = c.entries;
        page.OnInitDialog();
        // An item is selected so that its values also pass through the edit fields. For code 9999,
        // which the table lacks, leaving the page must not replace it with a listed one.
        if (QTreeWidgetItem* top = Child<QTreeWidget>(page, "tree").topLevelItem(0))
            Child<QTreeWidget>(page, "tree").setCurrentItem(top->childCount() ? top->child(0) : top);
        EXPECT_TRUE(page.OnKillActive());
        EXPECT_EQ(Describe(page.commandEntries), c.stored);
    }
}

TEST_F(CommandTree, MoreEntriesThanTheMapFileHoldsKeepThePageOpen)
{
    std::vector<CCommandEntry> entries {Entry(2, "Many")};
    // The group start, kMaximumEntries - 1 commands and the group end make kMaximumEntries + 1
    // entries, just one too many. Start and end each count as an entry.
    entries.insert(entries.end(), CCommandTreePage::kMaximumEntries - 1, Entry(0, "x", 100));
    entries.push_back(Entry(3));
    Open(entries);
    EXPECT_FALSE(page_.OnKillActive());
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgTooManyEntries});
    // A refused store leaves the list as it was, neither cut to the limit nor emptied.
    EXPECT_EQ(page_.commandEntries.size(), entries.size());
    // Removing a single command brings the total to exactly the maximum, which is still accepted.
    Select(Top()->child(0));
    Click("deleteButton");
    EXPECT_TRUE(page_.OnKillActive());
    EXPECT_EQ(page_.commandEntries.size(), CCommandTreePage::kMaximumEntries);
}

} // namespace
