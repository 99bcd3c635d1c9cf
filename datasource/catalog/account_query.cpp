/*
 * Turns a statement for a data source into a query request with the account's credentials, sends
 * it and hands back the name of the reply file. BuildQueryRequest stops at the request text; the
 * runner goes on to the transfer and sorts its results. Either may open the login dialog, since
 * filling in the fields logs in when credentials are missing.
 */
#include "datasource/catalog/account_query.h"

#include "datasource/catalog/data_request.h"
#include "datasource/http_request.h"
#include "datasource/services/transfer_host.h"
#include "platform/messages/resource_text.h"

namespace {

DataRequestFields QueryFields(const std::string& dataSource, const std::string& statement)
{
    DataRequestFields fields;
    fields.dataSource = dataSource;
    fields.second = statement;
    return fields;
}

void ShowRequestFailed(const CSourceAccount& account)
{
    if (ITransferHost* host = GetTransferHost())
        host->SetStatusText(FormatResourceString(kMsgRequestFailed, {account.GetServerLocation()}));
}

} // namespace

std::optional<std::string> BuildQueryRequest(
    CSourceAccount& account, const std::string& dataSource, const std::string& statement)
{
    DataRequestFields fields = QueryFields(dataSource, statement);
    if (!account.FillRequestFields(fields))
        return std::nullopt;
    return DataRequestText(DataRequestKind::kQuery, fields);
}

CQueryResultSet::Runner AccountQueryRunner(CSourceAccount& account)
{
    // The lambda holds a reference, so each run uses the credentials the account has at that
    // moment.
    return [&account](
               const std::string& dataSource, const std::string& statement) -> std::optional<std::string> {
        DataRequestFields fields = QueryFields(dataSource, statement);
        if (!account.FillRequestFields(fields))
            return std::nullopt;
        const std::optional<std::string> request = DataRequestText(DataRequestKind::kQuery, fields);
        if (!request) {
            // When neither parameter is to blame, the 0 keeps the message box away and only the
            // status text tells of the failure.
            ShowUnstorableRequest(DataRequestKind::kQuery, fields, 0);
            ShowRequestFailed(account);
            return std::nullopt;
        }
        std::string reply;
        const int result = SendDataRequest(account.GetServerLocation(), *request, reply);
        if (result == kTransferData)
            return reply;
        // A cancelled transfer also counts as failed here; a reply handed to the desktop does not.
        if (result != kTransferHandedToShell)
            ShowRequestFailed(account);
        return std::nullopt;
    };
}
