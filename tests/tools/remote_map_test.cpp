// mapinfo and maprender on http and https locations from the reference data server: the same
// output as for the file itself, and a failed fetch ends with the program's message and a
// non-zero status.
#include "tests/datasource/data_server.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using testsupport::CDataServer;

std::string Tool(const std::string& name)
{
    return std::string(MAPDESK_BIN_DIR) + "/" + name;
}

std::string SampleMap()
{
    return std::string(MAPDESK_DATA_DIR) + "/sample.mdmap";
}

// Everything the tool printed but the line naming the file.
std::string WithoutFileLine(const std::string& out)
{
    // rfind with position 0 tests whether the text starts with "file: ". From "file: a\ntitle\n"
    // this gives "title\n". Output that starts otherwise, or has no line end, comes back whole, so
    // an unexpected message is kept and makes the comparison fail.
    const std::size_t end = out.find('\n');
    return out.rfind("file: ", 0) == 0 && end != std::string::npos ? out.substr(end + 1) : out;
}

// Each test gets a data server of its own, which runs as long as the fixture object. It also
// serves TLS, including addresses with faulty certificates, so one fixture covers good and failing
// fetches.
class RemoteMapToolsTest : public ::testing::Test {
protected:
    RemoteMapToolsTest()
        : server_(CDataServer::Options {.tls = true, .tlsFaults = true})
    {
    }

    // Runs a command and returns its status. Standard error is merged into out, so the tests can
    // look for a text without knowing which stream carried it. The clearing lets one string serve
    // several runs without old output lingering.
    int Run(const std::string& command, std::string& out)
    {
        out.clear();
        return testsupport::RunCommand(command + " 2>&1", &out);
    }

    CDataServer server_;
};

TEST_F(RemoteMapToolsTest, MapinfoPrintsTheRemoteMapAsTheFile)
{
    std::string local, remote;
    ASSERT_EQ(Run(Tool("mapinfo") + " " + SampleMap(), local), 0) << local;
    const std::string location = server_.Url("/sample.mdmap");
    ASSERT_EQ(Run(Tool("mapinfo") + " " + location, remote), 0) << remote;
    // The first line must differ from the local run, as it names the location, so it is checked by
    // itself and then left out of the comparison of the rest.
    EXPECT_EQ(remote.substr(0, remote.find('\n')), "file: " + location + " (compressed)");
    EXPECT_EQ(WithoutFileLine(remote), WithoutFileLine(local));
}

TEST_F(RemoteMapToolsTest, MaprenderDrawsTheRemoteMapAsTheFile)
{
    testsupport::ScratchDir dir;
    std::string out;
    const std::string local = (dir / "local.png").string(), remote = (dir / "remote.png").string();
    ASSERT_EQ(Run(Tool("maprender") + " " + SampleMap() + " " + local + " 400 225", out), 0) << out;
    // The server's certificate comes from no authority the computer knows, so the tool has to be
    // given it with --ca-file. Without the option the same address fails, as a case of the next
    // test shows.
    ASSERT_EQ(Run(Tool("maprender") + " --ca-file " + server_.CertificateFile() + " "
                      + server_.TlsUrl("/sample.mdmap") + " " + remote + " 400 225",
                  out),
        0)
        << out;
    // Both pictures are drawn at 400 by 225 and compared byte for byte, so a single differing
    // pixel would fail the test.
    EXPECT_EQ(testsupport::ReadBytes(local), testsupport::ReadBytes(remote));
}

TEST_F(RemoteMapToolsTest, FailedFetchesEndWithTheMessage)
{
    struct Case {
        std::string arguments;
        int status;
        const char* said;
    };
    // The part after /k/ picks how the server behaves. The address that wants a login appears
    // three times: without credentials, with a wrong password and with the right one, which is the
    // one row that succeeds. A failed fetch ends with status 1, while --user with nothing after it
    // is an error of usage and ends with 2.
    const std::vector<Case> cases = {
        {server_.Url("/k/status-404/sample.mdmap"), 1, "answered with status 404"},
        {server_.Url("/k/auth/sample.mdmap"), 1, "asks for a user name and password"},
        {"--user reader:wrong " + server_.Url("/k/auth/sample.mdmap"), 1, "was not fetched"},
        {"--user reader:secret " + server_.Url("/k/auth/sample.mdmap"), 0, "title"},
        {server_.TlsUrl("/sample.mdmap"), 1, "certificate is not from an authority this computer trusts"},
        {"--ca-file /nonexistent/trusted.pem " + server_.TlsUrl("/sample.mdmap"), 1,
            "the trusted certificates cannot be read from /nonexistent/trusted.pem"},
        {server_.Url("/k/html/sample.mdmap"), 1, "is no map"},
        {server_.Url("/k/cut/sample.mdmap"), 1, "ended before the reply was complete"},
        {server_.Url("/k/errordoc-1007/sample.mdmap"), 1, "does not know the map"},
        // Hostile servers, named for what they did.
        {server_.Url("/k/garbage/sample.mdmap"), 1, "What the server sent is no HTTP reply."},
        {server_.Url("/k/bigheader/sample.mdmap"), 1, "a header larger than can be read"},
        {"--ca-file " + server_.ExpiredCertificateFile() + " " + server_.ExpiredTlsUrl("/sample.mdmap"), 1,
            "certificate has expired"},
        {"--ca-file " + server_.OtherHostCertificateFile() + " " + server_.OtherHostTlsUrl("/sample.mdmap"),
            1, "made out for another host than 127.0.0.1"},
        {server_.Url("/k/pdf/sample.mdmap"), 1, "(application/pdf, 142 bytes)"},
        {server_.Url("/k/script/sample.mdmap"), 1,
            "It is not opened: it is a program, a launcher or a script."},
        {server_.Url("/k/latedesktop/sample.mdmap"), 1, "It is not opened"},
        {"--user", 2, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string out;
        EXPECT_EQ(Run(Tool("mapinfo") + " " + c.arguments, out), c.status) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
    }
}

TEST_F(RemoteMapToolsTest, ALocationsOwnCredentialsLogInAndAreNeverPrinted)
{
    const auto with = [&](const char* userInfo, const char* path) {
        return "http://" + std::string(userInfo) + "@127.0.0.1:" + std::to_string(server_.Port()) + path;
    };
    std::string out;
    ASSERT_EQ(Run(Tool("mapinfo") + " " + with("reader:secret", "/k/auth/sample.mdmap"), out), 0) << out;
    // The line naming the file must show the address as Url writes it, with user name and password
    // both taken out.
    EXPECT_EQ(
        out.substr(0, out.find('\n')), "file: " + server_.Url("/k/auth/sample.mdmap") + " (compressed)");
    EXPECT_EQ(out.find("secret"), std::string::npos) << out;

    testsupport::ScratchDir dir;
    const std::string png = (dir / "map.png").string();
    EXPECT_EQ(
        Run(Tool("maprender") + " " + with("reader:secret", "/k/auth/sample.mdmap") + " " + png + " 80 45",
            out),
        0)
        << out;

    // The failure messages are the likelier place for a leak, since they may quote the location.
    // The three cases fail in different ways: an error status, a refused login and a reply that is
    // no map.
    for (const std::string& location : {with("reader:secret", "/k/status-404/sample.mdmap"),
             with("reader:wrongword", "/k/auth/sample.mdmap"),
             with("reader:secret", "/k/html/sample.mdmap")}) {
        SCOPED_TRACE(location);
        EXPECT_EQ(Run(Tool("mapinfo") + " " + location, out), 1) << out;
        // Without this, a tool that printed nothing at all would pass the two searches for the
        // passwords.
        EXPECT_FALSE(out.empty());
        EXPECT_EQ(out.find("secret"), std::string::npos) << out;
        EXPECT_EQ(out.find("wrongword"), std::string::npos) << out;
    }
}

// The tools take the network settings of the user's profile, and a server that drips its reply
// is stalled for them as for the program.
TEST_F(RemoteMapToolsTest, ADrippingServerStallsUnderTheProfilesStallTimeout)
{
    // The folder stands in for the user's configuration folder through XDG_CONFIG_HOME, so the run
    // neither reads nor changes the real profile.
    testsupport::ScratchDir config;
    std::filesystem::create_directories(config.Path() / "MapDesk");
    {
        // The block ends the stream's life, which writes the file out before a tool reads it.
        std::ofstream profile(config.Path() / "MapDesk" / "MapDesk.conf");
        profile << "[Network]\nStallTimeout=1\n";
    }
    for (const char* tool : {"mapinfo", "maprender"}) {
        SCOPED_TRACE(tool);
        std::string out;
        const std::string png = (config.Path() / "map.png").string();
        // Without the floor the reply would take hours: the outer timeout ends that.
        const int status = Run("env XDG_CONFIG_HOME=" + config.Path().string() + " timeout 60 " + Tool(tool)
                + " " + server_.Url("/k/drip/sample.mdmap")
                + (std::string(tool) == "maprender" ? " " + png : ""),
            out);
        // The timeout command ends with 124 when its time is up, so a status of 1 shows that the
        // tool gave up by itself.
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find("did not answer in time"), std::string::npos) << out;
    }
}

// A tool ended by SIGTERM or SIGINT (Ctrl+C) while a slow server drips the map removes the
// temporary file it was downloading into, and ends with the signal as a program does.
TEST_F(RemoteMapToolsTest, AToolEndedByASignalLeavesNoTemporaryFile)
{
    const std::string location = server_.Url("/k/slow-200/sample.mdmap");
    testsupport::ScratchDir dir;
    // TMPDIR will point here, so what turns up in this folder comes from the tool under test and
    // not from other programs.
    const std::filesystem::path tmp = dir / "tmp";
    std::filesystem::create_directory(tmp);
    // Lists the folder afresh at each call. Names starting with "runtime-" are passed over: Qt
    // makes such a folder in the temporary directory when XDG_RUNTIME_DIR is not set, and it is no
    // download.
    const auto ours = [&] {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(tmp))
            if (entry.path().filename().string().rfind("runtime-", 0) != 0)
                files.push_back(entry.path());
        return files;
    };
    struct Case {
        std::vector<std::string> arguments;
        int signal;
    };
    const std::string png = (dir / "out.png").string();
    const Case cases[] = {
        {{Tool("mapinfo"), location}, SIGTERM},
        {{Tool("mapinfo"), location}, SIGINT},
        {{Tool("maprender"), location, png, "64", "48"}, SIGTERM},
        {{Tool("maprender"), location, png, "64", "48"}, SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + strsignal(c.signal));
        testsupport::ChildProcess tool(c.arguments, {"TMPDIR=" + tmp.string()});
        ASSERT_TRUE(tool.Started());
        // Until the download has begun: its file is there.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ours().empty() && tool.Running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(ours().empty());
        // The pause lets the transfer get under way, so the signal arrives in the middle of it and
        // not just as the file is made.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tool.Signal(c.signal);
        tool.Wait();
        // The tool must die of the signal itself. One that caught it, cleaned up and ended with an
        // ordinary exit code would fail here, and its parent could not tell that it was
        // interrupted.
        EXPECT_EQ(tool.EndingSignal(), c.signal) << tool.Output();
        for (const std::filesystem::path& left : ours())
            ADD_FAILURE() << "left behind: " << left;
        // The output picture must not exist either, not even in part.
        EXPECT_FALSE(std::filesystem::exists(png));
        // A file left by one case would end the waiting loop of the next at once, before its own
        // download had begun.
        for (const std::filesystem::path& left : ours())
            std::filesystem::remove(left);
    }
}

} // namespace
