// The data-source chooser driven through its widgets against the data server: each level of
// the catalogue listed as SQLite's schema has it, the current value selected, qualified names
// whole or by their last part, refresh, and the ways it refuses or fails.
#include "platform/messages/message_ids.h"
#include "ui/datasource/data_source_chooser_dialog.h"

#include "datasource/protocol/sql_text.h"
#include "mapmodel/compare_values.h"
#include "platform/messages/resource_text.h"
#include "tests/datasource/data_server_session.h"
#include "tests/ui/datasource/dialog_driver.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using namespace testsupport;
using uitest::Child;

using Names = std::vector<std::string>;

// Texts come back in row order, so comparing two of these lists checks the order of the rows as
// well as the names.
Names Items(QWidget* dialog)
{
    Names names;
    auto* list = Child<QListWidget>(dialog, "list_1276");
    for (int i = 0; i < list->count(); ++i)
        names.push_back(list->item(i)->text().toStdString());
    return names;
}

// Both tests are needed: Qt can keep a current item that is no longer selected, and such an item
// counts as no choice here. The result is then empty, as it is when there is no current item.
std::string Current(QWidget* dialog)
{
    QListWidgetItem* item = Child<QListWidget>(dialog, "list_1276")->currentItem();
    return item && item->isSelected() ? item->text().toStdString() : "";
}

QPushButton* OkButton(QWidget* dialog)
{
    return Child<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok);
}

// Each test gets a new fixture and with it a new server session, so fetches and messages counted
// in one test do not include those of another.
class ChooserTest : public ::testing::Test, protected DataServerSession {
protected:
    ChooserTest()
    {
        AnswerLogin();
        // The setting is a global that outlives a chooser, and one test leaves it at 1. Without
        // this reset the result would depend on the order in which the tests run.
        g_chooserShowQualifiedNames = 0;
    }

    // Sets everything the chooser is to know before exec() opens it. The tests pass a source for
    // kTables, and a source and a table for kColumns; the other kinds leave both empty.
    void Prepare(CDataSourceChooserDialog& chooser, int kind, const std::string& chosen,
        const std::string& source = {}, const std::string& table = {})
    {
        chooser.SetCache(&session_.Catalogue());
        chooser.SetServerLocation(Location());
        chooser.SetKind(kind);
        chooser.SetDataSource(source);
        chooser.SetTable(table);
        chooser.SetChosenName(chosen);
    }

    // Asks SQLite directly instead of the data server, so the expected names come from an
    // independent reading of the same file. Views count as tables, indexes and triggers are left
    // out, and rowid gives the order of the schema's own entries.
    Names SchemaTables(const std::filesystem::path& database)
    {
        Names names;
        for (const QJsonValue& row : dataserver::SqliteRows(database,
                 "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') ORDER BY rowid")["rows"]
                                         .toArray())
            names.push_back(row.toArray()[0].toString().toStdString());
        return names;
    }
};

TEST_F(ChooserTest, TablesOfADataSourceWithTheCurrentOneSelected)
{
    CDataSourceChooserDialog chooser;
    // The chosen name "CIT" is only a beginning, in the wrong case; the chooser is expected to
    // match it to "cities".
    Prepare(chooser, CDataSourceChooserDialog::kTables, "CIT", "sample");
    // Without a catalogue of its own the chooser browses the run's.
    chooser.SetCache(nullptr);
    // Stays in scope to the end of the test, so it covers exec(), during which the chooser has no
    // other catalogue to ask.
    ScopedDataSourceSession run(session_);
    // The steps are queued before exec(), which blocks until the dialog closes; the timer that
    // runs them fires inside exec()'s own event loop. Capturing locals by reference works because
    // they outlive that call.
    uitest::WhenModal([&](QWidget* dialog) {
        EXPECT_EQ(dialog, &chooser);
        EXPECT_EQ(dialog->windowTitle().toStdString(), LoadResourceString(kMsgChooseTable));
        EXPECT_EQ(Items(dialog), SchemaTables(dataserver::SampleDatabase()));
        EXPECT_EQ(Current(dialog), "cities");
        EXPECT_FALSE(Child<QCheckBox>(dialog, "showQualified_1304")->isVisible());
        // The picture is for a person to look at; no check depends on it.
        dialog->grab().save(QString::fromStdString(testsupport::PictureInLocale(
            std::filesystem::path(MAPDESK_BIN_DIR).parent_path() / "chooser-tables.png")
                                                       .string()));
        EXPECT_TRUE(OkButton(dialog)->isEnabled());
        OkButton(dialog)->click();
    });
    EXPECT_EQ(chooser.exec(), QDialog::Accepted);
    EXPECT_EQ(chooser.GetChosenName(), "cities");
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(ChooserTest, AColumnPickedByItsItemGivesItsDescription)
{
    CDataSourceChooserDialog chooser;
    Prepare(chooser, CDataSourceChooserDialog::kColumns, "", "odd", "odd name");
    uitest::WhenModal([&](QWidget* dialog) {
        EXPECT_EQ(Items(dialog), (Names {"key", "it's", "when", "x"}));
        auto* list = Child<QListWidget>(dialog, "list_1276");
        // Row 2 is "when" in the list checked above. The rectangle is in viewport coordinates, so
        // the mouse events go to the viewport and not to the list itself.
        const QRect cell = list->visualItemRect(list->item(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        // The double click alone has to accept the dialog: no step here presses OK, and exec()
        // returns only once the dialog closes.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_EQ(chooser.exec(), QDialog::Accepted);
    EXPECT_EQ(chooser.GetChosenName(), "when");
    // The record has to be copied after the dialog has closed and before GetChosenColumn() is
    // read.
    chooser.CopyChosenRecord();
    EXPECT_EQ(chooser.GetChosenColumn(), (CCatalogListingRecord {"when", kSqlDate, "DATE", {0, 0, 1}}));
}

TEST_F(ChooserTest, QualifiedNamesWholeOrByTheirLastPartAndTheChoiceKept)
{
    // Expected names run source by source, "odd" before "sample", each in schema order, in the
    // form "sample\cities".
    Names whole;
    for (const std::string source : {"odd", "sample"})
        for (const std::string& table :
            SchemaTables(source == "odd" ? OddDatabase() : dataserver::SampleDatabase()))
            whole.push_back(source + "\\" + table);
    Names lastParts;
    for (const std::string& name : whole)
        lastParts.push_back(name.substr(name.find('\\') + 1));

    CDataSourceChooserDialog chooser;
    Prepare(chooser, CDataSourceChooserDialog::kQualifiedNames, "sample\\cities");
    uitest::WhenModal([&](QWidget* dialog) {
        auto* show = Child<QCheckBox>(dialog, "showQualified_1304");
        EXPECT_TRUE(show->isVisible());
        EXPECT_FALSE(show->isChecked());
        EXPECT_EQ(Items(dialog), lastParts);
        EXPECT_EQ(Current(dialog), "cities");
        // Switching the box rewrites the open list in place. The selection must move from "cities"
        // to "sample\cities", which is the same entry under its other text.
        show->click();
        EXPECT_EQ(Items(dialog), whole);
        EXPECT_EQ(Current(dialog), "sample\\cities");
        OkButton(dialog)->click();
    });
    EXPECT_EQ(chooser.exec(), QDialog::Accepted);
    EXPECT_EQ(chooser.GetChosenName(), "sample\\cities");
    EXPECT_EQ(g_chooserShowQualifiedNames, 1);

    // Prepared with the same catalogue as the first chooser, so it finds the list already there.
    // It also opens with the box checked, because the global kept the first chooser's setting.
    CDataSourceChooserDialog again;
    Prepare(again, CDataSourceChooserDialog::kQualifiedNames, "order");
    uitest::WhenModal([&](QWidget* dialog) {
        EXPECT_TRUE(Child<QCheckBox>(dialog, "showQualified_1304")->isChecked());
        // The bare name "order" finds its entry although the rows now show whole names.
        EXPECT_EQ(Current(dialog), "odd\\order");
        Child<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(again.exec(), QDialog::Rejected);
    // One login and one list for both choosers.
    EXPECT_EQ(app_.frame.fetches.size(), 2u);
}

TEST_F(ChooserTest, OkWithoutASelectionAsksForOneAndRefreshFetchesAgain)
{
    CDataSourceChooserDialog chooser;
    Prepare(chooser, CDataSourceChooserDialog::kDataSources, "");
    uitest::WhenModal([&](QWidget* dialog) {
        EXPECT_EQ(Items(dialog), (Names {"odd", "sample"}));
        auto* list = Child<QListWidget>(dialog, "list_1276");
        // Clearing the selection does not reset Qt's current item, so the OK button has to follow
        // the selection and not the current row.
        list->clearSelection();
        EXPECT_FALSE(OkButton(dialog)->isEnabled());
        // Called directly because a disabled button ignores clicks; this reaches the check inside
        // accept() itself.
        chooser.accept();
        EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgChoiceRequired});
        EXPECT_TRUE(dialog->isVisible());
        // Counted just before the refresh, so the check does not depend on how many fetches
        // opening the dialog took.
        const std::size_t fetched = app_.frame.fetches.size();
        Child<QPushButton>(dialog, "refresh")->click();
        EXPECT_EQ(app_.frame.fetches.size(), fetched + 1);
        EXPECT_EQ(Items(dialog), (Names {"odd", "sample"}));
        list->setCurrentRow(1);
        OkButton(dialog)->click();
    });
    EXPECT_EQ(chooser.exec(), QDialog::Accepted);
    EXPECT_EQ(chooser.GetChosenName(), "sample");
}

TEST_F(ChooserTest, AListThatCannotBeHadEndsTheChooserAsCancelled)
{
    CDataSourceChooserDialog chooser;
    Prepare(chooser, CDataSourceChooserDialog::kTables, "", "nowhere");
    // No steps are queued, so exec() can return only if the chooser gives up by itself; if it
    // stayed open, the test would hang here.
    EXPECT_EQ(chooser.exec(), QDialog::Rejected);
    EXPECT_FALSE(chooser.isVisible());
    // The server's error document has been shown.
    ASSERT_EQ(messages_.Shown().size(), 1u);
    EXPECT_NE(messages_.Shown()[0].caption.find("1002"), std::string::npos) << messages_.Shown()[0].caption;
}

} // namespace
