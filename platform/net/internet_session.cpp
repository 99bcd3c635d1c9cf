#include "platform/net/internet_session.h"

#include <QSettings>

#include <curl/curl.h>

#include <map>

namespace {

struct Session {
    bool open = false;
    std::string agentName;
    InternetSessionOptions options;
    std::map<std::string, std::unique_ptr<CHttpConnection>> connections;
};

Session& TheSession()
{
    static Session session;
    return session;
}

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
    if (ok && maxBytes > 0)
        options.maxReplyBytes = maxBytes;
    return options;
}

bool OpenInternetSession(const std::string& agentName, const InternetSessionOptions& options)
{
    Session& session = TheSession();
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
    session.connections.clear();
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
