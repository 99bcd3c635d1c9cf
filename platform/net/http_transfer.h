// One HTTP request on a connection and the reading of its reply, driven through libcurl's multi
// interface on the calling thread. Whenever it has to wait for the network it polls in steps of
// about 50 ms and asks its waiter between them, outside every libcurl callback, whether to go on:
// the waiter pumps the user interface and tests for cancellation.
#pragma once

#include "platform/net/http_connection.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class IHttpWaiter {
public:
    virtual ~IHttpWaiter() = default;
    // Called between polls while the transfer waits; false gives it up.
    virtual bool ContinueWaiting() = 0;
};

enum class HttpVerb { kGet, kPost, kHead };

struct HttpRequestSpec {
    HttpVerb verb = HttpVerb::kGet;
    // Path and query on the connection's server.
    std::string target;
    // Header lines "Name: value"; "Name:" removes a header libcurl would send.
    std::vector<std::string> headers;
    std::string body;
    // Sent with this request; none: no Authorization.
    HttpCredentials credentials;
    // Redirections are followed for GET only, at most five, never from https to http.
    bool followRedirects = true;
};

// Why a transfer failed, for the message the user sees.
enum class HttpFailure {
    kNone,
    kCancelled,
    kConnect, // no connection could be made
    kSecure, // no secure connection for another reason (no TLS, a handshake that failed)
    kUntrusted, // the certificate is not from an authority this computer trusts
    kExpired, // the certificate has expired
    kNotYetValid, // the certificate is not valid yet
    kWrongHost, // the certificate is made out for another host
    kTrustFile, // the file of trusted certificates cannot be read
    kTimeout, // no connection in time
    kStalled, // connected, but less than the stall floor came in the stall timeout
    kTooLarge, // the reply is larger than the session allows
    kHeaderTooLarge, // the reply's header is larger than libcurl reads
    kNotHttp, // what came back is no HTTP reply
    kRedirect, // too many redirections, or one to a location not allowed
    kCutShort, // the connection ended before the reply was complete
    kOther,
};

// The realm parameter of an authentication demand's header line: realm="..." with its
// backslash escapes undone, or a bare token; empty when the line names none.
std::string AuthenticationRealm(std::string_view line);

class CHttpTransfer {
public:
    explicit CHttpTransfer(CHttpConnection& connection);
    ~CHttpTransfer();
    CHttpTransfer(const CHttpTransfer&) = delete;
    CHttpTransfer& operator=(const CHttpTransfer&) = delete;

    // Sends the request and waits for the reply's status; false when no reply came.
    bool Send(const HttpRequestSpec& request, IHttpWaiter& waiter);

    int StatusCode() const { return status_; }
    // None when the reply announces no length.
    std::optional<std::uint64_t> ContentLength() const;
    std::string ContentType() const;
    // The scheme the server offered in its authentication demand (Digest when it offers that).
    HttpAuthScheme OfferedAuthScheme() const { return offeredScheme_; }
    // The realm of that demand; empty when it named none.
    const std::string& OfferedRealm() const { return offeredRealm_; }

    enum class ReadResult { kData, kEnd, kFailed };
    // The next bytes of the body, at most limit of them, valid until the next call; kData with at
    // least one byte, kEnd at the end of a complete reply, kFailed when the reply is cut short or
    // the wait given up.
    ReadResult Read(std::size_t limit, std::span<const std::uint8_t>& bytes, IHttpWaiter& waiter);

    HttpFailure Failure() const { return failure_; }
    // libcurl's own words for the failure, for diagnostics.
    const std::string& FailureDetail() const { return detail_; }

private:
    static std::size_t ReceiveBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t ReceiveHeader(char* data, std::size_t size, std::size_t count, void* self);
    void Configure(const HttpRequestSpec& request);
    // Runs libcurl until body bytes are waiting or the transfer ended; false when the waiter
    // gave up.
    bool PerformUntilData(IHttpWaiter& waiter);
    void Finish(int code);
    HttpFailure ExplainedFailure(int code) const;
    void Detach();

    CHttpConnection& connection_;
    struct curl_slist* headers_ = nullptr;
    std::string body_;
    std::vector<std::uint8_t> pending_;
    std::size_t pendingAt_ = 0;
    std::uint64_t received_ = 0;
    bool attached_ = false;
    bool done_ = false;
    int status_ = 0;
    HttpAuthScheme offeredScheme_ = HttpAuthScheme::kBasic;
    std::string offeredRealm_;
    HttpFailure failure_ = HttpFailure::kNone;
    std::string detail_;
    char errorBuffer_[256] = {};
};
