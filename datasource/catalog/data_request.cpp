/*
 * Sends a request text to a server through the main frame and names the text that kept a request
 * from being built. Callers build the text first with DataRequestText; if that gives none,
 * ShowUnstorableRequest looks for the culprit in the same fields. During the transfer two scope
 * objects show that the program is busy.
 */
#include "datasource/catalog/data_request.h"

#include "datasource/http_request.h"
#include "datasource/protocol/request_text.h"
#include "datasource/services/transfer_host.h"
#include "mapmodel/services/map_services.h"
#include "platform/messages/message_sink.h"
#include "platform/shell/wait_cursor.h"
#include "platform/text/stored_text.h"

namespace {

// The busy state of the main frame for a scope.
class ScopedBusy {
public:
    // The host is looked up once, so the one set busy is also the one released.
    ScopedBusy()
        : host_(GetTransferHost())
    {
        if (host_)
            host_->SetBusy(true);
    }
    ~ScopedBusy()
    {
        if (host_)
            host_->SetBusy(false);
    }
    ScopedBusy(const ScopedBusy&) = delete;
    ScopedBusy& operator=(const ScopedBusy&) = delete;

private:
    ITransferHost* host_;
};

} // namespace

int SendDataRequest(const std::string& location, std::string_view requestText, std::string& replyFile)
{
    // Cleared first, so that a call that sends nothing leaves no old file name behind.
    replyFile.clear();
    IMainFrame* frame = GetMainFrame();
    if (!frame)
        return kTransferCancelled;
    CWaitCursor wait;
    ScopedBusy busy;
    bool temporary = false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(requestText.data());
    return frame->FetchToLocalFile(
        location, replyFile, temporary, std::span(bytes, requestText.size()), kTransferDataRequest);
}

std::string ProgramVersionText()
{
    std::string version;
    // Whatever a failed lookup left in the text is dropped, so it does not get into a request.
    if (IMapApp* app = GetMapModelServices().app;
        !app || !app->GetVersionString(std::string(kVersionValueName), version))
        version.clear();
    return version;
}

void ShowUnstorableRequest(DataRequestKind kind, const DataRequestFields& fields, int otherwise)
{
    const std::optional<RequestParameter> unstorable = UnstorableParameter(kind, fields);
    if (!unstorable) {
        if (otherwise)
            ShowMessage(otherwise);
        return;
    }
    // The second field holds the statement of a query and the table of other requests, so the kind
    // decides the message: kQuery with a bad second field gives kMsgUnstorableStatement.
    const bool source = *unstorable == RequestParameter::kDataSource;
    const int message = source            ? kMsgUnstorableDataSource
        : kind == DataRequestKind::kQuery ? kMsgUnstorableStatement
                                          : kMsgUnstorableTable;
    ShowMessage(message, {source ? fields.dataSource : fields.second, StoredCodePage()});
}
