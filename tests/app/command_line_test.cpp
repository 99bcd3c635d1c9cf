/*
 * Checks how the program's arguments are read and how it registers itself with the desktop.
 * Parsing is tested in process through a small helper, while the help and version options are also
 * run through the built program, because their exit status and output streams matter. Registration
 * writes into a scratch data folder, and the files found there are read back.
 */
#include "app/command_line.h"
#include "app/desktop_registration.h"
#include "tests/main/test_support.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Puts a program name first, as in a real argument list, so the tests list only what the user
// would type.
CommandLine Parse(QStringList arguments)
{
    arguments.prepend("mapdesk");
    return ParseCommandLine(arguments);
}

TEST(CommandLine, OptionsAndOneLocation)
{
    CommandLine none = Parse({});
    EXPECT_EQ(none.error, "");
    EXPECT_FALSE(none.location);
    EXPECT_TRUE(Parse({"--help"}).help);
    EXPECT_TRUE(Parse({"--version"}).version);
    EXPECT_TRUE(Parse({"--register"}).registerDesktop);
    EXPECT_TRUE(Parse({"--automation"}).automation);
    EXPECT_EQ(Parse({"https://maps.example.org/a.mdmap"}).location, "https://maps.example.org/a.mdmap");
    // A file URL comes back as a plain path, whereas the web address above is kept as it was
    // given.
    EXPECT_EQ(Parse({"file:///tmp/a.mdmap"}).location, "/tmp/a.mdmap");
    // A file that does not exist is no parsing error; the path is passed on unchanged.
    EXPECT_EQ(Parse({"/no/such/file.mdmap"}).location, "/no/such/file.mdmap");
    EXPECT_NE(Parse({"a.mdmap", "b.mdmap"}).error, "");
    EXPECT_NE(Parse({"--no-such-option"}).error, "");
    EXPECT_NE(Parse({}).helpText.find("--register"), std::string::npos);
}

TEST(CommandLine, AnExistingRelativeFileBecomesAbsolute)
{
    testsupport::ScratchDir scratch;
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // arguments are parsed.
    std::ofstream(scratch / "here.mdmap") << "x";
    QString previous = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(scratch.Path().string()));
    CommandLine line = Parse({"here.mdmap"});
    // The current directory belongs to the whole process, so it is put back before the check, and
    // later tests do not run in a folder that is about to be removed.
    QDir::setCurrent(previous);
    EXPECT_EQ(line.location, (scratch / "here.mdmap").string());
}

// --help and --version are answered as command-line programs answer them: on standard output,
// status 0, before anything needs a display (over ssh, in a terminal without one).
TEST(CommandLine, HelpAndVersionNeedNoDisplay)
{
    struct Case {
        const char* option;
        std::string said;
    };
    // The text sought for --help is the name of another option, which the help has to list; -h
    // must give the same kind of answer.
    const Case cases[] = {{"--help", "--version"}, {"--version", MAPDESK_VERSION}, {"-h", "--help"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // The output of one stream, the other one dropped.
        const auto run = [&](const char* redirection, std::string& out) {
            return testsupport::RunCommand(
                std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + MAPDESK_BIN_DIR
                    + "/mapdesk " + c.option + redirection,
                &out);
        };
        std::string out, err;
        EXPECT_EQ(run(" 2>/dev/null", out), 0) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        // The order of the redirections counts: standard error is first joined to the captured
        // output, then standard output alone is dropped. Written the other way round, both would
        // be dropped and the check would pass on anything.
        EXPECT_EQ(run(" 2>&1 >/dev/null", err), 0);
        EXPECT_EQ(err, "");
    }
}

TEST(DesktopRegistration, ExecValuesAreQuotedAsDesktopEntriesRequire)
{
    EXPECT_EQ(DesktopExecValue("/usr/bin/mapdesk"), "/usr/bin/mapdesk");
    EXPECT_EQ(DesktopExecValue("/opt/Map Desk/bin/mapdesk"), "\"/opt/Map Desk/bin/mapdesk\"");
    // Two rounds of escaping apply: quoting turns a$b into a\$b, and the desktop entry's string
    // rules then double the backslash, giving a\\$b inside the quotes.
    EXPECT_EQ(DesktopExecValue("/opt/a$b/mapdesk"), "\"/opt/a\\\\$b/mapdesk\"");
    // A percent sign starts a field code such as %u in an Exec line, so a literal one is doubled;
    // it needs no quotes by itself.
    EXPECT_EQ(DesktopExecValue("/opt/100%/mapdesk"), "/opt/100%%/mapdesk");
}

// update-mime-database reads the types we write; its globs are the independent check.
TEST(DesktopRegistration, WritesEntryTypesAndIconsIntoTheDataFolder)
{
    testsupport::ScratchDir scratch;
    DesktopRegistration result
        = RegisterDesktopIntegration(scratch.Path().string(), "/opt/Map Desk/bin/mapdesk");
    ASSERT_TRUE(result.ok) << result.report;
    std::ifstream entry(scratch / "applications/mapdesk.desktop");
    std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
    // The %u stays outside the quotes, where the desktop replaces it with the location to open.
    EXPECT_NE(text.find("\nExec=\"/opt/Map Desk/bin/mapdesk\" %u\n"), std::string::npos) << text;
    EXPECT_NE(
        text.find("MimeType=application/x-mapdesk-map;application/x-mapdesk-layer;"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(scratch / "mime/packages/mapdesk.xml"));
    EXPECT_TRUE(std::filesystem::exists(scratch / "icons/hicolor/scalable/apps/mapdesk.svg"));
    EXPECT_TRUE(
        std::filesystem::exists(scratch / "icons/hicolor/scalable/mimetypes/application-x-mapdesk-map.svg"));
    // Only the checks of the generated globs depend on this tool; the files written directly have
    // been checked by now.
    if (!testsupport::HaveProgram("update-mime-database"))
        GTEST_SKIP() << "update-mime-database is not installed";
    std::ifstream globs(scratch / "mime/globs2");
    std::string all((std::istreambuf_iterator<char>(globs)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("application/x-mapdesk-map:*.mdmap"), std::string::npos) << all;
    EXPECT_NE(all.find("application/x-mapdesk-layer:*.mdlayer"), std::string::npos) << all;
}

TEST(DesktopRegistration, RefusesARelativeOrEmptyDataFolder)
{
    // An absolute data folder is required; a relative one would make the result depend on the
    // current directory.
    EXPECT_FALSE(RegisterDesktopIntegration("", "/usr/bin/mapdesk").ok);
    EXPECT_FALSE(RegisterDesktopIntegration("relative/data", "/usr/bin/mapdesk").ok);
}

} // namespace
