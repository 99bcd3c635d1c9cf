// A hostile or broken server: each case ends with a clear message (or, where the user chose,
// a quiet cancel), an empty local file and no wait longer than the session's limits.
#include "datasource/http_request.h"
#include "tests/datasource/transfer_fixture.h"

#include <gmock/gmock.h>

#include <chrono>

using namespace testsupport;
using ::testing::HasSubstr;

namespace {

InternetSessionOptions ShortLimits()
{
    InternetSessionOptions options;
    options.connectTimeout = std::chrono::seconds(2);
    options.stallTimeout = std::chrono::seconds(1);
    options.maxReplyBytes = 1 << 20;
    return options;
}

class HostileServerTest : public TransferTest {
protected:
    HostileServerTest()
        : TransferTest(CDataServer::Options {.tls = true}, ShortLimits())
    {
    }
};

TEST_F(HostileServerTest, EveryFaultEndsClearlyWithoutAHalfFile)
{
    struct Case {
        std::string location;
        int result;
        const char* reason; // empty: no message
    };
    const std::vector<Case> cases = {
        {server_->Url("/k/announce-2147483648/large/5000"), kTransferFailed, "larger than the 1048576 bytes"},
        {server_->Url("/k/chunked/large/3000000"), kTransferFailed, "larger than the 1048576 bytes"},
        {server_->Url("/k/silent/sample.mdmap"), kTransferFailed, "did not answer in time"},
        {server_->Url("/k/stall/large/100000"), kTransferFailed, "did not answer in time"},
        {server_->Url("/k/cut/large/100000"), kTransferFailed, "ended before"},
        {server_->Url("/k/redirectloop/sample.mdmap"), kTransferFailed, "redirected"},
        {server_->TlsUrl("/sample.mdmap"), kTransferFailed, "certificate"},
        {"https://127.0.0.1:" + std::to_string(server_->Port()) + "/sample.mdmap", kTransferFailed, "secure"},
        {server_->Url("/k/authloop/sample.mdmap"), kTransferCancelled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        messages_.Clear();
        host_.AnswerCredentials(std::make_pair("reader", "secret"));
        const auto started = std::chrono::steady_clock::now();
        const Fetched fetched = Fetch(c.location);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(fetched.result, c.result);
        EXPECT_TRUE(fetched.bytes.empty());
        if (*c.reason) {
            ASSERT_EQ(messages_.Shown().size(), 1u);
            EXPECT_THAT(LastMessageText(), HasSubstr(c.reason));
        }
        // Far from a hang: the limits above are one and two seconds.
        EXPECT_LT(took, std::chrono::seconds(20));
    }
}

TEST_F(HostileServerTest, AnnouncedLengthBeyondTheLimitIsNotFetched)
{
    const Fetched fetched = Fetch(server_->Url("/k/announce-2147483648/large/5000"));
    EXPECT_EQ(fetched.result, kTransferFailed);
    // Refused on the announcement: not one block was written.
    EXPECT_TRUE(host_.ProgressReports().size() <= 1);
}

} // namespace
