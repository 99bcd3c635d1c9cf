// Fetching remote locations as the main frame does: a registered temporary file gets the reply,
// data requests reach the server's protocol module and come back as data, and a downloaded error
// document is shown instead of being handed on as data.
#include "datasource/protocol/request_text.h"
#include "datasource/remote_fetch.h"
#include "platform/messages/resource_text.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/datasource/transfer_fixture.h"

#include <gmock/gmock.h>

using namespace testsupport;
using ::testing::HasSubstr;

namespace {

// Runs the transfers against a data server started with the configuration of the sample database.
// The server, host, message and launcher objects the tests look at come from TransferTest.
class RemoteFetchTest : public TransferTest {
protected:
    RemoteFetchTest()
        : TransferTest(CDataServer::Options {.extraArguments = {"--config", Config()}})
    {
    }

    static std::string Config()
    {
        // The configuration file is expected beside the sample database, so moving one without the
        // other breaks every test here.
        return (dataserver::SampleDatabase().parent_path() / "dataserver.ini").string();
    }

    // Fields that have no request text give an empty string, so a bad field shows up as a failed
    // transfer and not as a crash on an empty optional.
    std::string Request(DataRequestKind kind, const std::string& user, const std::string& password,
        const std::string& source = {}, const std::string& second = {})
    {
        DataRequestFields fields;
        fields.version = "1.0.0";
        fields.userName = user;
        fields.password = password;
        fields.dataSource = source;
        fields.second = second;
        return DataRequestText(kind, fields).value_or("");
    }

    // Fetches through the real fetch path and checks on every call, failed ones included, that the
    // local file is temporary and was the last one registered. The checks are EXPECT because
    // ASSERT needs a function returning void.
    int FetchRemote(const std::string& location, std::string_view body, int mode, std::string& local)
    {
        bool temporary = false;
        const int result = FetchRemoteToLocalFile(location, local, temporary, body, {}, mode);
        EXPECT_TRUE(temporary);
        EXPECT_EQ(host_.Registered().back(), local);
        return result;
    }
};

TEST_F(RemoteFetchTest, DataRequestsComeBackAsData)
{
    std::string local;
    ASSERT_EQ(FetchRemote(server_->Url("/"), Request(DataRequestKind::kLogin, "demo", "demo"),
                  kTransferDataRequest, local),
        kTransferData);
    const std::vector<unsigned char> accepted = ReadBytes(local);
    ASSERT_EQ(accepted.size(), 6u);
    // The size check above makes both indexes valid. The two bytes are joined with OR, so one of
    // them being nonzero is enough.
    EXPECT_NE(accepted[4] | accepted[5], 0);

    ASSERT_EQ(FetchRemote(server_->Url("/"), Request(DataRequestKind::kDataSources, "demo", "demo"),
                  kTransferDataRequest, local),
        kTransferData);
    const std::vector<unsigned char> list = ReadBytes(local);
    EXPECT_EQ(std::string(list.begin(), list.end()), "SOURCES\nsample\n");
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(RemoteFetchTest, ErrorDocumentsAreShownNotPassedOn)
{
    std::string local;
    // The statement would change data, and the server answers it with an error document. The
    // result says it was handed on, yet the launcher stays empty: the message box took its place.
    EXPECT_EQ(FetchRemote(server_->Url("/"),
                  Request(DataRequestKind::kQuery, "demo", "demo", "sample", "DELETE FROM cities"),
                  kTransferDataRequest, local),
        kTransferHandedToShell);
    ASSERT_EQ(messages_.Shown().size(), 1u);
    EXPECT_THAT(LastMessageText(), HasSubstr(LoadResourceString(62444)));
    EXPECT_TRUE(launcher_.Launched().empty());

    // Without this the message of the first request would still be in the list when the second is
    // checked.
    messages_.Clear();
    EXPECT_EQ(FetchRemote(server_->Url("/"), Request(DataRequestKind::kTables, "demo", "wrong", "sample"),
                  kTransferDataRequest, local),
        kTransferHandedToShell);
    EXPECT_THAT(LastMessageText(), HasSubstr(LoadResourceString(62441)));
}

TEST_F(RemoteFetchTest, ErrorDocumentInAnyDataTypeOrForm)
{
    // All three replies must lead to the same message. The fetch is plain and has no body, so
    // recognising the document does not depend on having sent a data request.
    for (const char* path :
        {"/k/errordoc-1003/large/1", "/k/errordoc-1003,prefix/large/1", "/k/errordoc-1003,chunked/large/1"}) {
        SCOPED_TRACE(path);
        messages_.Clear();
        std::string local;
        EXPECT_EQ(FetchRemote(server_->Url(path), {}, kTransferPlain, local), kTransferHandedToShell);
        ASSERT_EQ(messages_.Shown().size(), 1u);
        EXPECT_THAT(LastMessageText(), HasSubstr(LoadResourceString(62443)));
        EXPECT_THAT(LastMessageText(), HasSubstr("the detail"));
    }
}

TEST_F(RemoteFetchTest, FailedFetchKeepsItsTemporaryFileRegistered)
{
    std::string local;
    EXPECT_EQ(
        FetchRemote(server_->Url("/k/status-404/a.mdmap"), {}, kTransferOpenMap, local), kTransferFailed);
    EXPECT_EQ(host_.Registered(), std::vector<std::string> {local});
    // The size query throws if the file is gone, so this also proves that a failed fetch leaves
    // the file in place, with nothing of the reply in it.
    EXPECT_EQ(std::filesystem::file_size(local), 0u);
}

} // namespace
