// The process-wide HTTP session over libcurl: the agent name, the transfer limits every request
// gets, the cache of open connections, one per scheme://host:port, and the credentials servers
// accepted, by protection space, in memory only. One thread only.
#pragma once

#include "platform/net/http_connection.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// What a transfer must bring in every stall timeout to count as going on: a server that drips a
// byte now and then is as good as silent.
inline constexpr std::uint64_t kStallFloorBytes = 1024;

struct InternetSessionOptions {
    // A file of trusted certificates (PEM) used in place of the system's; empty: the system's.
    std::string certificateFile;
    std::chrono::seconds connectTimeout {30};
    // A transfer that receives less than kStallFloorBytes in this long is given up.
    std::chrono::seconds stallTimeout {60};
    // The largest reply body accepted, announced or received.
    std::uint64_t maxReplyBytes = std::uint64_t(1) << 30;
};

// The options stored in the user's profile (group "Network": CertificateFile, ConnectTimeout,
// StallTimeout, MaxReplyBytes); missing or unusable values keep their defaults.
InternetSessionOptions ReadInternetSessionOptions();

// Opens the session with the agent name unless one is open; true when one is open afterwards.
bool OpenInternetSession(const std::string& agentName, const InternetSessionOptions& options = {});
// Closes every cached connection and the session.
void CloseInternetSession();
bool IsInternetSessionOpen();

const std::string& InternetAgentName();
const InternetSessionOptions& GetInternetSessionOptions();

// The connection cache. A connection belongs to one transaction while it runs and to the cache
// afterwards; taking it out hands it over.
std::unique_ptr<CHttpConnection> TakeCachedConnection(const std::string& key);
// Stores the connection under its key; a different connection held there is closed.
void CacheConnection(std::unique_ptr<CHttpConnection> connection);
// Closes the cached connection of the key, if any.
void DropCachedConnection(const std::string& key);
std::size_t CachedConnectionCount();

// Where credentials apply (RFC 7617): the origin (scheme://host:port), the scope below which
// requests share them (the path of an accepted request up to its last '/') and the realm of the
// server's demand; none while no demand has named it.
struct HttpProtectionSpace {
    std::string origin;
    std::string scope;
    std::optional<std::string> realm;
};

// The scope of a request path: up to and including its last '/'.
std::string AuthenticationScope(std::string_view path);
// Keeps credentials for their space until the session closes. Other spaces of the same realm
// on the origin take the new credentials too.
void RememberCredentials(const HttpProtectionSpace& space, const HttpCredentials& credentials);
// Those of the space whose scope covers the path on the origin (the longest), or none.
std::optional<HttpCredentials> CredentialsForPath(const std::string& origin, std::string_view path);
// Those accepted under the realm on the origin, or none.
std::optional<HttpCredentials> CredentialsForRealm(const std::string& origin, const std::string& realm);
// The location without its user information (LocationWithoutCredentials); the user name and
// password of an http or https location are kept for the scope of its path, so that its
// requests log in with them.
std::string TakeLocationCredentials(std::string_view location);
