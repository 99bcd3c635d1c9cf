/*
 * Runs the Python data server as a child process for the length of a test and talks to it over the
 * loopback interface. The constructor makes a temporary folder, starts the server and blocks until
 * it has printed its ports on standard output, which is a pipe to the test. The URL methods build
 * on those ports, so they are usable once construction has succeeded. Counters and recorded
 * requests are not kept here: they are fetched from the server itself through control paths. The
 * destructor stops the server before it removes the folder.
 */
#include "tests/datasource/data_server.h"

#include <curl/curl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

// libcurl may deliver one body in several calls, hence the append. Returning any other number than
// the bytes received would make it abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

std::filesystem::path MakeFolder()
{
    // mkdtemp replaces the X's in place, so it needs a writable string, and the name it leaves
    // there is unique to this object.
    std::string pattern = (std::filesystem::temp_directory_path() / "dataserver-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no folder for the data server");
    return pattern;
}

} // namespace

CDataServer::CDataServer()
    : CDataServer(Options {})
{
}

CDataServer::CDataServer(const Options& options)
    : folder_(MakeFolder())
{
    std::vector<std::string> args
        = {"/usr/bin/python3", std::string(MAPDESK_SOURCE_DIR) + "/tools/dataserver/server.py", "--mdpack",
            std::string(MAPDESK_BIN_DIR) + "/mdpack"};
    const std::vector<std::string> roots
        = options.roots.empty() ? std::vector<std::string> {MAPDESK_DATA_DIR} : options.roots;
    for (const std::string& root : roots) {
        args.push_back("--root");
        args.push_back(root);
    }
    if (options.tls) {
        args.push_back("--tls-dir");
        args.push_back((folder_ / "tls").string());
    }
    // The fault option has no effect without TLS.
    if (options.tls && options.tlsFaults)
        args.push_back("--tls-faults");
    args.insert(args.end(), options.extraArguments.begin(), options.extraArguments.end());

    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("no pipe for the data server");
    // Taken before the fork so the child can tell whether its parent is still there. If the test
    // died before prctl took effect, no signal would come, but getppid would already differ.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes when the test does, even when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // These pointers refer to the strings in args, which must stay unchanged until execv; the
        // null pointer marks the end of the list.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // With this write end left open, fgets would never see the end of the pipe if the server died
    // at startup, and the test would hang.
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char line[256];
    // One line for plain HTTP, two with TLS, four when the expired and other-host ports are added.
    // Lines that match none of the patterns are skipped without being counted.
    const int wanted = options.tls ? (options.tlsFaults ? 4 : 2) : 1;
    for (int got = 0; got < wanted && lines && std::fgets(line, sizeof line, lines);) {
        int port = 0;
        // This does not take an "https" line by mistake: after "http" a number must follow, and
        // the "s" stops the conversion. In the same way "https %d" fails on "https-expired".
        if (std::sscanf(line, "http %d", &port) == 1) {
            port_ = port;
            ++got;
        } else if (std::sscanf(line, "https %d", &port) == 1) {
            tlsPort_ = port;
            ++got;
        } else if (std::sscanf(line, "https-expired %d", &port) == 1) {
            expiredPort_ = port;
            ++got;
        } else if (std::sscanf(line, "https-otherhost %d", &port) == 1) {
            otherHostPort_ = port;
            ++got;
        }
    }
    // The pipe stays open while the server runs: it may print more.
    output_ = lines;
    if (port_ == 0 || (options.tls && tlsPort_ == 0))
        throw std::runtime_error("the data server did not start");
}

CDataServer::~CDataServer()
{
    // A failed fork leaves -1, and kill with -1 would signal every process the user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waits for the exit, so the server is no longer using the folder or the pipe when they
        // go, and no zombie remains.
        waitpid(pid_, &status, 0);
    }
    if (output_)
        std::fclose(output_);
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string CDataServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string CDataServer::TlsUrl(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(tlsPort_) + path;
}

std::string CDataServer::ExpiredTlsUrl(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(expiredPort_) + path;
}

std::string CDataServer::OtherHostTlsUrl(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(otherHostPort_) + path;
}

std::string CDataServer::CertificateFile() const
{
    return (folder_ / "tls" / "cert.pem").string();
}

std::string CDataServer::ExpiredCertificateFile() const
{
    return (folder_ / "tls" / "faults" / "expired.pem").string();
}

std::string CDataServer::OtherHostCertificateFile() const
{
    return (folder_ / "tls" / "faults" / "otherhost.pem").string();
}

// Throws only when the transfer itself fails; an HTTP error status still returns its body.
std::string CDataServer::Control(const std::string& what) const
{
    std::string body;
    CURL* easy = curl_easy_init();
    const std::string url = Url("/_/" + what);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Turns off any proxy set in the environment, which could not reach this loopback server.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    if (code != CURLE_OK)
        throw std::runtime_error("the data server does not answer " + what);
    return body;
}

// Reads pairs of a name and a whole number: from "connections 3 requests 7", asking for "requests"
// gives 7. An unknown name gives -1, as does a value that is not a number ahead of the one sought.
int CDataServer::Stat(const std::string& name) const
{
    std::istringstream in(Control("stats"));
    std::string key;
    int value = 0;
    while (in >> key >> value)
        if (key == name)
            return value;
    return -1;
}

int CDataServer::Connections() const
{
    return Stat("connections");
}

int CDataServer::Requests() const
{
    return Stat("requests");
}

void CDataServer::Reset() const
{
    Control("reset");
}

std::string CDataServer::RecordedRequests() const
{
    return Control("requests");
}

std::vector<unsigned char> LargeBody(std::size_t size)
{
    std::vector<unsigned char> bytes(size);
    // The pattern repeats every 256 bytes (index 299 holds 43), so a lost or shifted piece shows
    // up unless its length is a multiple of 256.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i % 256);
    return bytes;
}

} // namespace testsupport
