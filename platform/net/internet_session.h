// The process-wide HTTP session over libcurl: the agent name, the transfer limits every request
// gets, and the cache of open connections, one per scheme://host:port. One thread only.
#pragma once

#include "platform/net/http_connection.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

struct InternetSessionOptions {
    // A file of trusted certificates (PEM) used in place of the system's; empty: the system's.
    std::string certificateFile;
    std::chrono::seconds connectTimeout {30};
    // A transfer that receives nothing for this long is given up.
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
