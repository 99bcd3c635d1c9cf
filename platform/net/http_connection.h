// One open connection to an HTTP server, scheme://host:port: a libcurl easy handle in a multi
// handle of its own, so that the connection's sockets belong to it alone and closing it closes
// them. It also keeps the credentials a proxy accepted, in memory only, for every later request
// on it; a server's own go by protection space (internet_session.h).
#pragma once

#include "platform/net/http_location.h"

#include <memory>
#include <string>

typedef void CURL;
typedef void CURLM;

enum class HttpAuthScheme { kBasic, kDigest };

struct HttpCredentials {
    std::string userName;
    std::string password;
    HttpAuthScheme scheme = HttpAuthScheme::kBasic;

    bool IsSet() const { return !userName.empty() || !password.empty(); }
};

class CHttpConnection {
public:
    // None when there is no session or libcurl cannot make the handles.
    static std::unique_ptr<CHttpConnection> Open(const HttpLocation& server);
    ~CHttpConnection();
    CHttpConnection(const CHttpConnection&) = delete;
    CHttpConnection& operator=(const CHttpConnection&) = delete;

    const std::string& Key() const { return key_; }
    const HttpLocation& Server() const { return server_; }

    // For a proxy that asks for them.
    void SetProxyCredentials(HttpCredentials credentials) { proxyCredentials_ = std::move(credentials); }
    const HttpCredentials& ProxyCredentials() const { return proxyCredentials_; }

    CURL* Easy() const { return easy_; }
    CURLM* Multi() const { return multi_; }

private:
    CHttpConnection(HttpLocation server, CURLM* multi, CURL* easy);

    HttpLocation server_;
    std::string key_;
    CURLM* multi_;
    CURL* easy_;
    HttpCredentials proxyCredentials_;
};
