// The reference data server (tools/dataserver/server.py) as one test's fixture: started on free
// loopback ports, stopped when the object goes (and when the test process dies).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class CDataServer {
public:
    struct Options {
        bool tls = false;
        // With tls: https with an expired certificate and with one for another host as well.
        bool tlsFaults = false;
        // Folders whose files it serves; the program's data folder (with the sample map) when empty.
        std::vector<std::string> roots;
        std::vector<std::string> extraArguments;
    };

    CDataServer();
    explicit CDataServer(const Options& options);
    ~CDataServer();
    CDataServer(const CDataServer&) = delete;
    CDataServer& operator=(const CDataServer&) = delete;

    int Port() const { return port_; }
    int TlsPort() const { return tlsPort_; }
    // http://127.0.0.1:PORT followed by the path (which starts with '/').
    std::string Url(const std::string& path) const;
    std::string TlsUrl(const std::string& path) const;
    // The same over the https ports whose certificates expired or name another host (tlsFaults).
    std::string ExpiredTlsUrl(const std::string& path) const;
    std::string OtherHostTlsUrl(const std::string& path) const;
    // The throw-away certificate of the https port.
    std::string CertificateFile() const;
    // The certificates of the faulty https ports.
    std::string ExpiredCertificateFile() const;
    std::string OtherHostCertificateFile() const;

    // What the server counted of the client's connections and requests since the last reset.
    int Connections() const;
    int Requests() const;
    void Reset() const;
    // The recorded requests as the server's JSON text.
    std::string RecordedRequests() const;

private:
    std::string Control(const std::string& what) const;
    int Stat(const std::string& name) const;

    std::filesystem::path folder_;
    std::FILE* output_ = nullptr;
    int pid_ = -1;
    int port_ = 0;
    int tlsPort_ = 0;
    int expiredPort_ = 0;
    int otherHostPort_ = 0;
};

// The bytes the server generates for /large/N.
std::vector<unsigned char> LargeBody(std::size_t size);

} // namespace testsupport
