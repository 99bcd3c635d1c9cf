// Saves that do not end well, in a program of their own: a copy of this test program that saves
// a map over and over is killed in the middle of a save, and what it left behind (the partly
// written map beside the map, the working copy's partial file in the temporary folder) goes when
// the map is next opened or saved and when the program next starts, while a save that still runs
// in another copy keeps its files. A save onto a full disk (a small file system of its own) says
// why it failed and leaves the map file as it was.
#include "app/map_document.h"
#include "graphics/graphics_library.h"
#include "mapmodel/map_data.h"
#include "platform/messages/message_ids.h"
#include "platform/net/internet_session.h"
#include "tests/app/app_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace apptest;

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderVariable = "MAPDESK_TEST_SAVE_FOLDER";
constexpr const char* kMapVariable = "MAPDESK_TEST_SAVE_MAP";
constexpr const char* kCountVariable = "MAPDESK_TEST_SAVE_COUNT";
constexpr const char* kFullDiskVariable = "MAPDESK_TEST_FULL_DISK";

std::string Sample()
{
    return MAPDESK_DATA_DIR "/sample.mdmap";
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The files in the folder whose names start with the text.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& start)
{
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind(start, 0) == 0)
            found.push_back(it->path());
    return found;
}

// This test program started again on one test of its own, the variables added to its
// environment, behind the wrapper's arguments.
std::unique_ptr<testsupport::ChildProcess> ChildTest(
    const std::string& test, const std::vector<std::string>& variables, std::vector<std::string> wrapper = {})
{
    wrapper.push_back(fs::read_symlink("/proc/self/exe").string());
    wrapper.push_back("--gtest_filter=" + test);
    wrapper.push_back("--gtest_also_run_disabled_tests");
    return std::make_unique<testsupport::ChildProcess>(wrapper, variables);
}

// The start-up options of the program on the folders of a test.
AppStartOptions OptionsOn(const fs::path& folder, QSettings& profile, IAppLibraries& libraries)
{
    AppStartOptions options;
    options.profile = &profile;
    options.tempFiles = TempFileLocations {folder / "cache" / "temp", folder / "data" / "temp-files.list"};
    options.libraries = &libraries;
    options.dataDirectory = MAPDESK_DATA_DIR;
    options.showWindow = false;
    options.automation = true;
    return options;
}

void Retitle(CMapDocument& document, int count)
{
    MapHeader header = *document.GetMapData()->GetHeader();
    header.title = "Saved " + std::to_string(count);
    document.GetMapData()->SetHeader(header);
    document.SetModifiedFlag(true);
}

// Saves, answering Yes to the question whether to save the sample map without a password.
bool Save(CMapDocument& document, CScriptedMessageSink& messages)
{
    messages.Answer({kAnswerYes});
    return document.OnSaveDocument();
}

// The messages shown but the question of Save.
std::vector<int> OtherMessages(const CScriptedMessageSink& messages)
{
    std::vector<int> ids;
    for (const int id : messages.ShownIds())
        if (id != kMsgSaveWithoutPassword)
            ids.push_back(id);
    return ids;
}

class InterruptedSaveTest : public ::testing::Test {
protected:
    InterruptedSaveTest()
    {
        StartGraphicsLibrary();
        fs::create_directories(folders_.Path() / "maps");
        fs::copy_file(Sample(), map_);
        fs::copy_file(Sample(), other_);
    }
    ~InterruptedSaveTest() override { StopGraphicsLibrary(); }

    fs::path TempFolder() const { return folders_.Path() / "cache" / "temp"; }
    // What a save of the map writes beside it before the finished file takes the map's name.
    std::vector<fs::path> PartialMaps(const fs::path& map) const
    {
        return FilesStartingWith(map.parent_path(), "." + map.filename().string() + ".saving-");
    }
    // What the compound-file writer leaves of a working copy it was writing: a hidden file
    // named after the copy.
    std::vector<fs::path> PartialWorkingCopies() const
    {
        return FilesStartingWith(TempFolder(), std::string(".") + CTempFileRegistry::kPrefix);
    }
    std::unique_ptr<testsupport::ChildProcess> SavingChild(int count = 0) const
    {
        return ChildTest("InterruptedSaveChild.DISABLED_SavesTheMapAgainAndAgain",
            {std::string(kFolderVariable) + "=" + folders_.Path().string(),
                std::string(kMapVariable) + "=" + map_.string(),
                std::string(kCountVariable) + "=" + std::to_string(count)});
    }
    // Kills a saving copy of the program the moment the files appear; false when no kill
    // caught them.
    bool KillWhileSaving(const std::function<std::vector<fs::path>()>& files)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            const std::unique_ptr<testsupport::ChildProcess> child = SavingChild();
            if (!child->Started())
                return false;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (files().empty() && child->Running() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            child->Signal(SIGKILL);
            child->Wait();
            if (!files().empty())
                return true;
        }
        return false;
    }

    AppFolders folders_;
    CScriptedMessageSink messages_;
    fs::path map_ = folders_.Path() / "maps" / "world.mdmap";
    fs::path other_ = folders_.Path() / "maps" / "other.mdmap";
};

TEST_F(InterruptedSaveTest, WhatAKilledSaveLeftGoesAtTheNextStartOpenAndSave)
{
    // Each saving copy tidies up after the one before, so every kind of leftover is looked at
    // before the next copy starts.
    ASSERT_TRUE(KillWhileSaving([&] { return PartialWorkingCopies(); }));
    {
        StartedApp started(folders_);
        ASSERT_TRUE(started.started);
        EXPECT_TRUE(PartialWorkingCopies().empty());
    }
    ASSERT_TRUE(KillWhileSaving([&] { return PartialMaps(map_); }));
    // A partial map of another map in the folder is that map's business.
    const fs::path othersPartial
        = other_.parent_path() / ("." + other_.filename().string() + ".saving-AbCd12");
    testsupport::WriteBytes(othersPartial, {1, 2, 3});
    auto started = std::make_unique<StartedApp>(folders_);
    ASSERT_TRUE(started->started);
    EXPECT_FALSE(PartialMaps(map_).empty());
    auto document = started->app.NewDocument();
    ASSERT_TRUE(document->OnOpenDocument(map_.string()));
    EXPECT_TRUE(PartialMaps(map_).empty());
    EXPECT_TRUE(fs::exists(othersPartial));

    // Killed again while the program runs: its next save of the map tidies up.
    ASSERT_TRUE(KillWhileSaving([&] { return PartialMaps(map_); }));
    Retitle(*document, 1);
    ASSERT_TRUE(Save(*document, messages_));
    EXPECT_TRUE(PartialMaps(map_).empty());
    EXPECT_TRUE(fs::exists(othersPartial));
    EXPECT_EQ(OtherMessages(messages_), std::vector<int> {});
    document.reset();
    auto reopened = started->app.NewDocument();
    ASSERT_TRUE(reopened->OnOpenDocument(map_.string()));
    EXPECT_EQ(reopened->GetMapData()->GetHeader()->title, "Saved 1");
}

// Another copy of the program saving the same map while this one opens and saves it: neither
// copy's saves fail because the other tidied up.
TEST_F(InterruptedSaveTest, ASaveRunningInAnotherCopyKeepsItsFiles)
{
    StartedApp started(folders_);
    ASSERT_TRUE(started.started);
    const std::unique_ptr<testsupport::ChildProcess> child = SavingChild(30);
    ASSERT_TRUE(child->Started());
    int saves = 0;
    while (child->Running()) {
        auto document = started.app.NewDocument();
        ASSERT_TRUE(document->OnOpenDocument(map_.string())) << saves;
        Retitle(*document, ++saves);
        EXPECT_TRUE(Save(*document, messages_));
    }
    EXPECT_EQ(child->Wait(), 0) << child->Output();
    EXPECT_GT(saves, 0);
    EXPECT_EQ(OtherMessages(messages_), std::vector<int> {});
}

// A map on a file system too small for its next save: the save says that the disk is full,
// and the map file and its folder are as they were.
TEST_F(InterruptedSaveTest, ASaveOntoAFullDiskSaysSoAndKeepsTheFile)
{
    const bool privateMounts
        = testsupport::RunCommand("unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt' "
                                  ">/dev/null 2>&1")
        == 0;
    REQUIRE_ORACLE(privateMounts, "a private mount namespace for a small file system (unshare -rm, tmpfs)");
    const fs::path disk = folders_.Path() / "disk";
    fs::create_directory(disk);
    const std::unique_ptr<testsupport::ChildProcess> child
        = ChildTest("InterruptedSaveChild.DISABLED_SavesOntoAFullDisk",
            {std::string(kFullDiskVariable) + "=" + disk.string()},
            {"unshare", "-rm", "sh", "-c", "mount -t tmpfs -o size=160k tmpfs \"$0\" && exec \"$@\"",
                disk.string()});
    ASSERT_TRUE(child->Started());
    EXPECT_EQ(child->Wait(), 0) << child->Output();
}

// The child programs of the tests above.
TEST(InterruptedSaveChild, DISABLED_SavesTheMapAgainAndAgain)
{
    const fs::path folder = Environment(kFolderVariable);
    const std::string map = Environment(kMapVariable);
    const int count = std::atoi(Environment(kCountVariable).c_str());
    ASSERT_FALSE(folder.empty());
    StartGraphicsLibrary();
    CScriptedMessageSink messages;
    QSettings profile(QString::fromStdString((folder / "profile.ini").string()), QSettings::IniFormat);
    RecordingLibraries libraries;
    CMapApp app;
    ASSERT_TRUE(app.InitInstance(OptionsOn(folder, profile, libraries)));
    const std::unique_ptr<CMapDocument> document = app.NewDocument();
    int failures = 0;
    bool opened = false;
    for (int i = 0; i < 100 && !opened; ++i)
        opened = document->OnOpenDocument(map);
    ASSERT_TRUE(opened);
    for (int i = 1; count == 0 || i <= count; ++i) {
        Retitle(*document, i);
        failures += Save(*document, messages) ? 0 : 1;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(OtherMessages(messages), std::vector<int> {});
    app.ExitInstance();
    StopGraphicsLibrary();
}

TEST(InterruptedSaveChild, DISABLED_SavesOntoAFullDisk)
{
    const fs::path disk = Environment(kFullDiskVariable);
    ASSERT_FALSE(disk.empty());
    StartGraphicsLibrary();
    CScriptedMessageSink messages;
    AppFolders folders;
    StartedApp started(folders);
    ASSERT_TRUE(started.started);
    const fs::path map = disk / "world.mdmap";
    fs::copy_file(Sample(), map);
    const std::vector<unsigned char> before = testsupport::ReadBytes(map);
    const std::unique_ptr<CMapDocument> document = started.app.NewDocument();
    ASSERT_TRUE(document->OnOpenDocument(map.string()));
    Retitle(*document, 1);
    EXPECT_FALSE(Save(*document, messages));
    ASSERT_FALSE(messages.Shown().empty());
    const MessageBoxRequest& said = messages.Shown().back();
    EXPECT_EQ(said.id, kMsgMapNotSaved);
    EXPECT_NE(said.text.find(std::strerror(ENOSPC)), std::string::npos) << said.text;
    EXPECT_EQ(testsupport::ReadBytes(map), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(disk), {}), 1) << "something left beside the map";
    EXPECT_TRUE(document->IsModified());
    StopGraphicsLibrary();
}

} // namespace
