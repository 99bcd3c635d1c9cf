/*
 * Answers the map model's calls by passing each to a free function, to a request or parser object
 * that lives for one call, or to the application's transfer host. It keeps no state between calls.
 */
#include "datasource/map_model_data_services.h"

#include "datasource/http_request.h"
#include "datasource/protocol/request_scrambler.h"
#include "datasource/protocol/sql_text.h"
#include "datasource/reply_error_parser.h"
#include "datasource/services/transfer_host.h"

namespace {

// The message-box types the map model passes, as the platform numbers them.
MessageIcon IconOfType(int type)
{
    // The mask drops the other bits of the type, so 0x24 gives the question icon; 0x30 and 0 both
    // take the default.
    switch (type & 0xF0) {
    case 0x10:
        return MessageIcon::kStop;
    case 0x20:
        return MessageIcon::kQuestion;
    case 0x40:
        return MessageIcon::kInformation;
    default:
        return MessageIcon::kExclamation;
    }
}

} // namespace

std::string CMapModelDataServices::ScrambleRequestText(std::string_view text)
{
    // The leading :: picks the free function; without it the method would call itself endlessly.
    return ::ScrambleRequestText(text);
}

void CMapModelDataServices::OpenDocumentWithAssociatedProgram(const std::string& location, bool rename)
{
    CHttpRequest().OpenDocumentWithAssociatedProgram(location, rename);
}

int CMapModelDataServices::ShowReplyError(const std::string& fileName, int messageBoxType)
{
    return CReplyErrorParser().ShowError(fileName, {}, IconOfType(messageBoxType));
}

std::string CMapModelDataServices::QuoteSqlText(std::string_view text)
{
    return ::QuoteSqlText(text);
}

int CMapModelDataServices::RunCredentialsDialog(CredentialsDialogFields& fields)
{
    ITransferHost* host = GetTransferHost();
    return host ? host->RunCredentialsDialog(fields) : 2;
}
