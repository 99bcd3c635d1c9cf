// Statements run for an account: the query request with the account's credentials, sent to
// its server while the main frame is busy; the runner a result set of that server is made with.
#pragma once

#include "datasource/catalog/source_account.h"
#include "datasource/protocol/query_result_set.h"
#include "platform/messages/message_ids.h"

// The query request of a statement on a data source; none without credentials or when a text
// cannot be put into the request's code page.
std::optional<std::string> BuildQueryRequest(
    CSourceAccount& account, const std::string& dataSource, const std::string& statement);

// Sends the statement to the account's server and gives the reply file; none after a failed
// or cancelled transfer or a request that cannot be built (the status pane says so), or an
// error document (already shown). The account must outlive the runner.
CQueryResultSet::Runner AccountQueryRunner(CSourceAccount& account);
