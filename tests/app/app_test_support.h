// What the application tests share: a private profile and temporary folder per test, the
// libraries and the desktop opener replaced by recorders, and a started application.
#pragma once

#include "app/app_libraries.h"
#include "app/document_opener.h"
#include "app/escape_key_state.h"
#include "app/map_app.h"
#include "platform/messages/scripted_message_sink.h"
#include "tests/main/test_support.h"

#include <QSettings>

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
    bool IsEscapeDown() const override { return escapeDown; }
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

// An application started on the folders with recording libraries and opener.
class StartedApp {
public:
    explicit StartedApp(
        AppFolders& folders, std::optional<std::string> location = {}, bool automation = false);
    ~StartedApp();

    CMapApp app;
    RecordingLibraries libraries;
    RecordingOpener opener;
    FakeKeys keys;
    std::unique_ptr<QSettings> profile;
    bool started = false;
    CMainFrame& Frame() { return *app.GetMainFrame(); }
};

} // namespace apptest
