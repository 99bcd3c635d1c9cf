// Transfers over https with the server's throw-away certificate: trusted through the
// certificate-file setting, refused without it, and never redirected down to http.
#include "datasource/http_request.h"
#include "tests/datasource/transfer_fixture.h"

#include <gmock/gmock.h>

using namespace testsupport;
using ::testing::HasSubstr;

namespace {

// The server speaks TLS in these tests, but its certificate is not accepted from the start. A test
// that wants an https transfer to succeed has to call TrustServer() before its first Fetch().
class HttpsTest : public TransferTest {
protected:
    HttpsTest()
        : TransferTest(CDataServer::Options {.tls = true})
    {
    }

    void TrustServer()
    {
        // The certificate file is an option handed over when a session is opened, so the current
        // session is closed first and a new one opened in its place.
        CloseInternetSession();
        InternetSessionOptions options;
        options.certificateFile = server_->CertificateFile();
        OpenInternetSession("MapDesk tests", options);
    }
};

TEST_F(HttpsTest, TrustedCertificateGivesTheMap)
{
    TrustServer();
    const Fetched fetched = Fetch(server_->TlsUrl("/sample.mdmap"), kTransferOpenMap);
    EXPECT_EQ(fetched.result, kTransferData);
    EXPECT_EQ(fetched.bytes, ReadBytes(std::filesystem::path(MAPDESK_DATA_DIR) / "sample.mdmap"));
    const QJsonArray recorded = Recorded();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].toObject()["scheme"].toString(), "https");
}

TEST_F(HttpsTest, PostGoesOverHttpsToo)
{
    TrustServer();
    // The body makes this a POST, and the data request mode shows that such bodies travel over
    // https as well.
    EXPECT_EQ(Fetch(server_->TlsUrl("/large/10"), kTransferDataRequest, "LOGIN").result, kTransferData);
    const QJsonArray recorded = Recorded();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].toObject()["scheme"].toString(), "https");
    EXPECT_EQ(recorded[0].toObject()["method"].toString(), "POST");
}

TEST_F(HttpsTest, UntrustedCertificateIsRefused)
{
    // TrustServer() is left out on purpose. The transfer fails while the connection is being
    // secured, before a request is sent, hence the count of 0.
    const Fetched fetched = Fetch(server_->TlsUrl("/sample.mdmap"), kTransferOpenMap);
    EXPECT_EQ(fetched.result, kTransferFailed);
    EXPECT_THAT(LastMessageText(), HasSubstr("certificate"));
    EXPECT_EQ(server_->Requests(), 0);
}

TEST_F(HttpsTest, HttpsIsNotRedirectedToHttp)
{
    TrustServer();
    const Fetched fetched = Fetch(server_->TlsUrl("/k/tohttp/sample.mdmap"), kTransferOpenMap);
    EXPECT_EQ(fetched.result, kTransferFailed);
    EXPECT_THAT(LastMessageText(), HasSubstr("redirected"));
    // The http port never saw the request.
    const QJsonArray recorded = Recorded();
    // The one request is the one that drew the redirect. A second entry would mean that the
    // redirect had been followed.
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].toObject()["scheme"].toString(), "https");
}

TEST_F(HttpsTest, SameHostAndPortByOtherSchemeIsAnotherConnection)
{
    TrustServer();
    ASSERT_EQ(Fetch(server_->TlsUrl("/large/10")).result, kTransferData);
    ASSERT_EQ(Fetch(server_->Url("/large/10")).result, kTransferData);
    // Both connections must still be kept after the second transfer, so it neither took over nor
    // replaced the first one.
    EXPECT_EQ(CachedConnectionCount(), 2u);
}

} // namespace
