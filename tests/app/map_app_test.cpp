/*
 * These tests drive the application object through whole runs: start, opening locations, history,
 * temporary files and exit. Each run works on the fixture's folders and leaves traces the tests
 * compare: the library calls in their order, the locations handed to the desktop's opener, the
 * messages shown and the status bar's text. Several tests write the profile or a file list first,
 * start the application on it, and read the result after the run has ended, so the blocks that
 * bound a run's lifetime are part of what is tested.
 */
#include "app/command_ids.h"
#include "app/history_list.h"
#include "app/map_document.h"
#include "app/map_location.h"
#include "app/progress_status_bar.h"
#include "app/view/map_view.h"
#include "datasource/catalog/data_source_session.h"
#include "datasource/services/transfer_host.h"
#include "mapmodel/services/map_services.h"
#include "tests/app/app_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace apptest;

namespace {

// GoogleTest builds a new fixture for each test, so no profile or message carries over between
// tests. Within one test the folders outlive every application started in the body, which lets a
// second run find what the first one left.
class MapAppTest : public ::testing::Test {
protected:
    AppFolders folders_;
    CScriptedMessageSink messages_;
};

TEST_F(MapAppTest, StartsAndEndsTheLibrariesInOrder)
{
    // Declared outside the block because the recorded list belongs to the started application and
    // is gone once that is destroyed.
    std::vector<std::string> calls;
    {
        StartedApp started(folders_);
        ASSERT_TRUE(started.started);
        EXPECT_EQ(started.libraries.calls,
            (std::vector<std::string> {"OpenInternetSession(MapDesk)", "StartGraphicsLibrary",
                "SetDictionaryDirectory(" MAPDESK_DATA_DIR ")", "LoadErrorFormats", "LoadUnitNames"}));
        // The map model reaches the application and its temporary files.
        EXPECT_EQ(GetMapModelServices().app, &started.app);
        EXPECT_EQ(GetMapModelServices().tempFiles, started.app.TempFiles());
        EXPECT_EQ(GetMainFrame(), started.app.GetMainFrame());
        ASSERT_NE(GetTransferHost(), nullptr);
        // The data servers' accounts and catalogue of the run start empty.
        ASSERT_NE(started.app.DataSources(), nullptr);
        EXPECT_EQ(GetDataSourceSession(), started.app.DataSources());
        EXPECT_TRUE(started.app.DataSources()->Accounts().empty());
        // Drops the start's calls, so that the list compared below holds the exit's alone.
        started.libraries.calls.clear();
        // Called by hand while the object still exists: the services, the transfer host and the
        // data source session can then be seen to be withdrawn by the exit itself.
        started.app.ExitInstance();
        calls = started.libraries.calls;
        EXPECT_EQ(GetMapModelServices().app, nullptr);
        EXPECT_EQ(GetTransferHost(), nullptr);
        EXPECT_EQ(started.app.DataSources(), nullptr);
        EXPECT_EQ(GetDataSourceSession(), nullptr);
    }
    EXPECT_EQ(calls,
        (std::vector<std::string> {"CloseInternetSession", "StopGraphicsLibrary", "FreeErrorFormats"}));
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(MapAppTest, ALibraryThatCannotStartEndsTheProgramWithItsMessage)
{
    struct Case {
        bool internet;
        int graphics;
        int message;
        std::vector<std::string> exitCalls;
    };
    // Without internet the start stops at its first step, so the exit has nothing to undo. With a
    // graphics result of 0 the session is already open and must be closed, but the graphics
    // library, which never started, is not stopped.
    const Case cases[] = {
        {false, 1, 62506, {}},
        {true, 0, 101, {"CloseInternetSession"}},
    };
    for (const Case& c : cases) {
        // The sink is shared by both cases, and the check below expects exactly one message id.
        messages_.Clear();
        CMapApp app;
        RecordingLibraries libraries;
        libraries.internetWorks = c.internet;
        libraries.graphicsResult = c.graphics;
        auto profile = folders_.OpenProfile();
        AppStartOptions options;
        // The options hold plain pointers; the profile and the libraries stay owned by this loop
        // body. Both are destroyed before the application, which was declared first, so the exit
        // has to run inside the body.
        options.profile = profile.get();
        options.tempFiles = folders_.TempFiles();
        options.libraries = &libraries;
        options.showWindow = false;
        EXPECT_FALSE(app.InitInstance(options));
        EXPECT_EQ(messages_.ShownIds(), std::vector<int> {c.message});
        EXPECT_EQ(app.GetMainFrame(), nullptr);
        libraries.calls.clear();
        app.ExitInstance();
        EXPECT_EQ(libraries.calls, c.exitCalls);
    }
}

TEST_F(MapAppTest, ReadsTheProfileAndFallsBackOnDamagedValues)
{
    {
        // The inner block destroys the settings object before the application starts, which writes
        // its values out to the profile.
        auto profile = folders_.OpenProfile();
        profile->setValue("Settings/MetricUnits", 1);
        // A word where a number belongs: the variant read is 1. The list stored for
        // MaximizeMapWindows is no number either and reads as true.
        profile->setValue("Settings/ToolbarVariant", "wide");
        profile->setValue("Settings/OneWindowPerMap", 1);
        profile->setValue("Settings/MaximizeMapWindows", QStringList {"x", "y"});
        profile->setValue("Settings/Home", "/maps/home.mdmap#view:lat=50&lon=8&width=2000");
    }
    StartedApp started(folders_);
    EXPECT_EQ(started.app.MetricUnits(), 1);
    EXPECT_EQ(started.app.ToolbarVariant(), 1);
    EXPECT_TRUE(started.app.OneWindowPerMap());
    EXPECT_TRUE(started.app.MaximizeMapWindows());
    std::string home;
    started.app.GetHomeLocation(home);
    EXPECT_EQ(home, "/maps/home.mdmap");
    // The home is cut at the "#", and the separator stays with the request, so the two parts
    // joined give the stored value again.
    EXPECT_EQ(started.app.HomeViewRequest(), "#view:lat=50&lon=8&width=2000");
    // With no location on the command line the home map is opened; there is no such map, so its
    // view request goes with the window that could not be made: the next map opened is not
    // given it.
    EXPECT_TRUE(started.Frame().MapFrames().empty());
    CMapDocument* next = started.app.OpenDocumentFile(MAPDESK_DATA_DIR "/sample.mdmap");
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->Views().size(), 1u);
    EXPECT_FALSE(next->Views().front()->HasViewRequest());
}

TEST_F(MapAppTest, TheVersionTextAndItsMajorAndMinorNumbers)
{
    CMapApp app;
    std::string text;
    ASSERT_TRUE(app.GetVersionMajorMinor(text, false));
    EXPECT_EQ(text, MAPDESK_VERSION);
    ASSERT_TRUE(app.GetVersionMajorMinor(text, true));
    // The short form must be a prefix of the full version, and the next check wants exactly one
    // dot in it. For a version 3.1.4, "3.1" passes both, while "3.1.4" and "3" fail on the dots.
    EXPECT_EQ(text + text.substr(0, 0), std::string(MAPDESK_VERSION).substr(0, text.size()));
    EXPECT_EQ(std::count(text.begin(), text.end(), '.'), 1);
    EXPECT_TRUE(app.GetVersionString("ProductVersion", text));
    EXPECT_FALSE(app.GetVersionString("NoSuchValue", text));
    std::string directory;
    ASSERT_TRUE(app.GetModuleDirectory(directory));
    EXPECT_EQ(directory.back(), '/');
}

TEST_F(MapAppTest, ALocationThatIsNoMapGoesToTheDesktopsOpener)
{
    StartedApp started(folders_);
    EXPECT_EQ(started.app.OpenDocumentFile("https://example.org/page.html"), nullptr);
    EXPECT_EQ(started.opener.opened, std::vector<std::string> {"https://example.org/page.html"});
    EXPECT_EQ(started.Frame().StatusBar()->PaneText(0), "Ready");
    EXPECT_FALSE(started.Frame().IsBusy());

    started.opener.result = 1; // the opener failed and said why
    started.app.OpenDocumentFile("/home/ann/notes.txt");
    EXPECT_EQ(
        started.Frame().StatusBar()->PaneText(0), "/home/ann/notes.txt cannot be opened with its program.");
    EXPECT_EQ(started.app.OpenDocumentFile(""), nullptr);
    // The count stays at the two calls above, the failed one included: an empty location never
    // reaches the opener.
    EXPECT_EQ(started.opener.opened.size(), 2u);
}

// The TAB part names the file that holds the map already: nothing is fetched, and the document
// keeps the location without view request and TAB part. The view takes the request.
TEST_F(MapAppTest, AMapLocationIsSplitAndItsViewRequestKept)
{
    StartedApp started(folders_);
    const std::string sample = MAPDESK_DATA_DIR "/sample.mdmap";
    CMapDocument* document = started.app.OpenDocumentFile(sample + "#view:lat=1&lon=2&width=3");
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(started.opener.opened.empty());
    EXPECT_EQ(document->GetLocation(), sample);
    ASSERT_EQ(document->Views().size(), 1u);
    // Opened without a "#view:" part, the same map leaves its view with no request, as the home
    // map test shows.
    EXPECT_TRUE(document->Views().front()->HasViewRequest());
    EXPECT_TRUE(messages_.Shown().empty());
}

// Transfers reach the main frame and the temporary files through the host the application
// installs; once the program closes they see themselves cancelled.
TEST_F(MapAppTest, TheTransferHostServesTheFrameUntilTheProgramCloses)
{
    StartedApp started(folders_);
    ITransferHost* host = GetTransferHost();
    ASSERT_NE(host, nullptr);
    host->SetBusy(true);
    EXPECT_TRUE(started.Frame().IsBusy());
    EXPECT_FALSE(host->IsCancelRequested());
    host->SetStatusText("Connecting to example.org ...");
    EXPECT_EQ(started.Frame().StatusBar()->PaneText(0), "Connecting to example.org ...");
    host->SetProgress(60, "60%");
    EXPECT_EQ(started.Frame().StatusBar()->ProgressPane()->Value(), 60);
    std::string name;
    ASSERT_TRUE(host->CreateTempFile(name));
    std::string renamed = name + ".html";
    EXPECT_TRUE(host->RenameAndRegister(name, renamed));
    EXPECT_TRUE(std::filesystem::exists(renamed));
    host->SetBusy(false);
    started.app.SetClosing(true);
    EXPECT_TRUE(host->IsCancelRequested());
    // Takes the closing state back before the application is torn down at the end of the scope.
    started.app.SetClosing(false);
}

TEST_F(MapAppTest, WhileClosingNothingOpens)
{
    StartedApp started(folders_);
    started.app.SetClosing(true);
    EXPECT_EQ(started.app.OpenDocumentFile("https://example.org/page.html"), nullptr);
    EXPECT_TRUE(started.opener.opened.empty());
    started.app.SetClosing(false);
}

TEST_F(MapAppTest, TheCommandLineLocationIsOpenedUnlessStartedByAnotherProgram)
{
    {
        StartedApp started(folders_, std::string("https://example.org/a.html"));
        EXPECT_EQ(started.opener.opened, std::vector<std::string> {"https://example.org/a.html"});
    }
    {
        StartedApp started(folders_, std::string("https://example.org/a.html"), true);
        EXPECT_TRUE(started.opener.opened.empty());
        EXPECT_TRUE(started.started);
    }
}

TEST_F(MapAppTest, HistoryIsLoadedAtStartWrittenAtExitAndItsEntriesOpen)
{
    {
        auto profile = folders_.OpenProfile();
        profile->setValue("History/Entry1", "https://example.org/first.html,First");
    }
    {
        StartedApp started(folders_);
        started.app.AddToHistory("/maps/new.mdmap", "New map");
        std::vector<std::string> keys;
        started.app.History()->AppendAllEntries(keys);
        // A new entry goes to the front, so the one loaded from the profile moves from index 0 to
        // index 1, where the command below finds it.
        EXPECT_EQ(keys, (std::vector<std::string> {"/maps/new.mdmap", "https://example.org/first.html"}));
        EXPECT_TRUE(started.app.OnOpenHistoryEntry(cmd::kFirstHistoryEntry + 1));
        EXPECT_EQ(started.opener.opened, std::vector<std::string> {"https://example.org/first.html"});
        // The command still counts as handled, though only two entries exist and nothing is
        // opened.
        EXPECT_TRUE(started.app.OnOpenHistoryEntry(cmd::kFirstHistoryEntry + 7)); // no such entry
        EXPECT_EQ(started.opener.opened.size(), 1u);
        // Nothing is written before the exit.
        EXPECT_FALSE(folders_.OpenProfile()->contains("History/Entry2"));
    }
    auto profile = folders_.OpenProfile();
    EXPECT_EQ(profile->value("History/Entry1").toString(), "/maps/new.mdmap,New map");
    EXPECT_EQ(profile->value("History/Entry2").toString(), "https://example.org/first.html,First");
}

TEST_F(MapAppTest, TheTemporaryFilesOfARunGoAtItsEndAndLeftoversAtTheNextStart)
{
    std::string made;
    {
        StartedApp started(folders_);
        ASSERT_TRUE(started.app.TempFiles()->CreateTempFile(made));
        EXPECT_TRUE(std::filesystem::exists(made));
        // The map model makes its temporary files through the same registry.
        std::string other;
        ASSERT_TRUE(GetMapModelServices().tempFiles->CreateTempFile(other));
    }
    EXPECT_FALSE(std::filesystem::exists(made));
    // A crashed run's list: purged at the next start.
    std::filesystem::path leftover = folders_.TempFiles().folder / "mdkLeftover";
    // Both streams are temporaries that close at the end of their statement, so the file and the
    // list naming it are on disk before the next start reads them.
    std::ofstream(leftover) << "x";
    std::ofstream(folders_.TempFiles().listFile) << leftover.string() << "\n";
    StartedApp next(folders_);
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

TEST_F(MapAppTest, AMissingDataFolderIsReportedAndTheProgramRuns)
{
    CMapApp app;
    RecordingLibraries libraries;
    auto profile = folders_.OpenProfile();
    AppStartOptions options;
    options.profile = profile.get();
    options.tempFiles = folders_.TempFiles();
    options.libraries = &libraries;
    options.dataDirectory = (folders_.Path() / "no-such-folder").string();
    options.showWindow = false;
    // Unlike a library that fails, a missing data folder brings a message but lets the start
    // succeed.
    EXPECT_TRUE(app.InitInstance(options));
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {62200});
    EXPECT_NE(messages_.Shown()[0].text.find("no-such-folder"), std::string::npos);
    app.ExitInstance();
}

} // namespace
