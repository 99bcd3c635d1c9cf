// Every fault knob of the data server in one table: what the transaction makes of it, the
// message it shows (naming the location), what the local file holds afterwards (nothing of a
// failed or cancelled reply), and that it ends within the session's limits.
#include "datasource/http_request.h"
#include "platform/messages/message_ids.h"
#include "tests/datasource/transfer_fixture.h"

#include <gmock/gmock.h>

#include <QLocale>
#include <QMimeDatabase>

#include <chrono>

using namespace testsupport;
using ::testing::HasSubstr;

namespace {

// The desktop's own name of the type, in the user's language.
std::string PdfDescription()
{
    return QMimeDatabase().mimeTypeForName("application/pdf").comment().toStdString();
}

InternetSessionOptions ShortLimits(const std::string& certificateFile)
{
    InternetSessionOptions options;
    options.connectTimeout = std::chrono::seconds(2);
    options.stallTimeout = std::chrono::seconds(1);
    options.maxReplyBytes = 1 << 20;
    options.certificateFile = certificateFile;
    return options;
}

class HostileServerTest : public TransferTest {
protected:
    HostileServerTest()
        : TransferTest(CDataServer::Options {.tls = true, .tlsFaults = true})
    {
        // Trust the server's certificate: the https rows are about redirects, not trust.
        CloseInternetSession();
        OpenInternetSession("MapDesk tests", ShortLimits(server_->CertificateFile()));
    }
};

TEST_F(HostileServerTest, KnobMatrix)
{
    const std::vector<unsigned char> large = LargeBody(100000);
    const std::vector<unsigned char> small = LargeBody(500);
    const std::vector<unsigned char> none;
    struct Case {
        std::string location;
        int result;
        std::vector<int> messages; // shown, in order
        const char* messagePart; // in the last message, with the location
        std::optional<std::vector<unsigned char>> bytes; // the local file afterwards
        bool launched = false;
        int credentialPrompts = 0;
    };
    auto http = [&](const char* path) { return server_->Url(path); };
    auto https = [&](const char* path) { return server_->TlsUrl(path); };
    const std::vector<Case> cases = {
        {http("/large/100000"), kTransferData, {}, "", large},
        {http("/k/slow-2/large/5000"), kTransferData, {}, "", LargeBody(5000)},
        {http("/k/chunked/large/100000"), kTransferData, {}, "", large},
        {http("/k/close/large/100000"), kTransferData, {}, "", large},
        // Credentials: asked once, answered right.
        {http("/k/auth/large/500"), kTransferData, {}, "", small, false, 1},
        {http("/k/forbid/large/500"), kTransferData, {}, "", small, false, 1},
        // No proxy is in between, so the proxy credentials never reach the server: asked again, No.
        {http("/k/proxyauth/large/500"), kTransferCancelled, {kMsgRetryForbidden}, "", none, false, 1},
        {http("/k/authloop/large/500"), kTransferCancelled, {kMsgRetryUnauthorized}, "", none, false, 1},
        {http("/k/redirect-3/large/500"), kTransferData, {}, "", small},
        {http("/k/redirect-6/large/500"), kTransferFailed, {kMsgCannotFetch}, "redirected", none},
        {http("/k/redirectloop/large/500"), kTransferFailed, {kMsgCannotFetch}, "redirected", none},
        {https("/k/redirect-2/large/500"), kTransferData, {}, "", small},
        {https("/k/tohttp/large/500"), kTransferFailed, {kMsgCannotFetch}, "redirected", none},
        {http("/k/status-404/large/500"), kTransferFailed, {kMsgCannotFetch}, "status 404", none},
        {http("/nothing.mdmap"), kTransferFailed, {kMsgCannotFetch}, "status 404", none},
        {http("/k/status-500/large/500"), kTransferFailed, {kMsgCannotFetch}, "status 500", none},
        {http("/k/status-304/large/500"), kTransferFailed, {kMsgCannotFetch}, "status 304", none},
        {http("/k/empty/large/500"), kTransferData, {}, "", none},
        {http("/k/empty,html/large/500"), kTransferFailed, {kMsgNothingReceived}, "sent nothing", none},
        {http("/k/html/large/500"), kTransferHandedToShell, {}, "", std::nullopt, true},
        // Without a type, bytes that are no page are said to be what they are.
        {http("/k/notype/large/500"), kTransferHandedToShell, {kMsgReplyHandedOver},
            "data of an unknown kind", std::nullopt, true},
        {http("/k/prefix/large/500"), kTransferData, {}, "", small},
        {http("/k/prefix-list/large/500"), kTransferData, {}, "", small},
        {http("/k/prefix-fail,piece-1/large/500"), kTransferData, {}, "", small},
        {http("/k/prefix,empty/large/500"), kTransferData, {}, "", none},
        // The compressed form arrives as it was sent; expanding it is the fetching path's.
        {http("/k/compressed/large/500"), kTransferData, {}, "", std::nullopt},
        {http("/k/cut/large/100000"), kTransferFailed, {kMsgCannotFetch}, "ended before", none},
        {http("/k/announce-2147483648/large/5000"), kTransferFailed, {kMsgCannotFetch},
            "larger than the 1048576 bytes", none},
        {http("/k/chunked/large/3000000"), kTransferFailed, {kMsgCannotFetch},
            "larger than the 1048576 bytes", none},
        {http("/k/stall/large/100000"), kTransferFailed, {kMsgCannotFetch}, "did not answer in time", none},
        // A byte now and then is below the stall floor: as good as silent.
        {http("/k/drip/large/300"), kTransferFailed, {kMsgCannotFetch}, "did not answer in time", none},
        {http("/k/silent/sample.mdmap"), kTransferFailed, {kMsgCannotFetch}, "did not answer in time", none},
        {"https://127.0.0.1:" + std::to_string(server_->Port()) + "/large/10", kTransferFailed,
            {kMsgCannotFetch}, "secure", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        messages_.Clear();
        CFakeTransferHost host(scratch_.Path());
        host.AnswerCredentials(std::make_pair("reader", "secret"));
        // Credentials accepted by an earlier row would be sent at once.
        CloseInternetSession();
        OpenInternetSession("MapDesk tests", ShortLimits(server_->CertificateFile()));
        const std::size_t launchedBefore = launcher_.Launched().size();
        const auto started = std::chrono::steady_clock::now();
        Fetched fetched;
        host.CreateTempFile(fetched.file);
        fetched.result = CHttpRequest().Execute(c.location, fetched.file, {}, {}, kTransferPlain);
        if (std::filesystem::exists(fetched.file))
            fetched.bytes = ReadBytes(fetched.file);
        const auto took = std::chrono::steady_clock::now() - started;

        EXPECT_EQ(fetched.result, c.result);
        EXPECT_EQ(messages_.ShownIds(), c.messages) << LastMessageText();
        if (*c.messagePart) {
            EXPECT_THAT(LastMessageText(), HasSubstr(c.messagePart));
            EXPECT_THAT(LastMessageText(), HasSubstr(c.location));
        }
        if (c.bytes)
            EXPECT_EQ(fetched.bytes, *c.bytes);
        if (c.result == kTransferFailed || c.result == kTransferCancelled)
            EXPECT_TRUE(fetched.bytes.empty());
        EXPECT_EQ(launcher_.Launched().size() > launchedBefore, c.launched);
        EXPECT_EQ(host.CredentialPrompts().size(), static_cast<std::size_t>(c.credentialPrompts));
        // Far from a hang: the limits above are one and two seconds.
        EXPECT_LT(took, std::chrono::seconds(20));
    }
}

// What went wrong is named, from libcurl's error and the certificate's verify result: never
// "redirected" for bytes that are no HTTP, "out of memory" for a huge header, or one text for
// every certificate.
TEST_F(HostileServerTest, EveryFailureIsNamed)
{
    struct Case {
        std::string location;
        std::string certificateFile; // of the session: empty for the system's
        std::string named;
    };
    const std::string missing = (scratch_.Path() / "no-such-certificates.pem").string();
    const std::vector<Case> cases = {
        {server_->Url("/k/garbage/large/500"), "", "What the server sent is no HTTP reply."},
        {server_->Url("/k/bigheader/large/500"), "", "a header larger than can be read"},
        {server_->TlsUrl("/large/500"), "", "certificate is not from an authority this computer trusts"},
        {server_->ExpiredTlsUrl("/large/500"), server_->ExpiredCertificateFile(), "certificate has expired"},
        {server_->OtherHostTlsUrl("/large/500"), server_->OtherHostCertificateFile(),
            "certificate is made out for another host than 127.0.0.1"},
        {server_->TlsUrl("/large/500"), missing, "the trusted certificates cannot be read from " + missing},
        {server_->Url("/k/drip/large/300"), "", "less than 1 KiB came in 1 seconds"},
        {server_->Url("/k/silent/large/300"), "", "less than 1 KiB came in 1 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        CloseInternetSession();
        OpenInternetSession("MapDesk tests", ShortLimits(c.certificateFile));
        messages_.Clear();
        EXPECT_EQ(Fetch(c.location).result, kTransferFailed);
        ASSERT_EQ(messages_.ShownIds(), std::vector<int> {kMsgCannotFetch});
        EXPECT_THAT(LastMessageText(), HasSubstr(c.location));
        EXPECT_THAT(LastMessageText(), HasSubstr(c.named));
    }
}

// A reply that is neither data nor a page: the user is told what came back, and it goes to the
// desktop under the type it was sent as, unless it is a program, which it never does.
TEST_F(HostileServerTest, AReplyThatIsNoMapNorPageIsNamedAndHandedOverAsWhatItIs)
{
    struct Case {
        const char* path;
        int mode;
        int result;
        std::vector<int> messages;
        std::vector<std::string> said; // in the message, beside the location
        const char* ending; // of the file handed over; none when nothing is
    };
    const std::vector<Case> cases = {
        {"/k/pdf/sample.mdmap", kTransferOpenMap, kTransferHandedToShell, {kMsgReplyHandedOver},
            {PdfDescription(), "application/pdf", "142 bytes"}, ".pdf"},
        {"/k/bytes/sample.mdmap", kTransferOpenMap, kTransferHandedToShell, {kMsgReplyHandedOver},
            {"application/octet-stream", QLocale().toString(4096).toStdString() + " bytes"}, "/md"},
        {"/k/pdf/large/10", kTransferDataRequest, kTransferHandedToShell, {kMsgReplyHandedOver},
            {PdfDescription()}, ".pdf"},
        // A page is what a browser shows: no word about it.
        {"/k/html/sample.mdmap", kTransferOpenMap, kTransferHandedToShell, {}, {}, ".html"},
        // What a link asks for goes to the desktop as it is.
        {"/k/pdf/point", kTransferNoAcceptTypes, kTransferHandedToShell, {}, {}, ".pdf"},
        {"/k/script/sample.mdmap", kTransferOpenMap, kTransferFailed, {kMsgReplyRefused}, {"text/plain"},
            nullptr},
        {"/k/latedesktop/sample.mdmap", kTransferOpenMap, kTransferFailed, {kMsgReplyRefused}, {"text/plain"},
            nullptr},
        {"/k/script/point", kTransferNoAcceptTypes, kTransferFailed, {kMsgReplyRefused}, {}, nullptr},
    };
    for (const Case& c : cases) {
        const std::string location = server_->Url(c.path);
        SCOPED_TRACE(location);
        messages_.Clear();
        const std::size_t launchedBefore = launcher_.Launched().size();
        const Fetched fetched = Fetch(location, c.mode);
        EXPECT_EQ(fetched.result, c.result);
        EXPECT_EQ(messages_.ShownIds(), c.messages);
        if (!c.messages.empty())
            EXPECT_THAT(LastMessageText(), HasSubstr(location));
        for (const std::string& part : c.said)
            EXPECT_THAT(LastMessageText(), HasSubstr(part));
        if (!c.ending) {
            EXPECT_EQ(launcher_.Launched().size(), launchedBefore);
            continue;
        }
        ASSERT_EQ(launcher_.Launched().size(), launchedBefore + 1);
        const std::string launched = launcher_.Launched().back();
        const std::string name = launched.substr(launched.rfind('/'));
        if (std::string(c.ending) == "/md")
            EXPECT_EQ(name.find('.'), std::string::npos) << launched; // no ending of its own
        else
            EXPECT_TRUE(name.ends_with(c.ending)) << launched;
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
