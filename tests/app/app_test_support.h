// What the application tests share: a private profile and temporary folder per test, the
// libraries and the desktop opener replaced by recorders, and a started application.
#pragma once

#include "app/app_libraries.h"
#include "app/document_opener.h"
#include "app/escape_key_state.h"
#include "app/main_frame.h"
#include "app/map_app.h"
#include "platform/messages/scripted_message_sink.h"
#include "tests/main/test_support.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace apptest {

// Every call, in order, as "Name" or "Name(argument)".
class RecordingLibraries : public IAppLibraries {
public:
    std::vector<std::string> calls;
    bool internetWorks = true;
    int graphicsResult = 1;

    bool OpenInternetSession(const std::string& agent) override
    {
        calls.push_back("OpenInternetSession(" + agent + ")");
        return internetWorks;
    }
    void CloseInternetSession() override { calls.push_back("CloseInternetSession"); }
    int StartGraphicsLibrary() override
    {
        calls.push_back("StartGraphicsLibrary");
        return graphicsResult;
    }
    void StopGraphicsLibrary() override { calls.push_back("StopGraphicsLibrary"); }
    void SetDictionaryDirectory(const std::string& directory) override
    {
        calls.push_back("SetDictionaryDirectory(" + directory + ")");
    }
    void LoadErrorFormats() override { calls.push_back("LoadErrorFormats"); }
    void LoadUnitNames() override { calls.push_back("LoadUnitNames"); }
    void FreeErrorFormats() override { calls.push_back("FreeErrorFormats"); }
};

class RecordingOpener : public IDocumentOpener {
public:
    std::vector<std::string> opened;
    int result = 0;
    int OpenDocumentWithAssociatedProgram(const std::string& location, bool) override
    {
        opened.push_back(location);
        return result;
    }
};

class FakeKeys : public IKeyState {
public:
    bool escapeDown = false;
    unsigned escapePresses = 0;
    bool IsEscapeDown() const override { return escapeDown; }
    unsigned EscapePresses() const override { return escapePresses; }
};

// A scratch folder with a profile file, a temporary-file folder and a data folder.
class AppFolders {
public:
    AppFolders();
    std::unique_ptr<QSettings> OpenProfile() const;
    TempFileLocations TempFiles() const;
    std::filesystem::path Path() const { return scratch_.Path(); }

private:
    testsupport::ScratchDir scratch_;
};

// An application started on the folders with recording libraries and opener; with realKeys the
// Escape key is the program's own tracker of key events instead of the fake keys.
class StartedApp {
public:
    explicit StartedApp(AppFolders& folders, std::optional<std::string> location = {},
        bool automation = false, bool realKeys = false);
    ~StartedApp();

    CMapApp app;
    RecordingLibraries libraries;
    RecordingOpener opener;
    FakeKeys keys;
    std::unique_ptr<QSettings> profile;
    bool started = false;
    CMainFrame& Frame() { return *app.GetMainFrame(); }
};

// Runs the event loop, letting it wait between events as the program's own loop does while no
// input comes (command states follow only then), until the condition holds; false after 20 s.
inline bool IdleUntil(const std::function<bool()>& condition, int milliseconds = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Triggers the command's action and lets the user act on the modal dialog of that class it
// opens; false when no such dialog came up. A command that the last dialog or drawing pass left
// disabled is enabled again only once the program is idle: it is waited for, as a user waits
// for the menu item.
template <class Dialog>
bool RunCommandDialog(CMainFrame& frame, int id, const std::function<void(Dialog&)>& user)
{
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        sawDialog = dialog != nullptr;
        if (dialog)
            user(*dialog);
        // Whatever the user did, the dialog does not stay open after the test.
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    QAction* action = frame.Commands().Action(id);
    EXPECT_NE(action, nullptr);
    EXPECT_TRUE(action && IdleUntil([action] { return action->isEnabled(); }));
    if (action)
        action->trigger();
    return sawDialog;
}

// Alt and a letter reaches one item of the menu: fails for two items of one mnemonic (Qt's own
// reading of the texts).
void ExpectOneItemPerLetter(const QList<QAction*>& actions, const std::string& where);

} // namespace apptest
