// The HTTP transaction against the reference data server over loopback: the transfer modes,
// the server's fault knobs, connection reuse, the credentials loop, https and cancellation.
#include "datasource/http_request.h"
#include "platform/messages/message_ids.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/datasource/transfer_fixture.h"

#include <QUrl>

#include <sys/stat.h>

#include <gmock/gmock.h>

using namespace testsupport;
using ::testing::HasSubstr;

namespace {

// Read from disk at each call, so the expected bytes are those of the stored sample and not a
// second copy kept in the test.
std::vector<unsigned char> SampleMap()
{
    return ReadBytes(std::filesystem::path(MAPDESK_DATA_DIR) / "sample.mdmap");
}

class HttpRequestTest : public TransferTest { };

TEST_F(HttpRequestTest, MapLocationIsDownloadedAsData)
{
    // The same mode fetches here and hands over in the next test. What differs is the name in the
    // location, which ends in .mdmap here.
    Fetched fetched = Fetch(server_->Url("/sample.mdmap"), kTransferOpenMap);
    EXPECT_EQ(fetched.result, kTransferData);
    EXPECT_EQ(fetched.bytes, SampleMap());
    EXPECT_TRUE(messages_.Shown().empty());
    EXPECT_TRUE(launcher_.Launched().empty());
}

TEST_F(HttpRequestTest, LocationWithoutMapNameGoesToTheDesktopUnfetched)
{
    // The choice is made from the address alone, which is why the request count stays 0 over all
    // three modes. The desktop gets the location whole, with its query. The launch list grows from
    // turn to turn, so the last entry is the one to compare.
    for (int mode : {kTransferOpenMap, kTransferReloadMap, kTransferToShell}) {
        const std::string location = server_->Url("/page.html?x=1");
        EXPECT_EQ(Fetch(location, mode).result, kTransferHandedToShell) << mode;
        ASSERT_FALSE(launcher_.Launched().empty());
        EXPECT_EQ(launcher_.Launched().back(), location);
    }
    EXPECT_EQ(server_->Requests(), 0);
}

TEST_F(HttpRequestTest, ModesShapeTheRequest)
{
    struct Case {
        int mode;
        bool acceptTypes;
        bool reload;
    };
    // The two flags vary independently. The two reload modes add no-cache and still send Accept,
    // while kTransferNoAcceptTypes and kTransferDataRequest leave Accept out and send no no-cache
    // either.
    const Case cases[] = {
        {kTransferPlain, true, false},
        {kTransferOpenMap, true, false},
        {kTransferNoAcceptTypes, false, false},
        {kTransferReload, true, true},
        {kTransferReloadMap, true, true},
        {kTransferDataRequest, false, false},
    };
    for (const Case& c : cases) {
        // Without the reset the requests of earlier modes would still be recorded, and the check
        // for exactly one request would fail from the second mode on.
        server_->Reset();
        EXPECT_EQ(Fetch(server_->Url("/sample.mdmap"), c.mode).result, kTransferData) << c.mode;
        const QJsonArray recorded = Recorded();
        ASSERT_EQ(recorded.size(), 1) << c.mode;
        EXPECT_EQ(recorded[0].toObject()["method"].toString(), "GET");
        EXPECT_EQ(HasHeader(recorded[0], "Accept"), c.acceptTypes) << c.mode;
        if (c.acceptTypes)
            EXPECT_EQ(Header(recorded[0], "Accept"),
                "application/x-mapdesk-data, application/x-mapdesk-list, application/x-mapdesk-fail");
        // Comparing the result of the test with c.reload covers both directions: the reload modes
        // must send no-cache and the other modes must not.
        EXPECT_EQ(Header(recorded[0], "Cache-Control") == "no-cache", c.reload) << c.mode;
    }
}

TEST_F(HttpRequestTest, BodiesAreEncodedAndDataRequestsScrambled)
{
    // Of a length whose bytes the scrambling moves (it leaves a few lengths, 20 among them, as
    // they are).
    const std::string body = "QUERY&user='a b'\t\xe9=?&n=1";
    // The non-empty body is what turns these requests into POSTs. It holds separators, a blank,
    // quotes, a tab and a byte above 0x7F, so a character that is lost or encoded twice shows in
    // the comparisons below.
    for (int mode : {kTransferNoAcceptTypes, kTransferReload, kTransferDataRequest}) {
        server_->Reset();
        EXPECT_EQ(Fetch(server_->Url("/large/10?dropped=1"), mode, body, "X-Test: 1").result, kTransferData);
        const QJsonArray recorded = Recorded();
        ASSERT_EQ(recorded.size(), 1);
        const QJsonObject request = recorded[0].toObject();
        EXPECT_EQ(request["method"].toString(), "POST");
        // The parameters travel in the body; the location's query is not sent.
        EXPECT_EQ(request["query"].toString(), "");
        // The server's own decoder gives back the body the caller passed.
        const std::string received = request["body"].toString().toLatin1().toStdString();
        // A data request needs the server's full decoder to get the text back. In the other modes
        // percent decoding alone must do.
        if (mode == kTransferDataRequest) {
            const std::vector<dataserver::DecodedBody> decoded = dataserver::DecodeBodies({received});
            ASSERT_EQ(decoded.size(), 1u);
            EXPECT_TRUE(decoded[0].decoded) << decoded[0].error;
            EXPECT_EQ(decoded[0].text, body);
            // Guards against a decoder that would also accept a merely encoded body: percent
            // decoding must not be enough here.
            EXPECT_NE(dataserver::PercentDecoded(received), body) << "sent unscrambled";
        } else {
            EXPECT_EQ(dataserver::PercentDecoded(received), body) << mode;
        }
        EXPECT_EQ(Header(recorded[0], "Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(Header(recorded[0], "X-Test"), "1");
        // With an Expect header the client could hold the body back until the server sends an
        // interim reply.
        EXPECT_FALSE(HasHeader(recorded[0], "Expect"));
    }
}

TEST_F(HttpRequestTest, QueryOfALocationKeepsItsSeparators)
{
    // The blank in "d e" becomes %20, but the %20 already there must not be encoded again to
    // %2520, and & and = must stay bare to go on separating the parameters.
    EXPECT_EQ(Fetch(server_->Url("/large/10?a=1&b=x%20y&c=d e")).result, kTransferData);
    const QJsonArray recorded = Recorded();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].toObject()["query"].toString(), "a=1&b=x%20y&c=d%20e");
}

TEST_F(HttpRequestTest, CompressedReplyArrivesInItsStoredForm)
{
    const Fetched fetched = Fetch(server_->Url("/k/compressed/large/500"));
    ASSERT_EQ(fetched.result, kTransferData);
    // 14 bytes of header in front of the 500 bytes of the body.
    ASSERT_EQ(fetched.bytes.size(), 514u);
    const std::vector<unsigned char> header(fetched.bytes.begin(), fetched.bytes.begin() + 14);
    // 500 is 0x01F4, written here twice as four bytes with the highest first. std::equal stops at
    // the end of expected, so only the first 8 of the 14 header bytes are compared.
    const std::vector<unsigned char> expected = {0, 0, 1, 0xF4, 0, 0, 1, 0xF4};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), header.begin()));
    EXPECT_EQ(std::vector<unsigned char>(fetched.bytes.begin() + 14, fetched.bytes.end()), LargeBody(500));
}

TEST_F(HttpRequestTest, ReplyOfAnotherTypeGoesToTheDesktopRenamedAndPrivate)
{
    const Fetched fetched = Fetch(server_->Url("/k/html/large/300"));
    ASSERT_EQ(fetched.result, kTransferHandedToShell);
    ASSERT_EQ(launcher_.Launched().size(), 1u);
    // The launcher is given a file URL, which has to be turned back into a path before the file
    // can be examined.
    const std::string opened
        = QUrl(QString::fromStdString(launcher_.Launched()[0])).toLocalFile().toStdString();
    EXPECT_EQ(std::filesystem::path(opened).extension(), ".html");
    EXPECT_EQ(std::filesystem::path(opened).parent_path(), scratch_.Path());
    EXPECT_EQ(ReadBytes(opened), LargeBody(300));
    struct stat status = {};
    ASSERT_EQ(stat(opened.c_str(), &status), 0);
    // The mask leaves the permission bits: read and write for the owner, nothing for group and
    // others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // The name registered last must be the one that was opened, so the registration has to follow
    // the file to its .html name.
    EXPECT_EQ(host_.Registered().back(), opened);
}

TEST_F(HttpRequestTest, PostIsNotRedirected)
{
    // Passing a body makes this a POST. The 302 then ends the transfer as a failure, and the count
    // of one request shows that nothing was sent to the new address.
    const Fetched fetched = Fetch(server_->Url("/k/redirect-1/large/10"), kTransferPlain, "body");
    EXPECT_EQ(fetched.result, kTransferFailed);
    EXPECT_THAT(LastMessageText(), HasSubstr("status 302"));
    EXPECT_EQ(server_->Requests(), 1);
}

TEST_F(HttpRequestTest, ProgressIsReportedPerBlock)
{
    const Fetched fetched = Fetch(server_->Url("/large/100000"));
    ASSERT_EQ(fetched.result, kTransferData);
    // The integer division gives 6, so at least 8 reports are required: six full blocks (92154
    // bytes), one for the remaining 7846 bytes, and the closing one. This also makes the index
    // size() - 2 below valid.
    const auto& reports = host_.ProgressReports();
    // At least one report per block of at most 15359 bytes, then the closing one.
    ASSERT_GE(reports.size(), 100000u / 15359u + 2);
    int last = -1;
    // The closing report is left out because it falls back to 0 and would break the rising order.
    // Starting from -1 lets a first report of 0 pass, and equal values may follow each other.
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
        EXPECT_GE(reports[i].first, last);
        last = reports[i].first;
    }
    EXPECT_EQ(reports[reports.size() - 2].first, 100);
    EXPECT_THAT(reports[reports.size() - 2].second, HasSubstr("100000 of 100000"));
    EXPECT_EQ(reports.back().first, 0);
    EXPECT_THAT(reports.back().second, HasSubstr("100000 bytes"));
}

TEST_F(HttpRequestTest, ConnectionIsReusedUntilAnErrorStatus)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Fetch(server_->Url("/large/1000")).result, kTransferData);
    EXPECT_EQ(server_->Connections(), 1);
    EXPECT_EQ(CachedConnectionCount(), 1u);
    // An error status costs the kept connection: the cache is empty afterwards, and the next
    // fetch, though it succeeds, has to open the server's second connection.
    EXPECT_EQ(Fetch(server_->Url("/k/status-404/large/10")).result, kTransferFailed);
    EXPECT_EQ(CachedConnectionCount(), 0u);
    ASSERT_EQ(Fetch(server_->Url("/large/1000")).result, kTransferData);
    EXPECT_EQ(server_->Connections(), 2);
}

TEST_F(HttpRequestTest, ConnectionsAreKeptPerSchemeHostAndPort)
{
    // The third fetch goes back to the first server, whose connection count must still be 1. The
    // transfer to the second server in between must not have pushed out or replaced the first
    // connection.
    CDataServer second;
    ASSERT_EQ(Fetch(server_->Url("/large/10")).result, kTransferData);
    ASSERT_EQ(Fetch(second.Url("/large/10")).result, kTransferData);
    ASSERT_EQ(Fetch(server_->Url("/large/10")).result, kTransferData);
    EXPECT_EQ(CachedConnectionCount(), 2u);
    EXPECT_EQ(server_->Connections(), 1);
    EXPECT_EQ(second.Connections(), 1);
}

TEST_F(HttpRequestTest, NoServerGivesAClearMessage)
{
    // The port has to be read before the server is destroyed. Afterwards the address is still well
    // formed, but the server that listened there is gone.
    const int port = server_->Port();
    server_.reset();
    const Fetched fetched
        = Fetch("http://127.0.0.1:" + std::to_string(port) + "/sample.mdmap", kTransferOpenMap);
    EXPECT_EQ(fetched.result, kTransferFailed);
    EXPECT_THAT(LastMessageText(), HasSubstr("No connection"));
}

TEST_F(HttpRequestTest, OnlyHttpLocationsAreFetched)
{
    // One foreign scheme, one location without a scheme and one local file. All end in .mdmap, so
    // the open mode does not pass them to the desktop as it does a location without a map name.
    for (const char* location : {"ftp://127.0.0.1/a.mdmap", "127.0.0.1/a.mdmap", "file:///tmp/a.mdmap"}) {
        // Clearing keeps the list of ids to this turn, so that it can be compared with exactly one
        // message.
        messages_.Clear();
        EXPECT_EQ(Fetch(location, kTransferOpenMap).result, kTransferFailed) << location;
        EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgCannotFetch}) << location;
        EXPECT_THAT(LastMessageText(), HasSubstr("http and https")) << location;
    }
}

TEST_F(HttpRequestTest, CancelBeforeAnythingSendsNothing)
{
    // The cancel is set before the transfer starts, so it has to be noticed before a request goes
    // out. Cancelling is no error and shows no message.
    host_.CancelNow(true);
    EXPECT_EQ(Fetch(server_->Url("/sample.mdmap"), kTransferOpenMap).result, kTransferCancelled);
    EXPECT_TRUE(messages_.Shown().empty());
    EXPECT_EQ(server_->Requests(), 0);
}

TEST_F(HttpRequestTest, CancelDuringASlowBodyLeavesNoHalfFile)
{
    // Three blocks hold at most 3 * 15359 = 46077 of the 200000 bytes, so the cancel falls in the
    // middle of the body. What had arrived by then must not be returned.
    host_.CancelAtProgress(3);
    const Fetched fetched = Fetch(server_->Url("/k/slow-20/large/200000"));
    EXPECT_EQ(fetched.result, kTransferCancelled);
    EXPECT_TRUE(messages_.Shown().empty());
    EXPECT_TRUE(fetched.bytes.empty());
    EXPECT_EQ(host_.ProgressReports().size(), 4u); // three blocks, then the closing report
}

TEST_F(HttpRequestTest, CancelWhileTheServerIsSilent)
{
    host_.CancelAtProgress(0);
    // The cancel test runs between polls while waiting for the status: stop after a few.
    struct StopAfterPumps : CFakeTransferHost {
        using CFakeTransferHost::CFakeTransferHost;
        // The base class runs first, so Pumps() is read after its own work. Using >= rather than
        // == repeats the cancel on any later pump.
        void PumpMessages() override
        {
            CFakeTransferHost::PumpMessages();
            if (Pumps() >= 5)
                CancelNow(true);
        }
    } host(scratch_.Path());
    const Fetched fetched = Fetch(server_->Url("/k/silent/sample.mdmap"), kTransferOpenMap);
    EXPECT_EQ(fetched.result, kTransferCancelled);
    EXPECT_TRUE(messages_.Shown().empty());
    // Shows that the transfer ran against this local host and not the fixture's host_, and that it
    // kept pumping while it waited.
    EXPECT_GE(host.Pumps(), 5);
}

} // namespace
