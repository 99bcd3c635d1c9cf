/*
 * Carries out one HTTP request and brings the reply into a local file or to the desktop. Execute
 * sorts by mode and builds the request; Transfer has SendWithCredentials connect and answer
 * demands for credentials, then ReceiveBody writes the body, and HandOverReply takes a reply that
 * is no data. The steps share connection_, transfer_, pendingCredentials_ and failureReason_; a
 * transfer works on the connection, so it must go first. Execute does not reset the byte count or
 * the retry flags, so another request needs a fresh object.
 */
#include "datasource/http_request.h"

#include "datasource/protocol/request_scrambler.h"
#include "datasource/services/transfer_host.h"
#include "mapmodel/map_file_type.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "platform/net/internet_session.h"
#include "platform/shell/shell_opener.h"

#include <QLocale>
#include <QMimeDatabase>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kBlockSize = 15359;
constexpr int kProgressFactor = 100;
// What a 401 reply may carry before the connection is given up instead of read to its end.
constexpr std::uint64_t kMaxDiscardedBytes = 64 * 1024;
constexpr std::string_view kFormHeader = "Content-Type: application/x-www-form-urlencoded";

// 401 comes from the server and 407 from a proxy; 403 is a plain refusal, but is treated as a
// demand too, so that the user can try other credentials.
bool IsAuthenticationDemand(int status)
{
    return status == 401 || status == 403 || status == 407;
}

// Splits at line feeds, with or without a carriage return before them. "A: 1\r\n\r\nB: 2" gives
// "A: 1" and "B: 2": the blank line is dropped, since an empty line would end an HTTP header, and
// the last line needs no line end.
std::vector<std::string> HeaderLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            lines.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string AcceptHeader()
{
    std::string header = "Accept: ";
    for (std::size_t i = 0; i < kDataContentTypes.size(); ++i)
        header += (i ? ", " : "") + std::string(kDataContentTypes[i]);
    return header;
}

// The reply's file under an ending: the one after the name's last '.' replaced, or the ending
// added to a name without one; no ending at all when it is empty.
std::string OpenedReplyName(const std::string& name, std::string_view ending)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot counts only after the last slash. With the ending "pdf", "/tmp/reply.tmp" becomes
    // "/tmp/reply.pdf", while "/tmp/a.b/reply" becomes "/tmp/a.b/reply.pdf" and its directory
    // stays as it is.
    const bool hasEnding = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasEnding ? name.substr(0, dot) : name;
    return ending.empty() ? stem : stem + "." + std::string(ending);
}

// What a reply that is no data turned out to be, by the type it was sent as (by its content when
// it came without one): the words for it, the ending its file gets and whether it is a page.
struct ReplyKind {
    std::string typeName;
    std::string description;
    std::string ending;
    bool page = false;
};

ReplyKind KindOfReply(const std::string& contentType, const std::string& file)
{
    QMimeDatabase types;
    // Parameters and letter case are removed for the lookup: "Text/HTML; charset=utf-8" becomes
    // "text/html".
    const QString declared = QString::fromStdString(contentType).section(';', 0, 0).trimmed().toLower();
    const QMimeType type = declared.isEmpty()
        ? types.mimeTypeForFile(QString::fromStdString(file), QMimeDatabase::MatchContent)
        : types.mimeTypeForName(declared);
    // Qt's default type, application/octet-stream, says nothing about the content, so it counts as
    // unknown and the file gets no ending.
    const bool known = type.isValid() && !type.isDefault();
    ReplyKind kind;
    kind.typeName = declared.isEmpty() ? LoadResourceString(kMsgNoContentType) : declared.toStdString();
    kind.description = known ? type.comment().toStdString() : LoadResourceString(kMsgUnknownReplyKind);
    kind.ending = known ? type.preferredSuffix().toStdString() : std::string();
    // XHTML is named on its own, so that it counts as a page whether or not the type database
    // derives it from text/html.
    kind.page = known && (type.inherits("text/html") || type.name() == "application/xhtml+xml");
    return kind;
}

// Why a transfer failed, in the user's words.
std::string FailureText(const CHttpTransfer& transfer, const std::string& host)
{
    const InternetSessionOptions& options = GetInternetSessionOptions();
    switch (transfer.Failure()) {
    case HttpFailure::kConnect:
        return LoadResourceString(kMsgNoConnection);
    case HttpFailure::kSecure:
        return FormatResourceString(kMsgNotSecure, {transfer.FailureDetail()});
    case HttpFailure::kUntrusted:
        return LoadResourceString(kMsgUntrustedCertificate);
    case HttpFailure::kExpired:
        return LoadResourceString(kMsgExpiredCertificate);
    case HttpFailure::kNotYetValid:
        return LoadResourceString(kMsgEarlyCertificate);
    case HttpFailure::kWrongHost:
        return FormatResourceString(kMsgOtherHostsCertificate, {host});
    case HttpFailure::kTrustFile:
        return FormatResourceString(kMsgUnreadableTrustFile, {options.certificateFile});
    case HttpFailure::kTimeout:
        return LoadResourceString(kMsgNoAnswer);
    case HttpFailure::kStalled:
        return FormatResourceString(kMsgServerStalled,
            {QLocale().toString(static_cast<qlonglong>(options.stallTimeout.count())).toStdString()});
    case HttpFailure::kTooLarge:
        return FormatResourceString(kMsgReplyTooLarge, {std::to_string(options.maxReplyBytes)});
    case HttpFailure::kHeaderTooLarge:
        return LoadResourceString(kMsgHeaderTooLarge);
    case HttpFailure::kNotHttp:
        return LoadResourceString(kMsgNotHttpReply);
    case HttpFailure::kRedirect:
        return LoadResourceString(kMsgBadRedirect);
    case HttpFailure::kCutShort:
        return LoadResourceString(kMsgConnectionCutShort);
    // With no default branch, a compiler that checks switches can report a failure value added
    // later. These three get the general text below.
    case HttpFailure::kNone:
    case HttpFailure::kCancelled:
    case HttpFailure::kOther:
        break;
    }
    return FormatResourceString(kMsgTransferFailed, {transfer.FailureDetail()});
}

void AddReloadHeaders(std::vector<std::string>& headers)
{
    headers.emplace_back("Cache-Control: no-cache");
    headers.emplace_back("Pragma: no-cache");
}

// kMsgCannotFetch naming the location, with the reason when there is one.
void ShowFetchFailure(const std::string& location, const std::string& reason)
{
    std::string text = FormatResourceString(kMsgCannotFetch, {location, reason});
    // An empty reason can leave a blank at the end of the formatted text.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    ShowMessageText(kMsgCannotFetch, text);
}

// The transfer calls this while it waits. It remembers that the user cancelled, since Send and
// Read report only a failure and their callers must tell the two apart: a cancelled transfer shows
// no message.
class HostWaiter : public IHttpWaiter {
public:
    explicit HostWaiter(CHttpRequest& request)
        : request_(request)
    {
    }
    bool ContinueWaiting() override
    {
        // Messages are pumped before the question, so a cancel that is still queued counts at
        // once.
        request_.PumpMessages();
        cancelled_ = request_.IsCancelRequested();
        return !cancelled_;
    }
    bool Cancelled() const { return cancelled_; }

private:
    CHttpRequest& request_;
    bool cancelled_ = false;
};

// The local file, created or emptied; blocks are gathered into larger writes.
class LocalFile {
public:
    // O_NOFOLLOW makes the open fail if the name is a symbolic link, so a link's target is not
    // emptied. The mode 0600 applies only to a file created here; one that exists keeps its own.
    explicit LocalFile(const std::string& name)
        : fd_(open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600))
    {
        gathered_.reserve(kGatherBytes);
    }
    // Gathered bytes are not written here; whoever wants them in the file must have called Flush.
    ~LocalFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    LocalFile(const LocalFile&) = delete;
    LocalFile& operator=(const LocalFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // True may mean only that the bytes were gathered, so a full disk can show up in a later call
    // or in Flush. With blocks of 15359 bytes, 17 make 261103, still below 262144; the 18th brings
    // 276462 and all of it is written.
    bool Write(std::span<const std::uint8_t> bytes)
    {
        gathered_.insert(gathered_.end(), bytes.begin(), bytes.end());
        return gathered_.size() < kGatherBytes || Flush();
    }
    bool Flush()
    {
        for (std::size_t done = 0; done < gathered_.size();) {
            // write may take fewer bytes than offered, so the loop goes on from where it stopped.
            const ssize_t n = write(fd_, gathered_.data() + done, gathered_.size() - done);
            if (n <= 0)
                return false;
            done += std::size_t(n);
        }
        gathered_.clear();
        return true;
    }
    // Nothing of an unfinished reply stays behind for a caller to take as the reply.
    void Empty()
    {
        // The buffer goes too, or a later Flush would put the old bytes back.
        gathered_.clear();
        if (fd_ >= 0 && ftruncate(fd_, 0) != 0)
            return;
    }

private:
    static constexpr std::size_t kGatherBytes = 256 * 1024;
    int fd_;
    std::vector<std::uint8_t> gathered_;
};

} // namespace

CHttpRequest::CHttpRequest() = default;

// The transfer was made on the connection and must end before it, whatever the order of the
// members.
CHttpRequest::~CHttpRequest()
{
    transfer_.reset();
}

void CHttpRequest::ReportProgress(int value, const std::string& text)
{
    if (ITransferHost* host = GetTransferHost())
        host->SetProgress(value, text);
}

void CHttpRequest::ShowStatus(const std::string& text)
{
    if (ITransferHost* host = GetTransferHost())
        host->SetStatusText(text);
}

// Without a host there is nobody left to cancel, so this counts as cancelled and running loops
// come to an end.
bool CHttpRequest::IsCancelRequested()
{
    ITransferHost* host = GetTransferHost();
    return !host || host->IsCancelRequested();
}

void CHttpRequest::PumpMessages()
{
    if (ITransferHost* host = GetTransferHost())
        host->PumpMessages();
}

std::optional<HttpLocation> CHttpRequest::SplitUrl(const std::string& location, bool withBody)
{
    std::optional<HttpLocation> split = ParseHttpLocation(location);
    // A request with a body goes to the bare path: for "/app?x=1" the query is dropped and the
    // target is "/app".
    if (split && withBody)
        split->query.clear();
    return split;
}

int CHttpRequest::Execute(const std::string& location, const std::string& localFile, std::string_view body,
    std::string_view header, int mode)
{
    if (IsCancelRequested())
        return kTransferCancelled;
    // From here on the location is named without its user name and password; its requests log in
    // with them.
    location_ = TakeLocationCredentials(location);
    // The map modes fetch only map locations; anything else goes to the desktop, under the name
    // without credentials.
    if ((mode == kTransferOpenMap || mode == kTransferReloadMap) && !IsMapLocation(location))
        return OpenDocumentWithAssociatedProgram(location_, false);
    if (mode == kTransferToShell)
        return OpenDocumentWithAssociatedProgram(location_, false);
    // A data request differs from the others twice: it names no accepted types, and its body is
    // scrambled.
    const bool withoutAcceptTypes = mode == kTransferNoAcceptTypes || mode == kTransferDataRequest;
    const bool scramble = mode == kTransferDataRequest;
    const bool reload = mode == kTransferReload || mode == kTransferReloadMap;

    const bool withBody = !body.empty();
    const std::optional<HttpLocation> server = SplitUrl(location_, withBody);
    if (!server) {
        ShowFetchFailure(location_, LoadResourceString(kMsgNotHttpLocation));
        return kTransferFailed;
    }
    serverHost_ = server->host;
    ShowStatus(FormatResourceString(kMsgConnectingText, {server->host}));

    HttpRequestSpec request;
    request.verb = withBody ? HttpVerb::kPost : HttpVerb::kGet;
    request.target = server->path + (server->query.empty() ? std::string() : "?" + server->query);
    request.headers = HeaderLines(header);
    // A bare "Accept:" names no types; libcurl takes such a line as an order to leave its own
    // default header out.
    request.headers.push_back(withoutAcceptTypes ? "Accept:" : AcceptHeader());
    if (reload)
        AddReloadHeaders(request.headers);
    if (withBody) {
        request.headers.emplace_back(kFormHeader);
        // Scrambling comes before encoding, so the form encoding is the outer layer, as the
        // content type announces.
        std::string text = scramble ? ScrambleRequestText(body) : std::string(body);
        EncodeParameter(text);
        request.body = std::move(text);
    }

    // What a point query or link asks for is meant for the desktop: its reply goes there without
    // a word.
    const bool sayWhatCameBack = mode != kTransferNoAcceptTypes;
    const int result = Transfer(location_, *server, request, localFile, sayWhatCameBack);
    ShowStatus({});
    return result;
}

// Turns the outcome of sending and receiving into the result for the caller, and shows the message
// for a failure. Cancelling is silent, and so is a failure without a recorded reason.
int CHttpRequest::Transfer(const std::string& location, const HttpLocation& server,
    const HttpRequestSpec& request, const std::string& localFile, bool sayWhatCameBack)
{
    int result = kTransferFailed;
    bool cacheable = false;
    switch (SendWithCredentials(server, request)) {
    case Attempt::kCancelled:
        result = kTransferCancelled;
        break;
    case Attempt::kFailed:
    // SendWithCredentials handles retries itself and does not return this value; the case
    // completes the switch.
    case Attempt::kRetry:
        break;
    case Attempt::kReply:
        // 401, 403 and 407 were dealt with before, so this is for other statuses such as 404. The
        // status goes into the reason before the transfer is released, and the result stays
        // kTransferFailed, which brings up the message below.
        if (transfer_->StatusCode() >= 300) {
            // An error status: the server's connection is not kept.
            FailWith(kMsgHttpStatus, {std::to_string(transfer_->StatusCode())});
            transfer_.reset();
            DropCachedConnection(server.ConnectionKey());
            Disconnect();
            break;
        }
        cacheable = true;
        result = ReceiveBody(localFile);
        break;
    }
    // Either sign is enough for data: the test of the first bytes or the content type. A reply
    // with neither is handed over if it has any bytes, and reported as nothing received if it has
    // none.
    if (result == kTransferData && !prefixTest_.IsData() && !IsDataContentType(transfer_->ContentType())) {
        if (received_ > 0) {
            result = HandOverReply(localFile, transfer_->ContentType(), sayWhatCameBack);
        } else {
            ShowMessage(kMsgNothingReceived, {location});
            result = kTransferFailed;
        }
    } else if (result == kTransferFailed && !failureReason_.empty()) {
        ShowFetchFailure(location, failureReason_);
    }
    // The transfer must be gone before the connection it used moves into the cache, where another
    // request can take it.
    transfer_.reset();
    if (cacheable && connection_)
        CacheConnection(std::move(connection_));
    return result;
}

// The outer loop runs once per connection, the inner one once per demand answered on the same
// connection. A 401 stays in the inner loop; 403 and 407 leave it for a new connection. It ends
// with a reply that demands nothing, a failure, or a cancel by the user.
CHttpRequest::Attempt CHttpRequest::SendWithCredentials(
    const HttpLocation& server, const HttpRequestSpec& request)
{
    for (;;) {
        if (!Connect(server)) {
            FailWith(kMsgNoConnection);
            return Attempt::kFailed;
        }
        HttpRequestSpec sent = request;
        // Once credentials were asked for, caches are bypassed, or one of them could answer with
        // the earlier refusal.
        if (reloadAfterCredentials_)
            AddReloadHeaders(sent.headers);
        sent.credentials = CredentialsToSend(server);
        HostWaiter waiter(*this);
        transfer_ = std::make_unique<CHttpTransfer>(*connection_);
        bool sentOk = transfer_->Send(sent, waiter);
        for (;;) {
            if (!sentOk) {
                // A cancel also makes Send fail, so it is looked at before a reason is recorded.
                if (waiter.Cancelled())
                    return Attempt::kCancelled;
                failureReason_ = FailureText(*transfer_, serverHost_);
                return Attempt::kFailed;
            }
            const int status = transfer_->StatusCode();
            if (!IsAuthenticationDemand(status)) {
                // Credentials are remembered only after a status below 300 has shown that they
                // work, under the connection, the path's scope and the realm last demanded.
                if (status < 300 && sent.credentials.IsSet())
                    RememberCredentials(
                        {server.ConnectionKey(), AuthenticationScope(server.path), demandedRealm_},
                        sent.credentials);
                return Attempt::kReply;
            }
            if (status == 401)
                demandedRealm_ = transfer_->OfferedRealm();
            const HttpAuthScheme offered = transfer_->OfferedAuthScheme();
            // Known credentials are tried only for a 401; for 403 and 407 the user is asked at
            // once.
            const Attempt asked = status == 401 && ReuseCredentials(server, sent.credentials, offered)
                ? Attempt::kRetry
                : AskForCredentials(status);
            if (asked != Attempt::kRetry)
                return asked;
            if (status != 401)
                break; // 403 and 407: a new connection with the new credentials
            // 401: the same request again on this connection, now with credentials.
            DiscardBody();
            // The scheme is the one the server just offered; it replaces the kBasic that
            // AskForCredentials filled in.
            pendingCredentials_.scheme = offered;
            // The exchange empties the pending credentials, so they are not sent a second time by
            // CredentialsToSend.
            sent.credentials = std::exchange(pendingCredentials_, {});
            transfer_ = std::make_unique<CHttpTransfer>(*connection_);
            // The headers start again from the request's own, so repeated rounds do not pile up
            // reload headers.
            sent.headers = request.headers;
            AddReloadHeaders(sent.headers);
            sentOk = transfer_->Send(sent, waiter);
        }
        transfer_.reset();
        // A cached connection must go as well: Connect would take it before opening a new one, and
        // only a new one is given proxy credentials.
        DropCachedConnection(server.ConnectionKey());
        Disconnect();
    }
}

// What was just typed comes before what is remembered for the path. Credentials meant for a proxy
// are not sent to the server; Connect puts them on the connection.
HttpCredentials CHttpRequest::CredentialsToSend(const HttpLocation& server)
{
    if (pendingCredentials_.IsSet() && !pendingForProxy_)
        return std::exchange(pendingCredentials_, {});
    return CredentialsForPath(server.ConnectionKey(), server.path).value_or(HttpCredentials {});
}

// A demand inside a realm whose credentials are known, or one that asks for another scheme than
// the one they went with, is answered with them once, without asking.
bool CHttpRequest::ReuseCredentials(
    const HttpLocation& server, const HttpCredentials& sent, HttpAuthScheme offered)
{
    // The same user name and password get one more try under the scheme now offered;
    // schemeRetried_ keeps a server that changes its offer each time from causing an endless loop.
    if (sent.IsSet() && sent.scheme != offered && !schemeRetried_) {
        schemeRetried_ = true;
        pendingCredentials_ = sent;
        return true;
    }
    if (!demandedRealm_)
        return false;
    const std::optional<HttpCredentials> known = CredentialsForRealm(server.ConnectionKey(), *demandedRealm_);
    // Credentials equal to those just refused would be refused again, so the user is asked
    // instead; realmReused_ limits the reuse to one try.
    if (!known || realmReused_ || (known->userName == sent.userName && known->password == sent.password))
        return false;
    realmReused_ = true;
    pendingCredentials_ = *known;
    return true;
}

CHttpRequest::Attempt CHttpRequest::AskForCredentials(int status)
{
    const bool afterForbidden = previousStatus_ == 403 || previousStatus_ == 407;
    // The first demand opens the dialog directly; a later one first asks whether to try again.
    // After two 401 replies in a row the question comes, but a 401 after a 407 skips it: there the
    // proxy has been passed and the server makes its own demand.
    if (credentialAttempts_ > 0 && !(status == 401 && afterForbidden)) {
        const int question = status == 401 ? kMsgRetryUnauthorized : kMsgRetryForbidden;
        if (ShowMessage(question, MessageButtons::kYesNo, MessageIcon::kQuestion) != kAnswerYes)
            return Attempt::kCancelled;
    }
    // Set only after the test above, which needs the status of the previous demand.
    previousStatus_ = status;
    ITransferHost* host = GetTransferHost();
    CredentialsDialogFields fields;
    fields.location = location_;
    fields.prompt = LoadResourceString(status == 401 ? kMsgUnauthorizedPrompt : kMsgForbiddenPrompt);
    if (!host || host->RunCredentialsDialog(fields) != 1)
        return Attempt::kCancelled;
    // kBasic is what goes out after a 403 or 407; after a 401 the caller puts in the scheme
    // offered.
    pendingCredentials_ = {fields.userName, fields.password, HttpAuthScheme::kBasic};
    pendingForProxy_ = status == 407;
    // A 403 or 407 reaches no realm of the server here, so the one from an earlier 401 is
    // forgotten and credentials are not remembered under it.
    if (status != 401)
        demandedRealm_.reset();
    reloadAfterCredentials_ = true;
    ++credentialAttempts_;
    return Attempt::kRetry;
}

// Takes the connection in hand, then a cached one, then opens a new one. Proxy credentials are set
// only on a new connection and then cleared, so they are not taken for the server's.
bool CHttpRequest::Connect(const HttpLocation& server)
{
    if (!connection_)
        connection_ = TakeCachedConnection(server.ConnectionKey());
    if (!connection_) {
        connection_ = CHttpConnection::Open(server);
        if (connection_ && pendingForProxy_ && pendingCredentials_.IsSet()) {
            connection_->SetProxyCredentials(pendingCredentials_);
            pendingCredentials_ = {};
        }
    }
    return connection_ != nullptr;
}

void CHttpRequest::Disconnect()
{
    transfer_.reset();
    connection_.reset();
}

void CHttpRequest::DiscardBody()
{
    std::uint64_t discarded = 0;
    HostWaiter waiter(*this);
    std::span<const std::uint8_t> bytes;
    // The limit is tested before each read, so the last block may go past it: with blocks of 15359
    // bytes the fifth brings the count to 76795 and ends the loop. A failed read ends it too,
    // without a message.
    while (discarded <= kMaxDiscardedBytes
        && transfer_->Read(kBlockSize, bytes, waiter) == CHttpTransfer::ReadResult::kData)
        discarded += bytes.size();
}

int CHttpRequest::ReceiveBody(const std::string& localFile)
{
    const std::optional<std::uint64_t> length = transfer_->ContentLength();
    // Never more than the announced length and never 0: a length of 400 gives blocks of 400 bytes,
    // a length of 0 gives 1, and no length gives 15359.
    const std::size_t blockSize
        = std::max<std::size_t>(1, std::min<std::uint64_t>(length.value_or(kBlockSize), kBlockSize));
    // Opening empties the file. As this happens only after a status below 300, an error reply
    // leaves an existing file as it was.
    LocalFile file(localFile);
    if (!file.IsOpen()) {
        FailWith(kMsgCannotWriteFile, {localFile});
        return kTransferFailed;
    }
    bool receivingShown = false;
    int result = kTransferFailed;
    std::vector<std::uint8_t> out;
    HostWaiter waiter(*this);
    for (;;) {
        // Pumped first, so that a click on cancel is seen by the test below before the next read.
        PumpMessages();
        if (received_ > 0 && !receivingShown) {
            ShowStatus(LoadResourceString(kMsgReceivingText));
            receivingShown = true;
        }
        if (IsCancelRequested()) {
            result = kTransferCancelled;
            break;
        }
        std::span<const std::uint8_t> block;
        const CHttpTransfer::ReadResult read = transfer_->Read(blockSize, block, waiter);
        if (read == CHttpTransfer::ReadResult::kFailed) {
            // libcurl has already retried what can be retried: a failed read is final.
            if (waiter.Cancelled())
                result = kTransferCancelled;
            else
                failureReason_ = FailureText(*transfer_, serverHost_);
            break;
        }
        bool written = true;
        // Until the prefix test has decided, blocks pass through it and only what it puts into out
        // is written; at the end of the reply Finish gives it the chance to put out the rest.
        // Afterwards blocks go straight to the file.
        if (prefixTest_.IsDecided()) {
            written = file.Write(block);
        } else {
            out.clear();
            if (read == CHttpTransfer::ReadResult::kEnd)
                prefixTest_.Finish(out);
            else
                prefixTest_.Feed(block, out);
            written = file.Write(out);
        }
        // The last bytes may still be gathered in memory, so the reply counts as written only once
        // this flush succeeds.
        if (read == CHttpTransfer::ReadResult::kEnd)
            written = written && file.Flush();
        if (!written) {
            FailWith(kMsgCannotWriteFile, {localFile});
            break;
        }
        if (read == CHttpTransfer::ReadResult::kEnd) {
            result = kTransferData;
            break;
        }
        received_ += block.size();
        if (length && *length > 0) {
            // Multiplied before dividing, or the quotient would be 0 until the end: 15359 of 40000
            // bytes give 1535900 / 40000 = 38. A reply longer than announced stays at 100.
            const int value
                = int(std::min<std::uint64_t>(received_ * kProgressFactor / *length, kProgressFactor));
            ReportProgress(value,
                FormatResourceString(kMsgProgressText,
                    {std::to_string(received_), std::to_string(*length), std::to_string(value)}));
        } else {
            // Without a usable length there is no percentage, so the bar stays at 0 and the text
            // shows the bytes received.
            ReportProgress(0, std::to_string(received_));
        }
    }
    if (result != kTransferData)
        file.Empty();
    ShowStatus({});
    ReportProgress(0, FormatResourceString(kMsgReceivedText, {std::to_string(received_)}));
    return result;
}

// Only records the reason; Transfer shows it once the result is kTransferFailed.
void CHttpRequest::FailWith(int messageId, std::initializer_list<std::string_view> args)
{
    failureReason_ = FormatResourceString(messageId, args);
}

int CHttpRequest::OpenDocumentWithAssociatedProgram(const std::string& name, bool rename)
{
    std::string target = name;
    if (rename) {
        // Everything up to and including the prefix is cut off, which leaves the plain file name
        // that renaming needs.
        if (const std::size_t prefix = target.find(kLocalFilePrefix); prefix != std::string::npos)
            target = target.substr(prefix + kLocalFilePrefix.size());
        target = RenamedPrivately(target, kOpenedReplyExtension);
    }
    return OpenWithDesktop(target);
}

// A reply that is neither data nor a page is said, and one that is a program never opened.
int CHttpRequest::HandOverReply(
    const std::string& localFile, const std::string& contentType, bool sayWhatCameBack)
{
    const ReplyKind kind = KindOfReply(contentType, localFile);
    // Renamed before it is classified, so the check judges the very name, ending included, that
    // the desktop would open.
    const std::string target = RenamedPrivately(localFile, kind.ending);
    const std::string size = QLocale().toString(static_cast<qulonglong>(received_)).toStdString();
    QUrl url;
    // This refusal is shown even when sayWhatCameBack is false, and the file is not opened.
    if (ClassifyShellTarget(target, url) == ShellTargetKind::kUnsafeFile) {
        ShowMessage(kMsgReplyRefused, {location_, kind.description, kind.typeName, size}, MessageButtons::kOk,
            MessageIcon::kExclamation);
        return kTransferFailed;
    }
    if (sayWhatCameBack && !kind.page)
        ShowMessage(kMsgReplyHandedOver, {location_, kind.description, kind.typeName, size},
            MessageButtons::kOk, MessageIcon::kInformation);
    return OpenWithDesktop(target);
}

// The file under the ending, registered, and readable by this user alone: what a server sent.
std::string CHttpRequest::RenamedPrivately(const std::string& file, std::string_view ending)
{
    std::string target = file;
    std::string renamed = OpenedReplyName(target, ending);
    // Without a host the file keeps its name, but its mode is still narrowed below. Callers must
    // go on with the returned name, since the old one may no longer exist.
    if (ITransferHost* host = GetTransferHost(); host && renamed != target) {
        host->RenameAndRegister(target, renamed);
        target = renamed;
    }
    chmod(target.c_str(), S_IRUSR | S_IWUSR);
    return target;
}

// A user who declines counts as cancelled. A refusal gives a failure without a message from here;
// only a failed opening shows one.
int CHttpRequest::OpenWithDesktop(const std::string& target)
{
    switch (::OpenWithAssociatedProgram(target)) {
    case ShellOpenResult::kOpened:
        return kTransferHandedToShell;
    case ShellOpenResult::kDeclined:
        return kTransferCancelled;
    case ShellOpenResult::kRefused:
        return kTransferFailed;
    case ShellOpenResult::kFailed:
        break;
    }
    ShowFetchFailure(target, {});
    return kTransferFailed;
}
