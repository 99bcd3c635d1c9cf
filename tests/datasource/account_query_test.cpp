// Statements run for an account on the data server: the request the server decodes, the rows
// as python3's sqlite3 answers the same statement, and what a refusal and a failed transfer
// leave behind.
#include "datasource/catalog/account_query.h"
#include "platform/messages/resource_text.h"
#include "tests/datasource/data_server_session.h"

#include <QJsonArray>

#include <algorithm>

namespace {

using namespace testsupport;

// Google Test builds a new fixture object for each test, so the login answer set up in the
// constructor is in place before the test body runs, and no messages or fetches carry over from
// another test.
class AccountQueryTest : public ::testing::Test, protected DataServerSession {
protected:
    AccountQueryTest() { AnswerLogin(); }
    // Looks the account up in the session's own collection, so the tests can call this again with
    // the same location, first to settle the login and then to give the query its runner.
    CSourceAccount& Account(const std::string& location)
    {
        return CSourceAccount::FindOrCreate(session_.Accounts(), location);
    }
};

TEST_F(AccountQueryTest, TheStatementRunsOnTheDataSourceAsSqliteRunsIt)
{
    // The ORDER BY fixes the row order, which lets the two answers be compared row by row.
    const std::string statement = "SELECT \"name\", \"population\", \"capital\" FROM \"cities\" "
                                  "WHERE \"country\" = 'FR' ORDER BY \"name\"";
    CQueryResultSet set(AccountQueryRunner(Account(Location())));
    set.SetDataSource("sample");
    set.SetStatement(statement);
    const QJsonArray rows = dataserver::SqliteRows(dataserver::SampleDatabase(), statement)["rows"].toArray();
    ASSERT_EQ(set.GetRowCount(), rows.size());
    // Two empty answers would also be equal and the loop would check nothing, so the sample must
    // yield rows.
    ASSERT_GT(rows.size(), 0);
    for (const QJsonValue& row : rows) {
        // MoveNext is needed before the first row too. Each value read then takes the next column,
        // so the three reads below must keep the order of the SELECT list.
        ASSERT_TRUE(set.MoveNext());
        std::string name;
        double population = 0;
        double capital = 0;
        ASSERT_TRUE(set.GetValueText(name));
        ASSERT_TRUE(set.GetValueDouble(population));
        ASSERT_TRUE(set.GetValueDouble(capital));
        EXPECT_EQ(name, row.toArray()[0].toString().toStdString());
        EXPECT_EQ(population, row.toArray()[1].toDouble());
        EXPECT_EQ(capital, row.toArray()[2].toDouble());
    }
    EXPECT_FALSE(set.MoveNext());

    // The login, then the query as the server's decoder reads it.
    ASSERT_EQ(app_.frame.fetches.size(), 2u);
    // Index 0 is the login. The count of two also shows that the row count, the moves and the
    // value reads all shared one query.
    EXPECT_EQ(app_.frame.fetches[1].transferMode, 10);
    const auto decoded = dataserver::DecodeBodies({dataserver::EncodeBody(app_.frame.fetches[1].body)});
    ASSERT_TRUE(decoded[0].ok) << decoded[0].error;
    EXPECT_EQ(decoded[0].kind, "query");
    EXPECT_EQ(decoded[0].user, kUser);
    // The data source comes first, and the statement arrives unchanged, quotes included.
    EXPECT_EQ(decoded[0].parameters, (std::vector<std::string> {"sample", statement}));
}

TEST_F(AccountQueryTest, ARefusedStatementShowsTheServersDocumentOnly)
{
    CQueryResultSet set(AccountQueryRunner(Account(Location())));
    set.SetDataSource("sample");
    set.SetStatement("DELETE FROM cities");
    // Asking for the count is enough to run the statement; there is no separate load call here.
    EXPECT_EQ(set.GetRowCount(), 0);
    EXPECT_FALSE(set.MoveNext());
    // Both calls above met the refusal, yet it is shown once.
    ASSERT_EQ(messages_.Shown().size(), 1u);
    EXPECT_NE(messages_.Shown()[0].caption.find("1004"), std::string::npos) << messages_.Shown()[0].caption;
    // The refusal arrived as a reply, so the text that the cancelled transfer leaves in the status
    // pane must not appear at all.
    const std::string failed = FormatResourceString(kMsgRequestFailed, {Location()});
    EXPECT_EQ(std::count(host_.StatusTexts().begin(), host_.StatusTexts().end(), failed), 0);
}

TEST_F(AccountQueryTest, ACancelledTransferSaysSoInTheStatusPane)
{
    const std::string location = Location();
    // Settles the login while transfers still succeed, so that the cancellation below falls on the
    // query.
    ASSERT_EQ(Account(location).GetUserName(), kUser);
    host_.CancelNow(true);
    CQueryResultSet set(AccountQueryRunner(Account(location)));
    set.SetDataSource("sample");
    set.SetStatement("SELECT 1");
    EXPECT_FALSE(set.EnsureLoaded());
    ASSERT_FALSE(host_.StatusTexts().empty());
    EXPECT_EQ(host_.StatusTexts().back(), FormatResourceString(kMsgRequestFailed, {location}));
}

// A statement with characters the stored code page cannot hold is not sent: a message shows
// the statement and the status pane says the request failed.
TEST_F(AccountQueryTest, AStatementTheCodePageCannotHoldIsShownAndNotSent)
{
    const std::string location = Location();
    ASSERT_EQ(Account(location).GetUserName(), kUser);
    // Counted after the login, so any increase could come only from the queries below.
    const std::size_t fetches = app_.frame.fetches.size();
    // The escapes are two characters of three UTF-8 bytes each.
    const std::string statement
        = "SELECT \"name\" FROM \"cities\" WHERE \"name\" = '\xe6\x9d\xb1\xe4\xba\xac'";
    CQueryResultSet set(AccountQueryRunner(Account(location)));
    set.SetDataSource("sample");
    set.SetStatement(statement);
    EXPECT_FALSE(set.EnsureLoaded());
    EXPECT_EQ(app_.frame.fetches.size(), fetches);
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {61224});
    ASSERT_EQ(messages_.Shown().size(), 1u);
    EXPECT_NE(messages_.Shown()[0].text.find(statement), std::string::npos) << messages_.Shown()[0].text;
    ASSERT_FALSE(host_.StatusTexts().empty());
    EXPECT_EQ(host_.StatusTexts().back(), FormatResourceString(kMsgRequestFailed, {location}));
    // The data source's name is checked the same way.
    messages_.Clear();
    // The statement is plain this time, so only the source name can be the cause, and the
    // different message id confirms it.
    CQueryResultSet other(AccountQueryRunner(Account(location)));
    other.SetDataSource("\xe6\x9d\xb1");
    other.SetStatement("SELECT 1");
    EXPECT_FALSE(other.EnsureLoaded());
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {61222});
    // Still the count taken before the first attempt, so neither query was sent.
    EXPECT_EQ(app_.frame.fetches.size(), fetches);
}

} // namespace
