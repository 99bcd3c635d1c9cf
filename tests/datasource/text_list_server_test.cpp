// The data server's catalogue replies read by the text-list readers, against what python3's
// sqlite3 finds in the schema of the same database.
#include "datasource/protocol/request_text.h"
#include "datasource/protocol/text_list_reply.h"
#include "mapmodel/compare_values.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/main/test_support.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using testsupport::ScratchDir;
using Names = std::vector<std::string>;

// Sends catalogue requests and SQL statements to the data server and compares the replies with the
// schema SQLite reports. SetUp creates a second database and a configuration that offers it beside
// the sample. Ask turns a request into text, has the reply written to a file and returns its path
// for a reader, leaving the reply's kind in kind_. That kind belongs to the latest Ask, so it has
// to be checked before the next one.
class CatalogueServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The schema gathers awkward cases: a table name with a space, SQL keywords as column
        // names, a column without a type, and a view created before the table it selects from.
        // SQLite accepts that view because it looks up the tables when the view is used.
        dataserver::RunPython(R"(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript('''
CREATE TABLE "odd name" ("key" VARCHAR(10) NOT NULL, "order" DECIMAL(8, 2), "when" DATE, x);
CREATE VIEW big_cities AS SELECT name, population FROM odd_source;
CREATE TABLE odd_source (name TEXT, population BIGINT);
''')
)",
            {(dir_ / "odd.sqlite").string()});
        config_ = dataserver::WriteConfig(dir_.Path(), {{"ann", "pw"}},
            {{"sample", dataserver::SampleDatabase().string()}, {"odd", (dir_ / "odd.sqlite").string()}});
    }

    // For kQuery the table argument carries the SQL statement. Replies are numbered, so an earlier
    // file stays as it was.
    std::string Ask(DataRequestKind kind, const std::string& source = "", const std::string& table = "",
        const std::string& password = "pw")
    {
        DataRequestFields fields {"1.0.0", "ann", password, source, table};
        const std::string reply = (dir_ / ("reply" + std::to_string(count_++))).string();
        // The optional is dereferenced unchecked, so the fields passed in must be ones a request
        // can be built from.
        kind_ = dataserver::Reply(config_, *DataRequestText(kind, fields), reply);
        return reply;
    }

    // SQLite's own answer: one JSON row per line.
    QJsonArray Schema(const std::string& database, const std::string& statement)
    {
        // A result without rows gives an empty array, so callers that loop over it need their own
        // check that something was found.
        return dataserver::SqliteRows(database, statement)["rows"].toArray();
    }

    Names TablesOf(const std::string& database)
    {
        // Views count as tables, SQLite's internal tables are filtered out, and rowid order gives
        // the order of creation: "odd name", then big_cities, then odd_source. Sorting by name
        // would put big_cities first.
        Names names;
        for (const QJsonValue& row : Schema(database,
                 "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite%'"
                 " ORDER BY rowid"))
            names.push_back(row.toArray()[0].toString().toStdString());
        return names;
    }

    ScratchDir dir_;
    // Passed to the server on each Ask, so a test can switch to other settings by writing a new
    // configuration first.
    std::filesystem::path config_;
    std::string kind_;
    int count_ = 0;
};

TEST_F(CatalogueServerTest, DataSourcesAndQualifiedNames)
{
    // The configuration names sample before odd, but the reply is expected in name order.
    EXPECT_EQ(ReadNameList(Ask(DataRequestKind::kDataSources), DataRequestKind::kDataSources),
        (Names {"odd", "sample"}));
    EXPECT_EQ(kind_, "list");
    Names expected;
    // Follows the order of the source list, with the tables of one source together, because the
    // names are compared as a sequence.
    for (const std::string source : {"odd", "sample"}) {
        const std::string file
            = source == "odd" ? (dir_ / "odd.sqlite").string() : dataserver::SampleDatabase().string();
        for (const std::string& table : TablesOf(file))
            expected.push_back(source + "\\" + table);
    }
    EXPECT_EQ(ReadQualifiedNames(Ask(DataRequestKind::kQualifiedNames)), expected);
}

TEST_F(CatalogueServerTest, TablesAndColumnsAsTheSchemaHasThem)
{
    for (const std::string source : {"sample", "odd"}) {
        const std::string database
            = source == "odd" ? (dir_ / "odd.sqlite").string() : dataserver::SampleDatabase().string();
        const Names tables = TablesOf(database);
        // Without this check an empty schema would skip the loop below and the test would pass
        // with no column compared.
        ASSERT_FALSE(tables.empty());
        EXPECT_EQ(ReadNameList(Ask(DataRequestKind::kTables, source), DataRequestKind::kTables), tables);
        for (const std::string& table : tables) {
            SCOPED_TRACE(table);
            const auto listing = ReadColumnListing(Ask(DataRequestKind::kColumns, source, table));
            ASSERT_TRUE(listing);
            // The table name goes into a quoted SQL string, which works as long as it holds no
            // single quote. The column notnull is quoted because it is also an SQLite keyword.
            const QJsonArray info = dataserver::SqliteRows(
                database, "SELECT name, type, \"notnull\" FROM pragma_table_info('" + table + "')")["rows"]
                                        .toArray();
            // Has to stop the test on a mismatch, since both lists are read with the same index.
            ASSERT_EQ(listing->size(), static_cast<std::size_t>(info.size()));
            for (std::size_t i = 0; i < listing->size(); ++i) {
                const QJsonArray column = info[static_cast<qsizetype>(i)].toArray();
                const CCatalogListingRecord& record = (*listing)[i];
                EXPECT_EQ(record.name, column[0].toString().toStdString());
                EXPECT_EQ(record.typeName, column[1].toString().toStdString());
                // SQLite reports "not null" and the listing "nullable", so the flag is turned
                // round: 1 becomes 0.
                EXPECT_EQ(record.attributes[2], column[2].toInt() ? 0 : 1); // nullable
            }
        }
    }
}

TEST_F(CatalogueServerTest, DeclaredTypesBecomeSqlTypeCodes)
{
    const auto listing = ReadColumnListing(Ask(DataRequestKind::kColumns, "odd", "odd name"));
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->size(), 4u);
    // The three attributes are the two numbers from the declared type and the nullable flag.
    // VARCHAR(10) NOT NULL gives 10, 0, 0 and DECIMAL(8, 2) gives 8, 2, 1; a type without
    // parentheses gives zeros.
    EXPECT_EQ((*listing)[0], (CCatalogListingRecord {"key", kSqlVarChar, "VARCHAR(10)", {10, 0, 0}}));
    EXPECT_EQ((*listing)[1], (CCatalogListingRecord {"order", kSqlDecimal, "DECIMAL(8, 2)", {8, 2, 1}}));
    EXPECT_EQ((*listing)[2], (CCatalogListingRecord {"when", kSqlDate, "DATE", {0, 0, 1}}));
    // A column declared without a type is sent as VARCHAR with an empty type name.
    EXPECT_EQ((*listing)[3], (CCatalogListingRecord {"x", kSqlVarChar, "", {0, 0, 1}}));
    const auto view = ReadColumnListing(Ask(DataRequestKind::kColumns, "odd", "big_cities"));
    ASSERT_TRUE(view);
    // The column is population, declared BIGINT in the table behind the view, so the type is
    // followed through the view.
    EXPECT_EQ((*view)[1].type, kSqlNumeric); // 64-bit integers go as numeric texts
}

TEST_F(CatalogueServerTest, RefusalsAreErrorDocuments)
{
    // An error document lacks the heading the reader wants, so it reads as nullopt. Checking kind_
    // as well tells a refusal from a malformed list.
    EXPECT_EQ(ReadNameList(Ask(DataRequestKind::kTables, "sample", "", "wrong"), DataRequestKind::kTables),
        std::nullopt);
    EXPECT_EQ(kind_, "error");
    EXPECT_EQ(ReadNameList(Ask(DataRequestKind::kTables, "nowhere"), DataRequestKind::kTables), std::nullopt);
    EXPECT_EQ(kind_, "error");
    EXPECT_EQ(ReadColumnListing(Ask(DataRequestKind::kColumns, "sample", "no such table")), std::nullopt);
    EXPECT_EQ(kind_, "error");
    struct Refused {
        const char* statement;
        const char* number;
    } refused[] = {
        {"DELETE FROM cities", "1004"},
        {"SELECT 1; DROP TABLE cities", "1004"},
        {"ATTACH 'x' AS y", "1004"},
        {"PRAGMA table_info(cities)", "1004"},
        {"SELECT * FROM nowhere", "1005"},
        {"SELECT load_extension('x')", "1005"},
        {"SELECT * FROM pragma_table_info('cities')", "1005"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.statement);
        const auto bytes = testsupport::ReadBytes(Ask(DataRequestKind::kQuery, "sample", r.statement));
        const std::string document(bytes.begin(), bytes.end());
        EXPECT_EQ(kind_, "error") << r.statement;
        // Position 0 is required, so nothing may come before the heading of the document.
        EXPECT_EQ(document.find("[MapDesk data server error]\n"), 0u) << document;
        // The line breaks on both sides make the number match as a whole line; 1004 would not be
        // found in 10045.
        EXPECT_NE(document.find(std::string("\nErrorNumber=") + r.number + "\n"), std::string::npos)
            << document;
    }
    // The tables are listed once more to show that the DROP hidden behind a SELECT was not carried
    // out.
    EXPECT_EQ(TablesOf(dataserver::SampleDatabase().string()), (Names {"countries", "borders", "cities"}));
}

TEST_F(CatalogueServerTest, AStatementThatRunsTooLongIsStopped)
{
    // Replaces the configuration from SetUp, with a limit of 0.5 to keep the test short.
    config_ = dataserver::WriteConfig(
        dir_.Path(), {{"ann", "pw"}}, {{"sample", dataserver::SampleDatabase().string()}}, 0.5);
    // The recursion has no end condition, so count(*) never sees a last row and the statement can
    // finish only by being stopped.
    const auto bytes = testsupport::ReadBytes(Ask(DataRequestKind::kQuery, "sample",
        "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT count(*) FROM r"));
    EXPECT_EQ(kind_, "error");
    const std::string document(bytes.begin(), bytes.end());
    EXPECT_NE(
        document.find("\nErrorNumber=1005\nErrorMessage=The statement took too long.\n"), std::string::npos)
        << document;
}

} // namespace
