// Data requests end to end: request texts sent by the HTTP transaction as data requests
// (scrambled, encoded) to the reference data server, which answers from the database the
// build made of the sample data; the replies read by the protocol's readers.
#include "datasource/protocol/login_reply.h"
#include "datasource/protocol/query_result_set.h"
#include "datasource/protocol/request_text.h"
#include "datasource/protocol/text_list_reply.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/datasource/transfer_fixture.h"
#include "tests/mapmodel/fake_services.h"

#include <QJsonArray>

namespace {

using namespace testsupport;

CDataServer::Options WithSampleData()
{
    CDataServer::Options options;
    options.extraArguments
        = {"--config", (dataserver::SampleDatabase().parent_path() / "dataserver.ini").string()};
    return options;
}

class DataRequestsOverHttp : public TransferTest {
protected:
    DataRequestsOverHttp()
        : TransferTest(WithSampleData())
    {
    }

    // The reply file of a data request, or none when the transfer gave no data.
    std::optional<std::string> Send(DataRequestKind kind, const std::string& password,
        const std::string& source = "", const std::string& second = "")
    {
        const std::optional<std::string> text
            = DataRequestText(kind, {"1.0.0", "demo", password, source, second});
        Fetched fetched = Fetch(server_->Url("/data"), kTransferDataRequest, *text);
        if (fetched.result != kTransferData)
            return std::nullopt;
        return fetched.file;
    }

    fakes::FakeHost mapHost_ {scratch_.Path()};
};

TEST_F(DataRequestsOverHttp, LoginAcceptsTheAccountsPasswordOnly)
{
    EXPECT_EQ(ReadLoginReply(*Send(DataRequestKind::kLogin, "demo")), LoginReplyResult::kAccepted);
    EXPECT_EQ(ReadLoginReply(*Send(DataRequestKind::kLogin, "Demo")), LoginReplyResult::kRefused);
}

TEST_F(DataRequestsOverHttp, TheCatalogueOfTheSampleData)
{
    EXPECT_EQ(ReadNameList(*Send(DataRequestKind::kDataSources, "demo"), DataRequestKind::kDataSources),
        (std::vector<std::string> {"sample"}));
    EXPECT_EQ(ReadNameList(*Send(DataRequestKind::kTables, "demo", "sample"), DataRequestKind::kTables),
        (std::vector<std::string> {"countries", "borders", "cities"}));
    const auto columns = ReadColumnListing(*Send(DataRequestKind::kColumns, "demo", "sample", "cities"));
    ASSERT_TRUE(columns);
    std::vector<std::string> names;
    for (const CCatalogListingRecord& column : *columns)
        names.push_back(column.name);
    EXPECT_EQ(names,
        (std::vector<std::string> {"name", "country", "longitude", "latitude", "population", "capital"}));
}

TEST_F(DataRequestsOverHttp, AQueryReadsAsSqliteAnswersIt)
{
    const std::string statement = "SELECT \"name\", \"population\" FROM \"cities\" WHERE \"capital\" = 1 "
                                  "ORDER BY \"population\" DESC LIMIT 5";
    CQueryResultSet set([&](const std::string& source, const std::string& sql) {
        return Send(DataRequestKind::kQuery, "demo", source, sql);
    });
    set.SetDataSource("sample");
    set.SetStatement(statement);
    const QJsonArray rows = dataserver::SqliteRows(dataserver::SampleDatabase(), statement)["rows"].toArray();
    ASSERT_EQ(set.GetRowCount(), rows.size());
    for (const QJsonValue& row : rows) {
        ASSERT_TRUE(set.MoveNext());
        std::string name;
        double population = 0;
        ASSERT_TRUE(set.GetValueText(name));
        ASSERT_TRUE(set.GetValueDouble(population));
        EXPECT_EQ(name, row.toArray()[0].toString().toStdString());
        EXPECT_EQ(population, row.toArray()[1].toDouble());
    }
    EXPECT_FALSE(set.MoveNext());
}

TEST_F(DataRequestsOverHttp, ARefusedRequestIsAnErrorDocumentNotAList)
{
    // The transaction delivers the error document (the fetch that called it shows it); as a list
    // it is a bad reply.
    const std::optional<std::string> reply = Send(DataRequestKind::kTables, "wrong", "sample");
    ASSERT_TRUE(reply);
    const std::vector<unsigned char> bytes = ReadBytes(*reply);
    EXPECT_EQ(
        std::string(bytes.begin(), bytes.end()).rfind("[MapDesk data server error]\nErrorNumber=1001\n", 0),
        0u);
    EXPECT_EQ(ReadNameList(*reply, DataRequestKind::kTables), std::nullopt);
}

} // namespace
