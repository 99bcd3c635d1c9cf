/*
 * Creates and frees the pair of libcurl handles behind one connection. Open makes both before
 * constructing the object, so a constructed connection has two valid handles and its destructor
 * can free them unconditionally.
 */
#include "platform/net/http_connection.h"

#include "platform/net/internet_session.h"

#include <curl/curl.h>

std::unique_ptr<CHttpConnection> CHttpConnection::Open(const HttpLocation& server)
{
    if (!IsInternetSessionOpen())
        return nullptr;
    CURLM* multi = curl_multi_init();
    CURL* easy = multi ? curl_easy_init() : nullptr;
    if (!easy) {
        if (multi)
            curl_multi_cleanup(multi);
        return nullptr;
    }
    return std::unique_ptr<CHttpConnection>(new CHttpConnection(server, multi, easy));
}

// key_ is built from the member server_, as the parameter has been moved from; server_ must
// therefore stay declared before key_.
CHttpConnection::CHttpConnection(HttpLocation server, CURLM* multi, CURL* easy)
    : server_(std::move(server))
    , key_(server_.ConnectionKey())
    , multi_(multi)
    , easy_(easy)
{
}

CHttpConnection::~CHttpConnection()
{
    // The easy handle is never left in the multi handle between transfers.
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
}
