/*
 * Runs one request on a borrowed connection by pumping libcurl's multi handle on the calling
 * thread. Send configures the easy handle, attaches it and pumps until the first body bytes or the
 * end; Read hands out the buffered bytes and pumps again only once they are used up. The callbacks
 * run inside that pumping, filling the buffer and noting the server's authentication demand, and
 * Finish turns libcurl's result into the failure and its text. State is not reset between
 * requests, so an object serves a single Send, and the connection must outlive it.
 */
#include "platform/net/http_transfer.h"

#include "platform/net/internet_session.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// The longest pause between two questions to the waiter, and so about how long a cancellation can
// go unnoticed.
constexpr int kPollMilliseconds = 50;
// A sixth redirection ends the transfer with CURLE_TOO_MANY_REDIRECTS, reported as kRedirect.
constexpr long kMaxRedirects = 5;
// Bytes libcurl takes from the socket at a time: fewer, larger callbacks for large replies.
constexpr long kReceiveBufferBytes = 128 * 1024;
// Loopback servers are never reached through a proxy.
constexpr const char* kNoProxyHosts = "localhost,127.0.0.1,::1";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The casts matter: tolower does not accept the negative values a plain char can have for
    // bytes above 127.
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(),
            [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

bool ContainsIgnoringCase(std::string_view text, std::string_view word)
{
    // The sum is compared, not a difference of sizes, so a word longer than the text gives no
    // match instead of an unsigned wraparound.
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at)
        if (StartsWithIgnoringCase(text.substr(at), word))
            return true;
    return false;
}

} // namespace

std::string AuthenticationRealm(std::string_view line)
{
    for (std::size_t at = 0; at + 6 <= line.size(); ++at) {
        // A letter or digit just before the match means the tail of a longer parameter name, as in
        // "myrealm=", and the search goes on.
        if (!StartsWithIgnoringCase(line.substr(at), "realm=")
            || (at > 0 && std::isalnum(static_cast<unsigned char>(line[at - 1]))))
            continue;
        std::string realm;
        std::size_t i = at + 6;
        if (i < line.size() && line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                // The character after a backslash is taken as it is, so "a\"b" in quotes yields
                // a"b and the escaped quote does not end the realm. A missing closing quote ends
                // it with the line.
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                realm += line[i];
            }
            return realm;
        }
        // Header lines arrive from libcurl with their line ending still on, so CR and LF end a
        // bare token just as a comma or blank does.
        for (; i < line.size() && line[i] != ',' && line[i] != ' ' && line[i] != '\r' && line[i] != '\n'; ++i)
            realm += line[i];
        return realm;
    }
    return {};
}

namespace {

// A first, coarse sorting by code alone. ExplainedFailure refines kSecure, kTimeout, kRedirect and
// kCutShort, whose codes cover several causes.
HttpFailure FailureOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return HttpFailure::kNone;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return HttpFailure::kConnect;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return HttpFailure::kSecure;
    case CURLE_SSL_CACERT_BADFILE:
        return HttpFailure::kTrustFile;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::kTimeout;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpFailure::kTooLarge;
    case CURLE_OUT_OF_MEMORY:
        // What libcurl cannot hold of a reply is a header line it refuses to grow further.
        return HttpFailure::kHeaderTooLarge;
    case CURLE_WEIRD_SERVER_REPLY:
        return HttpFailure::kNotHttp;
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HttpFailure::kRedirect;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return HttpFailure::kCutShort;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpFailure::kCancelled;
    default:
        return HttpFailure::kOther;
    }
}

// The certificate's fault, from OpenSSL's verify result (X509_V_ERR_*) and libcurl's words for
// a host name that does not match.
HttpFailure CertificateFailure(long verifyResult, std::string_view detail)
{
    switch (verifyResult) {
    case 9: // X509_V_ERR_CERT_NOT_YET_VALID
        return HttpFailure::kNotYetValid;
    case 10: // X509_V_ERR_CERT_HAS_EXPIRED
        return HttpFailure::kExpired;
    case 2: // unable to get the issuer's certificate
    case 18: // self-signed certificate
    case 19: // self-signed certificate in the chain
    case 20: // unable to get the local issuer's certificate
    case 21: // unable to verify the first certificate
    case 24: // invalid certificate authority
    case 27: // certificate not trusted
        return HttpFailure::kUntrusted;
    default:
        break;
    }
    // Reached when the verify result names none of the faults above, 0 included; then only the
    // wording can tell a wrong host from other trouble, so this test depends on libcurl's
    // messages.
    if (ContainsIgnoringCase(detail, "subject name") || ContainsIgnoringCase(detail, "does not match"))
        return HttpFailure::kWrongHost;
    return HttpFailure::kSecure;
}

} // namespace

CHttpTransfer::CHttpTransfer(CHttpConnection& connection)
    : connection_(connection)
{
}

CHttpTransfer::~CHttpTransfer()
{
    // Detaching comes before freeing: while attached, the handle may still use the header list.
    Detach();
    curl_slist_free_all(headers_);
}

// Sets the connection's easy handle up for this request. The handle is shared by successive
// transfers, so the reset also drops the callbacks and buffers an earlier one registered. libcurl
// copies string options, but not the error buffer, the POST body or the header list, which are
// therefore members.
void CHttpTransfer::Configure(const HttpRequestSpec& request)
{
    CURL* easy = connection_.Easy();
    const InternetSessionOptions& options = GetInternetSessionOptions();
    const HttpLocation& server = connection_.Server();
    // A reset keeps the handle's live connections; everything else is set anew.
    curl_easy_reset(easy);
    const std::string url = server.ConnectionKey() + request.target;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, server.IsSecure() ? "https" : "http,https");
    // For other verbs, or with following turned off, a 3xx reply is delivered like any other and
    // the caller sees its status.
    const bool follow = request.verb == HttpVerb::kGet && request.followRedirects;
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, InternetAgentName().c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, kNoProxyHosts);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(options.connectTimeout.count()));
    // libcurl's limit is a rate: the floor spread over the stall timeout.
    const long stallSeconds = std::max<long>(1, long(options.stallTimeout.count()));
    // With the default 60 seconds this is 1024 / 60 = 17 bytes a second. A timeout above 1024
    // seconds would divide to 0, which switches libcurl's check off, hence the lower bound of 1.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, std::max<long>(1, long(kStallFloorBytes) / stallSeconds));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.certificateFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, options.certificateFile.c_str());
    // libcurl writes up to CURL_ERROR_SIZE (256) bytes here, so the array must not be made
    // smaller.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    // libcurl calls plain functions, so the callbacks are static and get the object back through
    // the data pointers set beside them.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CHttpTransfer::ReceiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CHttpTransfer::ReceiveHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

    const HttpCredentials& credentials = request.credentials;
    if (credentials.IsSet()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, credentials.userName.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, credentials.password.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH,
            credentials.scheme == HttpAuthScheme::kDigest ? CURLAUTH_DIGEST : CURLAUTH_BASIC);
    }
    const HttpCredentials& proxy = connection_.ProxyCredentials();
    if (proxy.IsSet()) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy.userName.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        // Lets libcurl choose among the methods the proxy offers.
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    }

    for (const std::string& line : request.headers)
        headers_ = curl_slist_append(headers_, line.c_str());
    switch (request.verb) {
    case HttpVerb::kGet:
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        break;
    case HttpVerb::kHead:
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        break;
    case HttpVerb::kPost:
        // CURLOPT_POSTFIELDS keeps only the pointer, so the body is copied into the member, which
        // must not change until the transfer ends. The explicit size lets it contain zero bytes.
        body_ = request.body;
        // The whole body goes at once; no waiting for a 100 Continue.
        headers_ = curl_slist_append(headers_, "Expect:");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body_.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.data());
        break;
    }
    // Set after the switch because appending to an empty list creates its head: for a POST without
    // other headers the list exists only since "Expect:" was added.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers_);
}

bool CHttpTransfer::Send(const HttpRequestSpec& request, IHttpWaiter& waiter)
{
    Configure(request);
    if (curl_multi_add_handle(connection_.Multi(), connection_.Easy()) != CURLM_OK) {
        failure_ = HttpFailure::kOther;
        return false;
    }
    attached_ = true;
    // False here means only that the waiter gave up; other failures return true and are judged
    // below.
    if (!PerformUntilData(waiter))
        return false;
    long status = 0;
    curl_easy_getinfo(connection_.Easy(), CURLINFO_RESPONSE_CODE, &status);
    status_ = int(status);
    const bool nothingToRead = pendingAt_ == pending_.size();
    // A failure counts as no reply only when no body bytes are buffered. If 500 bytes came before
    // the connection broke, Send succeeds, Read delivers the 500 and then reports kFailed. A
    // complete reply with an empty body also succeeds.
    return status_ > 0 && !(done_ && failure_ != HttpFailure::kNone && nothingToRead);
}

std::optional<std::uint64_t> CHttpTransfer::ContentLength() const
{
    // Asked of the shared handle, so the answer belongs to this transfer only until the connection
    // is configured for another.
    curl_off_t length = -1;
    if (curl_easy_getinfo(connection_.Easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK
        || length < 0)
        return std::nullopt;
    return std::uint64_t(length);
}

std::string CHttpTransfer::ContentType() const
{
    char* type = nullptr;
    if (curl_easy_getinfo(connection_.Easy(), CURLINFO_CONTENT_TYPE, &type) != CURLE_OK || !type)
        return {};
    // The text belongs to libcurl; returning a string copies it.
    return type;
}

CHttpTransfer::ReadResult CHttpTransfer::Read(
    std::size_t limit, std::span<const std::uint8_t>& bytes, IHttpWaiter& waiter)
{
    bytes = {};
    // Buffered bytes go out before the network or a failure is looked at. With 100 bytes waiting
    // and a limit of 40, three calls return 40, 40 and 20, and only the fourth pumps.
    if (pendingAt_ == pending_.size() && !done_ && !PerformUntilData(waiter))
        return ReadResult::kFailed;
    if (pendingAt_ < pending_.size() && limit > 0) {
        const std::size_t count = std::min(limit, pending_.size() - pendingAt_);
        // The span points into the buffer itself, which the next pumping may clear or reallocate.
        bytes = {pending_.data() + pendingAt_, count};
        pendingAt_ += count;
        return ReadResult::kData;
    }
    return failure_ == HttpFailure::kNone ? ReadResult::kEnd : ReadResult::kFailed;
}

// Each round lets libcurl work, collects its result, and only then asks the waiter and sleeps, so
// bytes or an end already there are never held up by a wait. True does not mean success: callers
// must look at failure_.
bool CHttpTransfer::PerformUntilData(IHttpWaiter& waiter)
{
    CURLM* multi = connection_.Multi();
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            // No result message can be relied on after this, so the transfer is ended by hand; the
            // code falls to kOther.
            Finish(CURLE_FAILED_INIT);
            return true;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE)
                Finish(message->data.result);
        if (pendingAt_ < pending_.size() || done_)
            return true;
        if (!waiter.ContinueWaiting()) {
            // Taking the handle out of an unfinished transfer closes its connection.
            Detach();
            // With done_ set, a later Read does not pump the detached handle but returns kFailed.
            done_ = true;
            failure_ = HttpFailure::kCancelled;
            return false;
        }
        // Returns early when a socket becomes ready, so the interval delays no data.
        curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
}

void CHttpTransfer::Finish(int code)
{
    done_ = true;
    // The text is settled before the failure, since ExplainedFailure searches it.
    if (code != CURLE_OK && detail_.empty())
        detail_ = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(CURLcode(code));
    // A failure set earlier stays: when ReceiveBody refuses bytes, libcurl reports a mere write
    // error, which would hide kTooLarge.
    if (code != CURLE_OK && failure_ == HttpFailure::kNone)
        failure_ = ExplainedFailure(CURLcode(code));
    Detach();
}

// libcurl's code made precise with what the handle knows about the transfer.
HttpFailure CHttpTransfer::ExplainedFailure(int code) const
{
    CURL* easy = connection_.Easy();
    const HttpFailure failure = FailureOf(CURLcode(code));
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    switch (failure) {
    case HttpFailure::kSecure:
        // Only this code comes with a verify result worth reading; the other handshake errors stay
        // kSecure.
        if (code == CURLE_PEER_FAILED_VERIFICATION) {
            long verifyResult = 0;
            curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
            return CertificateFailure(verifyResult, detail_);
        }
        return failure;
    case HttpFailure::kTimeout: {
        curl_off_t connected = 0;
        curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
        // One code covers a slow connect and a stalled transfer. A connect time above 0 shows that
        // the connection was made, so the transfer stalled afterwards.
        return connected > 0 ? HttpFailure::kStalled : HttpFailure::kTimeout;
    }
    case HttpFailure::kRedirect:
        // Without any status a location refused before a redirection: bytes that are no HTTP
        // (libcurl takes them for HTTP/0.9, which it does not allow).
        return code == CURLE_UNSUPPORTED_PROTOCOL && status == 0 ? HttpFailure::kNotHttp : failure;
    case HttpFailure::kCutShort:
        return ContainsIgnoringCase(detail_, "too large response headers") ? HttpFailure::kHeaderTooLarge
                                                                           : failure;
    default:
        return failure;
    }
}

// Runs from Finish, on cancellation and in the destructor; the flag makes every call after the
// first do nothing.
void CHttpTransfer::Detach()
{
    if (attached_)
        curl_multi_remove_handle(connection_.Multi(), connection_.Easy());
    attached_ = false;
}

std::size_t CHttpTransfer::ReceiveBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto& transfer = *static_cast<CHttpTransfer*>(self);
    const std::size_t bytes = size * count;
    // The announced length is checked by libcurl; this catches replies that announce none.
    if (transfer.received_ + bytes > GetInternetSessionOptions().maxReplyBytes) {
        // Taking fewer bytes than offered makes libcurl abort the transfer. A body of exactly the
        // limit still passes.
        transfer.failure_ = HttpFailure::kTooLarge;
        return 0;
    }
    // The buffer is emptied only when everything in it has been read. As pumping starts only then,
    // it holds no more than one curl_multi_perform call delivers, whatever the size of the reply.
    if (transfer.pendingAt_ == transfer.pending_.size()) {
        transfer.pending_.clear();
        transfer.pendingAt_ = 0;
    }
    transfer.pending_.insert(transfer.pending_.end(), data, data + bytes);
    transfer.received_ += bytes;
    return bytes;
}

std::size_t CHttpTransfer::ReceiveHeader(char* data, std::size_t size, std::size_t count, void* self)
{
    auto& transfer = *static_cast<CHttpTransfer*>(self);
    const std::string_view line(data, size * count);
    // A status line opens a new reply. After a redirection or an authentication round several pass
    // through here, and only the last one's demand may remain.
    if (StartsWithIgnoringCase(line, "HTTP/")) {
        transfer.offeredScheme_ = HttpAuthScheme::kBasic;
        transfer.offeredRealm_.clear();
    } else if (StartsWithIgnoringCase(line, "WWW-Authenticate:")) {
        // A server may send several demands. Digest wins in whatever order they come, while the
        // realm is the first one that is not empty.
        if (ContainsIgnoringCase(line, "digest"))
            transfer.offeredScheme_ = HttpAuthScheme::kDigest;
        if (transfer.offeredRealm_.empty())
            transfer.offeredRealm_ = AuthenticationRealm(line);
    }
    return size * count;
}
