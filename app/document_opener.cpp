/*
 * Forwards each request to a CHttpRequest that lives only for the call.
 */
#include "app/document_opener.h"

#include "datasource/http_request.h"

int CShellDocumentOpener::OpenDocumentWithAssociatedProgram(const std::string& location, bool rename)
{
    CHttpRequest request;
    return request.OpenDocumentWithAssociatedProgram(location, rename);
}
