// The data-link page's choose buttons against the data server: names picked from the catalogue
// level by level, a new higher name clearing the names below it, the key column's type taken
// from the catalogue, and no chooser while a name above is missing.
#include "tests/ui/datasource/dialog_driver.h"
#include "tests/ui/layer_sheet_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using testsupport::LayerSheetOnServer;
using uitest::Child;

class DataLinkPageChooser : public LayerSheetOnServer {
protected:
    void SetUp() override
    {
        LayerSheetOnServer::SetUp();
        LinkToServer(Layer(2)); // the cities: picture symbols with a table
        transfers_.AnswerCredentials(std::pair<std::string, std::string> {"demo", "demo"});
    }

    // Clicks a choose button and, in the chooser, the item of that text; the chooser's items.
    std::vector<std::string> Pick(CLayerPropertySheet& sheet, const char* button, const std::string& item)
    {
        std::vector<std::string> items;
        uitest::WhenChooserOpens(item, items, &sheet.Sheet());
        Field<QPushButton>(sheet, button)->click();
        return items;
    }
    static QString Text(CLayerPropertySheet& sheet, const char* edit)
    {
        return Field<QLineEdit>(sheet, edit)->text();
    }
};

TEST_F(DataLinkPageChooser, NamesComeFromTheCatalogue)
{
    CLayerPropertySheet sheet(Layer(2), false);
    sheet.Sheet().show();
    sheet.Sheet().SelectPage(2);
    // The same data source in another letter case empties nothing.
    EXPECT_EQ(Pick(sheet, "chooseDataSourceButton", "sample"), (std::vector<std::string> {"sample"}));
    EXPECT_EQ(Text(sheet, "tableEdit"), "cities");
    EXPECT_EQ(Text(sheet, "keyColumnEdit"), "name");

    // Another table empties the columns and the key type.
    EXPECT_EQ(Pick(sheet, "chooseTableButton", "countries"),
        (std::vector<std::string> {"countries", "borders", "cities"}));
    EXPECT_EQ(Text(sheet, "tableEdit"), "countries");
    EXPECT_EQ(Text(sheet, "keyColumnEdit"), "");
    EXPECT_EQ(Field<QComboBox>(sheet, "keyTypeList")->currentIndex(), -1);

    // The key column brings its type.
    const std::vector<std::string> columns = Pick(sheet, "chooseKeyColumnButton", "iso_n3");
    EXPECT_EQ(columns, (std::vector<std::string> {"name", "iso_n3", "area_km2", "neighbours"}));
    EXPECT_EQ(Text(sheet, "keyColumnEdit"), "iso_n3");
    EXPECT_EQ(Field<QComboBox>(sheet, "keyTypeList")->currentText(), "CHAR");

    Pick(sheet, "chooseOptionalColumnButton", "area_km2");
    EXPECT_EQ(Text(sheet, "optionalColumnEdit"), "area_km2");
    EXPECT_EQ(transfers_.CredentialPrompts().size(), 1u);
}

TEST_F(DataLinkPageChooser, ANameAboveMustBeFilledFirst)
{
    struct Case {
        const char* cleared;
        const char* button;
        int message;
    };
    const Case cases[] = {
        {"serverEdit", "chooseDataSourceButton", 61245},
        {"dataSourceEdit", "chooseTableButton", 61246},
        {"tableEdit", "chooseOptionalColumnButton", 61247},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        messages_.Clear();
        CLayerPropertySheet sheet(Layer(2), false);
        sheet.Sheet().show();
        sheet.Sheet().SelectPage(2);
        Field<QLineEdit>(sheet, c.cleared)->clear();
        Field<QPushButton>(sheet, c.button)->click();
        EXPECT_EQ(messages_.ShownIds(), (std::vector<int> {c.message}));
        EXPECT_EQ(sheet.Sheet().focusWidget(), Field<QLineEdit>(sheet, c.cleared));
    }
    EXPECT_TRUE(transfers_.CredentialPrompts().empty());
}

TEST_F(DataLinkPageChooser, ButtonsFollowTheirFields)
{
    CLayerPropertySheet sheet(Layer(2), false);
    sheet.Sheet().show();
    sheet.Sheet().SelectPage(2);
    // Picture symbols linked to a server object with a table: no object column, no symbol columns.
    EXPECT_TRUE(Field<QPushButton>(sheet, "chooseObjectNameButton")->isEnabled());
    EXPECT_TRUE(Field<QPushButton>(sheet, "chooseKeyColumnButton")->isEnabled());
    EXPECT_FALSE(Field<QPushButton>(sheet, "chooseObjectColumnButton")->isEnabled());
    EXPECT_FALSE(Field<QPushButton>(sheet, "chooseFirstSymbolButton")->isEnabled());
    Field<QComboBox>(sheet, "linkTypeList")->setCurrentIndex(1);
    EXPECT_FALSE(Field<QPushButton>(sheet, "chooseObjectNameButton")->isEnabled());
    EXPECT_TRUE(Field<QPushButton>(sheet, "chooseFirstPointButton")->isEnabled());
}

} // namespace
