#include "datasource/catalog/account_query.h"

#include "datasource/catalog/data_request.h"
#include "datasource/http_request.h"
#include "datasource/services/transfer_host.h"
#include "platform/messages/resource_text.h"

std::optional<std::string> BuildQueryRequest(
    CSourceAccount& account, const std::string& dataSource, const std::string& statement)
{
    DataRequestFields fields;
    fields.dataSource = dataSource;
    fields.second = statement;
    if (!account.FillRequestFields(fields))
        return std::nullopt;
    return DataRequestText(DataRequestKind::kQuery, fields);
}

CQueryResultSet::Runner AccountQueryRunner(CSourceAccount& account)
{
    return [&account](
               const std::string& dataSource, const std::string& statement) -> std::optional<std::string> {
        const std::optional<std::string> request = BuildQueryRequest(account, dataSource, statement);
        if (!request)
            return std::nullopt;
        std::string reply;
        const int result = SendDataRequest(account.GetServerLocation(), *request, reply);
        if (result == kTransferData)
            return reply;
        if (result != kTransferHandedToShell)
            if (ITransferHost* host = GetTransferHost())
                host->SetStatusText(FormatResourceString(kMsgRequestFailed, {account.GetServerLocation()}));
        return std::nullopt;
    };
}
