// One network transfer: a location, an optional request body and a transfer mode in, the reply
// in a local file out. It runs on the user-interface thread inside the handler that needs the
// data, shows what it does in the status and progress panes, tests for cancellation before every
// block, asks for credentials when the server demands them, leaves its connection in the
// session's cache for later transfers, and at the end decides whether the reply is data for the
// caller or a document for the desktop's program.
#pragma once

#include "datasource/body_prefix_test.h"
#include "datasource/protocol/request_base.h"
#include "mapmodel/services/transfer_types.h"
#include "platform/net/http_location.h"
#include "platform/net/http_transfer.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The verbs by index: without a body, with a body, and one no caller selects.
enum HttpVerbIndex : int { kVerbGet = 0, kVerbPost = 1, kVerbHead = 2 };

class CHttpRequest : public CRequestBase {
public:
    CHttpRequest();
    ~CHttpRequest() override;
    CHttpRequest(const CHttpRequest&) = delete;
    CHttpRequest& operator=(const CHttpRequest&) = delete;

    // The transaction. An empty body means none; the header text holds extra header lines
    // separated by CR LF.
    int Execute(const std::string& location, const std::string& localFile, std::string_view body,
        std::string_view header, int mode);

    // Hands a location or a local file (optionally given with the local-file prefix) to the
    // desktop's program; with rename, a downloaded reply first gets the fixed extension and
    // private permissions. 4 when it was opened, 2 when the user declined, 1 otherwise (with a
    // message).
    int OpenDocumentWithAssociatedProgram(const std::string& name, bool rename);

    // The location taken apart; with a body the query is left out, since the parameters travel
    // in the body. Only http and https locations split.
    static std::optional<HttpLocation> SplitUrl(const std::string& location, bool withBody);

    // The services of the main frame, each doing nothing without one.
    void ReportProgress(int value, const std::string& text);
    void ShowStatus(const std::string& text);
    // True as well when there is no main frame.
    bool IsCancelRequested();
    void PumpMessages();

private:
    enum class Attempt { kReply, kRetry, kFailed, kCancelled };

    int Transfer(const std::string& location, const HttpLocation& server, const HttpRequestSpec& request,
        const std::string& localFile, bool sayWhatCameBack);
    int HandOverReply(const std::string& localFile, const std::string& contentType, bool sayWhatCameBack);
    std::string RenamedPrivately(const std::string& file, std::string_view ending);
    int OpenWithDesktop(const std::string& target);
    // Steps through connect, send and the credential dialogs until a reply status that is no
    // authentication demand has arrived.
    Attempt SendWithCredentials(const HttpLocation& server, const HttpRequestSpec& request);
    Attempt AskForCredentials(int status);
    HttpCredentials CredentialsToSend(const HttpLocation& server);
    bool ReuseCredentials(const HttpLocation& server, const HttpCredentials& sent, HttpAuthScheme offered);
    bool Connect(const HttpLocation& server);
    void Disconnect();
    int ReceiveBody(const std::string& localFile);
    void DiscardBody();
    void FailWith(int messageId, std::initializer_list<std::string_view> args = {});

    std::string location_;
    std::string serverHost_;
    std::unique_ptr<CHttpConnection> connection_;
    std::unique_ptr<CHttpTransfer> transfer_;
    CBodyPrefixTest prefixTest_;
    // Across the attempts of one transaction.
    int credentialAttempts_ = 0;
    int previousStatus_ = 0;
    std::uint64_t received_ = 0;
    HttpCredentials pendingCredentials_;
    bool pendingForProxy_ = false;
    // The realm of the server's last demand; none before one, or after a 403 or 407.
    std::optional<std::string> demandedRealm_;
    bool realmReused_ = false;
    bool schemeRetried_ = false;
    bool reloadAfterCredentials_ = false;
    std::string failureReason_;
};
