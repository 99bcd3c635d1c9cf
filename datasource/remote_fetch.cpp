/*
 * Downloads a location into a new temporary file and, when data arrived, checks that file for an
 * error reply; without a transfer host it fails before a file is made.
 */
#include "datasource/remote_fetch.h"

#include "datasource/http_request.h"
#include "datasource/reply_error_parser.h"
#include "datasource/services/transfer_host.h"

int FetchRemoteToLocalFile(const std::string& location, std::string& localFile, bool& temporary,
    std::string_view body, std::string_view header, int mode)
{
    temporary = false;
    localFile.clear();
    ITransferHost* host = GetTransferHost();
    if (!host)
        return kTransferFailed;
    temporary = host->CreateTempFile(localFile);
    int result = kTransferFailed;
    {
        CHttpRequest request;
        result = request.Execute(location, localFile, body, header, mode);
    }
    if (result == kTransferData) {
        CReplyErrorParser parser;
        // Results 0 and -1 both mean that a message was shown, so neither may be reported as data.
        if (parser.ShowError(localFile) != 1)
            result = kTransferHandedToShell;
    }
    return result;
}
