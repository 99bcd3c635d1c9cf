/*
 * Keeps the one session object of the process and the functions that work on it. Opening it
 * initialises libcurl and fixes the agent name and limits that transfers read; connections lie in
 * its map while idle and belong to the caller once taken out. Credentials are gathered from
 * locations or remembered after use, then looked up by path or by realm. Nothing is locked, so all
 * calls must come from one thread.
 */
#include "platform/net/internet_session.h"

#include "platform/net/http_location.h"

#include <QSettings>

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct AcceptedCredentials {
    HttpProtectionSpace space;
    HttpCredentials credentials;
};

struct Session {
    bool open = false;
    std::string agentName;
    InternetSessionOptions options;
    std::map<std::string, std::unique_ptr<CHttpConnection>> connections;
    // At most one entry for each origin and scope; RememberCredentials, the only place that adds
    // any, sees to it.
    std::vector<AcceptedCredentials> credentials;
};

Session& TheSession()
{
    static Session session;
    return session;
}

// Accepts 1 to 86400 seconds. A missing key, text that is no number, 0 or 86401 leaves the value
// as it was, which is the default.
template <class Duration> void ReadSeconds(const QSettings& settings, const char* key, Duration& value)
{
    bool ok = false;
    const long long seconds = settings.value(key).toLongLong(&ok);
    if (ok && seconds > 0 && seconds <= 24 * 3600)
        value = Duration(seconds);
}

} // namespace

InternetSessionOptions ReadInternetSessionOptions()
{
    InternetSessionOptions options;
    QSettings settings("MapDesk", "MapDesk");
    settings.beginGroup("Network");
    options.certificateFile = settings.value("CertificateFile").toString().toStdString();
    ReadSeconds(settings, "ConnectTimeout", options.connectTimeout);
    ReadSeconds(settings, "StallTimeout", options.stallTimeout);
    bool ok = false;
    const qulonglong maxBytes = settings.value("MaxReplyBytes").toULongLong(&ok);
    // 0 does not stand for "no limit": ReceiveBody would refuse the first body byte with it.
    if (ok && maxBytes > 0)
        options.maxReplyBytes = maxBytes;
    return options;
}

bool OpenInternetSession(const std::string& agentName, const InternetSessionOptions& options)
{
    Session& session = TheSession();
    // The name and options of a second call are ignored while the session is open; new ones need a
    // close first.
    if (session.open)
        return true;
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return false;
    session.open = true;
    session.agentName = agentName;
    session.options = options;
    return true;
}

void CloseInternetSession()
{
    Session& session = TheSession();
    // The connections hold libcurl handles, so they go before the global cleanup. The flag keeps
    // that cleanup paired with one successful initialisation, and closing twice does no harm.
    session.connections.clear();
    session.credentials.clear();
    if (session.open)
        curl_global_cleanup();
    session.open = false;
}

bool IsInternetSessionOpen()
{
    return TheSession().open;
}

const std::string& InternetAgentName()
{
    return TheSession().agentName;
}

const InternetSessionOptions& GetInternetSessionOptions()
{
    return TheSession().options;
}

std::unique_ptr<CHttpConnection> TakeCachedConnection(const std::string& key)
{
    auto& connections = TheSession().connections;
    auto found = connections.find(key);
    if (found == connections.end())
        return nullptr;
    std::unique_ptr<CHttpConnection> connection = std::move(found->second);
    // The entry goes too, so a second request for the same key gets null until the connection is
    // cached again.
    connections.erase(found);
    return connection;
}

void CacheConnection(std::unique_ptr<CHttpConnection> connection)
{
    if (!connection || !TheSession().open)
        return;
    const std::string key = connection->Key();
    TheSession().connections[key] = std::move(connection);
}

void DropCachedConnection(const std::string& key)
{
    TheSession().connections.erase(key);
}

std::size_t CachedConnectionCount()
{
    return TheSession().connections.size();
}

std::string AuthenticationScope(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    // "/maps/a.png" gives "/maps/", "/maps" gives "/". The closing slash keeps "/maps/" from
    // covering "/mapsold/b.png" in the prefix test of CredentialsForPath.
    return slash == std::string_view::npos ? std::string("/") : std::string(path.substr(0, slash + 1));
}

void RememberCredentials(const HttpProtectionSpace& space, const HttpCredentials& credentials)
{
    auto& accepted = TheSession().credentials;
    bool known = false;
    for (AcceptedCredentials& entry : accepted) {
        if (entry.space.origin != space.origin)
            continue;
        const bool sameScope = entry.space.scope == space.scope;
        // The realm must be known to match, or two spaces that both lack one would count as the
        // same. New credentials for "/b/" in realm R thus also replace those of "/a/" in R, and
        // "/b/" still gets its own entry.
        if (sameScope || (space.realm && entry.space.realm == space.realm)) {
            entry.credentials = credentials;
            // Credentials saved without a realm do not erase one learned earlier.
            if (sameScope && space.realm)
                entry.space.realm = space.realm;
        }
        known = known || sameScope;
    }
    if (!known)
        accepted.push_back({space, credentials});
}

std::optional<HttpCredentials> CredentialsForPath(const std::string& origin, std::string_view path)
{
    const AcceptedCredentials* best = nullptr;
    for (const AcceptedCredentials& entry : TheSession().credentials)
        if (entry.space.origin == origin && path.starts_with(entry.space.scope)
            && (!best || entry.space.scope.size() > best->space.scope.size()))
            best = &entry;
    return best ? std::optional(best->credentials) : std::nullopt;
}

std::optional<HttpCredentials> CredentialsForRealm(const std::string& origin, const std::string& realm)
{
    for (const AcceptedCredentials& entry : TheSession().credentials)
        if (entry.space.origin == origin && entry.space.realm == realm)
            return entry.credentials;
    return std::nullopt;
}

std::string TakeLocationCredentials(std::string_view location)
{
    std::string without = LocationWithoutCredentials(location);
    // Removing user information always shortens the text, so equal sizes mean there was none.
    if (without.size() == location.size())
        return without;
    // A location that does not parse as http or https still loses its user information, but
    // nothing is remembered.
    if (const std::optional<HttpLocation> parsed = ParseHttpLocation(location)) {
        const HttpCredentials given {parsed->userName, parsed->password, HttpAuthScheme::kBasic};
        if (given.IsSet())
            RememberCredentials(
                {parsed->ConnectionKey(), AuthenticationScope(parsed->path), std::nullopt}, given);
    }
    return without;
}
