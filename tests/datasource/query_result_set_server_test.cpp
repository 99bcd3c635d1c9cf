// Result sets written by the data server (tools/dataserver/protocol.py) for statements that
// python3's sqlite3 runs on the same database: the values read back must be SQLite's.
#include "datasource/protocol/query_result_set.h"
#include "datasource/protocol/request_text.h"
#include "datasource/protocol/stored_value.h"
#include "mapmodel/compare_values.h"
#include "platform/text/stored_text.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using testsupport::ScratchDir;

// A table with a column of every declared type the server sends, and edge values.
const char* kValueTypesScript = R"(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript('''
CREATE TABLE value_types (
    id INTEGER, c CHAR(10), vc VARCHAR(40), lvc TEXT, num NUMERIC(12, 2), dec DECIMAL(9, 3),
    i INTEGER, si SMALLINT, f FLOAT, r REAL, d DOUBLE, dt DATE, tm TIME, ts TIMESTAMP, big BIGINT
);
CREATE TABLE no_rows (name VARCHAR(20), n INTEGER);
''')
rows = [
    (1, 'abc', "it's", 'x' * 300, 1234.5, -0.125, 2147483647, 32767, 2.5, 0.1, 1e300,
     '2024-02-29', '23:59:59', '1999-12-31 23:59:58.25', 9007199254740993),
    (2, None, None, None, None, None, None, None, None, None, None, None, None, None, None),
    (3, '', 'caf\u00e9 \u20ac', 'Sao \u0160 \u4e2d', 0, 7, -2147483648, -32768, -0.0, -1.5, 5e-324,
     '1601-01-01', '00:00:00', '9999-12-31 00:00:00', -5),
    (4, 'z', 'x' * 126, 'y' * 127, 12, 1e15, 0, 0, 123456789.125, 3.4e38, -7.0,
     '2000-1-5', '7:05:09', '2024-06-01T12:30:45', 0),
]
db.executemany('INSERT INTO value_types VALUES (' + ','.join('?' * 15) + ')', rows)
db.commit()
)";

// Each test gets a new database of edge values and a configuration that serves it along with the
// sample data. A statement is run twice, by the data server and by SQLite itself, and the two
// results are compared cell by cell.
class ResultSetServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script takes the path of the database as its argument. The database has to exist
        // before a query is sent, and the configuration has to name it.
        dataserver::RunPython(kValueTypesScript, {(dir_ / "types.sqlite").string()});
        config_ = dataserver::WriteConfig(dir_.Path(), {{"ann", "secret"}},
            {{"types", (dir_ / "types.sqlite").string()}, {"sample", dataserver::SampleDatabase().string()}});
    }

    // The statement sent as a query of the data source; the result set of the server's reply.
    std::unique_ptr<CQueryResultSet> Query(const std::string& source, const std::string& statement)
    {
        DataRequestFields fields {"1.0.0", "ann", "secret", source, statement};
        // Each query gets its own file, because ExpectSameRows reads two replies side by side.
        const std::string reply = (dir_ / ("reply" + std::to_string(count_++))).string();
        EXPECT_EQ(
            dataserver::Reply(config_, *DataRequestText(DataRequestKind::kQuery, fields), reply), "binary");
        // The reply has already been written at this point, so the runner ignores its arguments
        // and just hands over the path. The source and the statement are set all the same, since a
        // result set runs nothing until it has both.
        auto set = std::make_unique<CQueryResultSet>(
            [reply](const std::string&, const std::string&) -> std::optional<std::string> { return reply; });
        set->SetDataSource(source);
        set->SetStatement(statement);
        return set;
    }

    // Reads every value as text and compares it with SQLite's value of the same cell.
    void ExpectSameRows(
        const std::string& source, const std::filesystem::path& database, const std::string& statement)
    {
        SCOPED_TRACE(statement);
        const QJsonObject sqlite = dataserver::SqliteRows(database, statement);
        const QJsonArray names = sqlite["columns"].toArray();
        const QJsonArray rows = sqlite["rows"].toArray();
        // Reading a value uses it up, so a cell cannot be read both as text and as a number from
        // one set. Two sets over equal replies are moved in step instead.
        auto texts = Query(source, statement);
        auto reals = Query(source, statement);
        // The row and column counts are asserted, because the loops below index one result by the
        // size of the other.
        ASSERT_EQ(texts->GetRowCount(), rows.size());
        const std::vector<CCatalogListingRecord>& columns = *texts->GetColumns();
        ASSERT_EQ(columns.size(), static_cast<std::size_t>(names.size()));
        for (std::size_t c = 0; c < columns.size(); ++c)
            EXPECT_EQ(columns[c].name, names[static_cast<qsizetype>(c)].toString().toStdString());
        for (const QJsonValue& row : rows) {
            ASSERT_TRUE(texts->MoveNext());
            ASSERT_TRUE(reals->MoveNext());
            for (std::size_t c = 0; c < columns.size(); ++c)
                ExpectValue(*texts, *reals, columns[c], row.toArray()[static_cast<qsizetype>(c)]);
        }
        if (rows.isEmpty()) {
            // The first move succeeds whatever the row count; nothing can be read after it.
            EXPECT_TRUE(texts->MoveNext());
            std::string text;
            EXPECT_FALSE(texts->GetValueText(text));
        }
        EXPECT_FALSE(texts->MoveNext());
        // MoveNext also answers false on a broken reply, so the error flag has to show that the
        // rows really came to their end.
        EXPECT_FALSE(texts->HasDataError());
        EXPECT_FALSE(reals->HasDataError());
    }

    // Both sets are read before anything is checked. That way each has moved past this cell even
    // when the function returns early, at a NULL or a failed ASSERT, and the next column is
    // compared with the right value.
    static void ExpectValue(CQueryResultSet& texts, CQueryResultSet& reals,
        const CCatalogListingRecord& column, const QJsonValue& expected)
    {
        SCOPED_TRACE(column.name);
        std::string text;
        double real = 0;
        const bool gotText = texts.GetValueText(text);
        const bool gotReal = reals.GetValueDouble(real);
        if (expected.isNull()) {
            EXPECT_FALSE(gotText);
            EXPECT_FALSE(gotReal);
            return;
        }
        ASSERT_TRUE(gotText);
        switch (GroupOfSqlType(column.type)) {
        // An expression may give a number in a column that is sent as text, and then the expected
        // text is the number in its stored form.
        case SqlValueGroup::Text:
            // The server sends text in the stored code page, '?' for what it cannot hold.
            EXPECT_EQ(text,
                StoredToUtf8(Utf8ToStored(expected.isString() ? expected.toString().toStdString()
                                                              : FormatStoredReal(expected.toDouble()))));
            break;
        case SqlValueGroup::Integer:
            EXPECT_EQ(text, std::to_string(expected.toInteger()));
            EXPECT_TRUE(gotReal);
            EXPECT_EQ(real, expected.toDouble());
            break;
        case SqlValueGroup::Real:
            ASSERT_TRUE(gotReal);
            // This type holds a 32-bit float, so the expected value must be narrowed first: 0.1
            // comes back as about 0.100000001, which is not the double 0.1.
            if (column.type == kSqlReal) {
                EXPECT_EQ(real, static_cast<double>(static_cast<float>(expected.toDouble())));
            } else {
                EXPECT_EQ(real, expected.toDouble());
                // The printed text must lead back to exactly the same double, even for values such
                // as 1e300 or 5e-324.
                EXPECT_EQ(ParseStoredReal(text), expected.toDouble());
            }
            break;
        default: {
            // Dates and times: the same fields, printed in the stored form.
            EXPECT_FALSE(gotReal);
            const int type = column.type;
            // SQLite's texts may separate date and time by a 'T'.
            const std::string sqliteText = expected.toString().replace('T', ' ').toStdString();
            // Compared as dates and times rather than as characters, because the script stores
            // forms such as '2000-1-5' and '7:05:09', which come back padded with zeros.
            EXPECT_EQ(CompareValuesByType(text, sqliteText, type), 0) << text << " vs " << sqliteText;
            // The lengths are those of "2024-02-29", "23:59:59" and "1999-12-31 23:59:58". The
            // fraction .25 in the script's first row is therefore not printed.
            EXPECT_EQ(text.size(), type == kSqlDate ? 10u : type == kSqlTime ? 8u : 19u);
        }
        }
    }

    // Declared first, since the host takes its path from it and the configuration and replies are
    // written into it.
    ScratchDir dir_;
    fakes::FakeHost host_ {dir_.Path()};
    std::filesystem::path config_;
    int count_ = 0;
};

TEST_F(ResultSetServerTest, EveryColumnTypeAndNullsReadAsSqliteHasThem)
{
    ExpectSameRows("types", dir_ / "types.sqlite", "SELECT * FROM value_types ORDER BY id");
    auto set = Query("types", "SELECT * FROM value_types");
    std::vector<int> types;
    for (const CCatalogListingRecord& column : *set->GetColumns())
        types.push_back(column.type);
    // One number for each declared type, in the order of the CREATE TABLE. TEXT is sent as -1,
    // apart from VARCHAR's 12, and BIGINT shares the 2 of NUMERIC.
    EXPECT_EQ(types, (std::vector<int> {4, 1, 12, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2}));
}

TEST_F(ResultSetServerTest, EmptyResultsHaveTheirColumns)
{
    ExpectSameRows("types", dir_ / "types.sqlite", "SELECT * FROM no_rows");
    // The ids run from 1 to 4, so nothing matches. The columns must then come from the statement,
    // as there is no value to take them from.
    ExpectSameRows("types", dir_ / "types.sqlite", "SELECT id, ts FROM value_types WHERE id > 100");
    auto set = Query("types", "SELECT name, n FROM no_rows");
    ASSERT_EQ(set->GetColumns()->size(), 2u);
    EXPECT_EQ((*set->GetColumns())[0].type, kSqlVarChar);
    EXPECT_EQ(set->GetRowCount(), 0);
}

TEST_F(ResultSetServerTest, ExpressionsAreTypedByTheirValues)
{
    // Expressions have no declared type to go by. The row with id 2 makes the arithmetic on r and
    // i and the joined text NULL, and the fifth column is NULL in all rows, so a type also has to
    // be found where values are missing.
    ExpectSameRows("types", dir_ / "types.sqlite",
        "SELECT id * 2, vc || '!', r / 2, 'lit', NULL, i + 0.5 FROM value_types ORDER BY id");
}

TEST_F(ResultSetServerTest, TheClassGenerationStatementsOnTheSampleData)
{
    const std::filesystem::path sample = dataserver::SampleDatabase();
    // The column names are quoted because some of them, such as "left", are SQL keywords. The last
    // statement reads a whole table, which brings many rows and mixed types through the same
    // comparison.
    for (const char* statement : {
             "SELECT DISTINCT \"neighbours\" FROM \"countries\" WHERE \"neighbours\" IS NOT NULL ORDER BY "
             "\"neighbours\"",
             "SELECT MIN(\"population\"), MAX(\"population\") FROM \"cities\" WHERE \"population\" IS NOT "
             "NULL",
             "SELECT \"area_km2\" FROM \"countries\" WHERE \"area_km2\" IS NOT NULL ORDER BY \"area_km2\"",
             "SELECT DISTINCT \"left\" FROM \"borders\" WHERE \"left\" IS NOT NULL ORDER BY \"left\"",
             "SELECT * FROM cities ORDER BY rowid",
         })
        ExpectSameRows("sample", sample, statement);
}

} // namespace
