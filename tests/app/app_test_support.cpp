/*
 * Sets up and takes down the started program for the application tests. Folder paths and the
 * profile come from one scratch directory, so tests share no settings or files; the start options
 * then hand the program pointers to recorders that live beside it in the same object.
 */
#include "tests/app/app_test_support.h"

#include <QKeySequence>

#include <map>

namespace apptest {

AppFolders::AppFolders()
{
    std::filesystem::create_directories(scratch_.Path() / "data");
}

std::unique_ptr<QSettings> AppFolders::OpenProfile() const
{
    return std::make_unique<QSettings>(
        QString::fromStdString((scratch_.Path() / "profile.ini").string()), QSettings::IniFormat);
}

TempFileLocations AppFolders::TempFiles() const
{
    return {scratch_.Path() / "cache" / "temp", scratch_.Path() / "data" / "temp-files.list"};
}

StartedApp::StartedApp(
    AppFolders& folders, std::optional<std::string> location, bool automation, bool realKeys)
    : profile(folders.OpenProfile())
{
    AppStartOptions options;
    options.location = std::move(location);
    options.automation = automation;
    options.profile = profile.get();
    options.tempFiles = folders.TempFiles();
    options.libraries = &libraries;
    // Null leaves the program with its own tracker of key events, which the fake keys would
    // otherwise replace.
    options.keyState = realKeys ? nullptr : &keys;
    options.opener = &opener;
    options.dataDirectory = MAPDESK_DATA_DIR;
    options.showWindow = false;
    started = app.InitInstance(options);
}

StartedApp::~StartedApp()
{
    // The program is the first member and so the last destroyed; shutting it down here happens
    // while the profile and recorders it points to still exist.
    app.ExitInstance();
}

void ExpectOneItemPerLetter(const QList<QAction*>& actions, const std::string& where)
{
    std::map<int, QString> seen;
    for (QAction* action : actions) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        if (key.isEmpty())
            continue;
        // With "&Open" and then "&Options" both read as Alt+O, the second insertion fails and at
        // still refers to "&Open", so the message names both.
        const auto [at, added] = seen.emplace(key[0].toCombined(), action->text());
        EXPECT_TRUE(added) << where << ": " << action->text().toStdString() << " and "
                           << at->second.toStdString();
    }
}

} // namespace apptest
