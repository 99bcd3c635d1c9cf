// The data-link dialog driven through its widgets against the data server: names picked level
// by level with the chooser, the value column's type selected, lower names cleared by a new
// higher one, and the checks of empty fields and early browsing.
#include "platform/messages/message_ids.h"
#include "ui/datasource/data_link_dialog.h"

#include "mapmodel/compare_values.h"
#include "platform/messages/resource_text.h"
#include "tests/datasource/data_server_session.h"
#include "tests/ui/datasource/dialog_driver.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace testsupport;
using uitest::Child;

// Tests CDataLinkDialog, shown without blocking, against a catalogue that fetches from the data
// server. The constructor prepares the login answer and hands over the catalogue and the location
// before a test can browse. A browse button opens a chooser that blocks, so Pick arranges the
// answer before it clicks and returns the items the chooser offered. As a member, dialog_ is
// destroyed before the session base, so the catalogue it points to outlives it. Messages and
// fetches are recorded by the session, and tests use them to see what was reported and whether the
// server was asked.
class DataLinkDialogTest : public ::testing::Test, protected DataServerSession {
protected:
    DataLinkDialogTest()
    {
        AnswerLogin();
        dialog_.SetCache(&session_.Catalogue());
        dialog_.SetServerLocation(Location());
        dialog_.show();
    }

    QLineEdit* Edit(const char* name) { return Child<QLineEdit>(&dialog_, name); }
    QComboBox* Types() { return Child<QComboBox>(&dialog_, "type_1180"); }

    // Clicks a browse button and, in the chooser, the item of that text (none: Cancel); the
    // chooser's items.
    std::vector<std::string> Pick(const char* button, const std::string& item)
    {
        // Filled through the reference while the chooser is open, so it has to live until click()
        // returns.
        std::vector<std::string> items;
        uitest::WhenChooserOpens(item, items, &dialog_);
        Child<QPushButton>(&dialog_, button)->click();
        return items;
    }

    void ClickOk() { Child<QDialogButtonBox>(&dialog_, "buttons")->button(QDialogButtonBox::Ok)->click(); }

    CDataLinkDialog dialog_;
};

TEST_F(DataLinkDialogTest, TheTypeListHoldsTheChoicesInOrder)
{
    // Fatal on a mismatch, because the loop below indexes the list and the table of choices
    // together.
    ASSERT_EQ(Types()->count(), kSqlTypeChoiceCount);
    for (int i = 0; i < kSqlTypeChoiceCount; ++i) {
        EXPECT_EQ(Types()->itemText(i).toStdString(), g_sqlTypeChoices[i].name);
        EXPECT_EQ(Types()->itemData(i).toInt(), g_sqlTypeChoices[i].code);
    }
    EXPECT_EQ(Types()->currentIndex(), -1);
    dialog_.SetValueType(kSqlDate);
    EXPECT_EQ(Types()->currentText(), "DATE");
    // A code that is not among the choices takes the selection away; DATE from the call before
    // does not stay.
    dialog_.SetValueType(99);
    EXPECT_EQ(Types()->currentIndex(), -1);
}

TEST_F(DataLinkDialogTest, EveryNamePickedFromTheCatalogueAndTheValueTypeWithIt)
{
    EXPECT_EQ(Pick("browseDataSource", "sample"), (std::vector<std::string> {"odd", "sample"}));
    EXPECT_EQ(Pick("browseTable", "cities"), (std::vector<std::string> {"countries", "borders", "cities"}));
    // The picks go from the top down, since a column can be browsed only once the data source and
    // the table are filled.
    Pick("browseKeyColumn", "name");
    Pick("browseValueColumn", "population");
    EXPECT_EQ(Edit("dataSource_1267")->text(), "sample");
    EXPECT_EQ(Edit("table_1271")->text(), "cities");
    EXPECT_EQ(Edit("keyColumn_1293")->text(), "name");
    EXPECT_EQ(Edit("valueColumn_1283")->text(), "population");
    // The expected type is read from the same catalogue the dialog uses, so the test does not fix
    // the type the server reports.
    const auto* columns = session_.Catalogue().FetchChildCatalogue(true, Location(), "sample", "cities");
    ASSERT_TRUE(columns);
    // The fifth of the table's columns is population, the one picked above.
    const int populationType = (*columns)[4].type;
    EXPECT_EQ(Types()->currentData().toInt(), populationType);
    // Saves a picture of the filled dialog next to the binary directory; the result of save() is
    // not checked and does not affect the test.
    dialog_.grab().save(QString::fromStdString(
        testsupport::PictureInLocale(std::filesystem::path(MAPDESK_BIN_DIR).parent_path() / "data-link.png")
            .string()));
    ClickOk();
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    EXPECT_EQ(dialog_.GetDataSource(), "sample");
    EXPECT_EQ(dialog_.GetTable(), "cities");
    EXPECT_EQ(dialog_.GetKeyColumn(), "name");
    EXPECT_EQ(dialog_.GetValueColumn(), "population");
    EXPECT_EQ(dialog_.GetValueType(), populationType);
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(DataLinkDialogTest, ANewDataSourceClearsWhatLiesBelowItTheSameOneInOtherCaseKeepsIt)
{
    // The setters put in names without browsing. The upper case differs from the catalogue's
    // spelling, so the pick below replaces the text yet counts as the same source, and the table
    // and the type stay.
    dialog_.SetDataSource("SAMPLE");
    dialog_.SetTable("cities");
    dialog_.SetKeyColumn("name");
    dialog_.SetValueColumn("population");
    dialog_.SetValueType(kSqlInteger);
    Pick("browseDataSource", "sample");
    EXPECT_EQ(Edit("dataSource_1267")->text(), "sample");
    EXPECT_EQ(Edit("table_1271")->text(), "cities");
    EXPECT_EQ(Types()->currentText(), "INTEGER");
    // Going from cities to countries empties both columns and the type, but not the data source
    // above.
    Pick("browseTable", "countries");
    EXPECT_EQ(Edit("keyColumn_1293")->text(), "");
    EXPECT_EQ(Edit("valueColumn_1283")->text(), "");
    EXPECT_EQ(Types()->currentIndex(), -1);
    EXPECT_EQ(Edit("table_1271")->text(), "countries");
    // Fills the key column again, so that the change of data source has a table and a column to
    // clear.
    Pick("browseKeyColumn", "name");
    Pick("browseDataSource", "odd");
    for (const char* below : {"table_1271", "keyColumn_1293", "valueColumn_1283"})
        EXPECT_EQ(Edit(below)->text(), "") << below;
    // A cancelled chooser changes nothing.
    Pick("browseDataSource", "");
    EXPECT_EQ(Edit("dataSource_1267")->text(), "odd");
}

TEST_F(DataLinkDialogTest, BrowsingTooEarlyNamesWhatIsMissing)
{
    Child<QPushButton>(&dialog_, "browseTable")->click();
    // With the data source filled, the table is the next name missing, so browsing for a value
    // column reports the table and not the source.
    Edit("dataSource_1267")->setText("sample");
    Child<QPushButton>(&dialog_, "browseValueColumn")->click();
    EXPECT_EQ(messages_.ShownIds(), (std::vector<int> {kMsgDataSourceFirst, kMsgTableFirst}));
    // The missing names are found before the server is asked.
    EXPECT_TRUE(app_.frame.fetches.empty());

    // This dialog has the catalogue but no server location. Its browse button neither fetches nor
    // reports: the message count stays at the two from above.
    CDataLinkDialog offline;
    offline.SetCache(&session_.Catalogue());
    offline.show();
    Child<QPushButton>(&offline, "browseDataSource")->click();
    EXPECT_TRUE(app_.frame.fetches.empty());
    EXPECT_EQ(messages_.Shown().size(), 2u);
}

TEST_F(DataLinkDialogTest, OkAsksForEachEmptyFieldByNameAndForAType)
{
    // Pairs the edit that is empty at that step with the resource id of the name its message must
    // contain.
    struct Step {
        const char* fill;
        int fieldName;
    } steps[] = {
        {"dataSource_1267", kMsgDataSourceField},
        {"table_1271", kMsgTableField},
        {"keyColumn_1293", kMsgKeyColumnField},
        {"valueColumn_1283", kMsgValueColumnField},
    };
    // The steps follow the order of the dialog's checks. Filling the reported field at the end of
    // a pass lets the next OK get one field further: first the data source is named, then the
    // table, the key column and the value column.
    for (const Step& step : steps) {
        messages_.Clear();
        ClickOk();
        ASSERT_EQ(messages_.Shown().size(), 1u);
        EXPECT_EQ(messages_.Shown()[0].id, kMsgNamedTextRequired);
        EXPECT_NE(messages_.Shown()[0].text.find(LoadResourceString(step.fieldName)), std::string::npos);
        EXPECT_TRUE(dialog_.isVisible());
        EXPECT_EQ(dialog_.focusWidget(), Edit(step.fill));
        // Text that is not empty is enough here; OK does not look the name up in the catalogue.
        Edit(step.fill)->setText("x");
    }
    // The four names are filled now and the type is still unselected, so OK asks for a choice and
    // not for a text.
    messages_.Clear();
    ClickOk();
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgNamedChoiceRequired});
    EXPECT_TRUE(dialog_.isVisible());
    Types()->setCurrentIndex(2);
    ClickOk();
    EXPECT_FALSE(dialog_.isVisible());
    // The dialog returns the code of the selected choice, not its index 2 in the list.
    EXPECT_EQ(dialog_.GetValueType(), kSqlLongVarChar);
}

} // namespace
