// MapDesk: the command line, then the application object's start-up, the event loop and its
// exit, in that order. QApplication lives through all of them.
#include "app/command_line.h"
#include "app/desktop_registration.h"
#include "app/map_app.h"
#include "platform/messages/message_box_sink.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>

namespace {

void SetProgramNames()
{
    QCoreApplication::setOrganizationName("MapDesk");
    QCoreApplication::setApplicationName("MapDesk");
    QCoreApplication::setApplicationVersion(MAPDESK_VERSION);
}

// --help and --version answered before anything needs the window system, so that they work
// without a display (over ssh, in a plain terminal). Whatever else the line holds waits for the
// full application, which also takes its own options (-platform and the like) from it.
bool AnsweredWithoutDisplay(int argc, char** argv)
{
    QCoreApplication plain(argc, argv);
    SetProgramNames();
    const CommandLine line = ParseCommandLine(QCoreApplication::arguments());
    if (!line.error.empty() || !(line.help || line.version))
        return false;
    std::printf("%s\n", line.help ? line.helpText.c_str() : line.versionText.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (AnsweredWithoutDisplay(argc, argv))
        return 0;
    QApplication application(argc, argv);
    SetProgramNames();
    // No display name of its own: Qt would add it to every window title, and the main window's
    // title names the program already.
    QApplication::setDesktopFileName("mapdesk");

    CommandLine line = ParseCommandLine(QApplication::arguments());
    if (!line.error.empty()) {
        std::fprintf(stderr, "mapdesk: %s\n%s", line.error.c_str(), line.helpText.c_str());
        return 2;
    }
    if (line.help || line.version) {
        std::printf("%s\n", line.help ? line.helpText.c_str() : line.versionText.c_str());
        return 0;
    }
    if (line.registerDesktop) {
        QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        DesktopRegistration result = RegisterDesktopIntegration(
            data.toStdString(), QApplication::applicationFilePath().toStdString());
        std::fputs(result.report.c_str(), result.ok ? stdout : stderr);
        return result.ok ? 0 : 1;
    }

    CMessageBoxSink messageBoxes;
    InstallMessageSink(&messageBoxes);
    CMapApp app;
    AppStartOptions options;
    options.location = line.location;
    options.automation = line.automation;
    int code = app.InitInstance(options) ? QApplication::exec() : 1;
    int exitCode = app.ExitInstance();
    InstallMessageSink(nullptr);
    return code != 0 ? code : exitCode;
}
