// The map document: opening the sample map from a file and from the reference data server,
// saving it and saving it under a new name, the failures on the way (each with its one message),
// and the questions asked before unsaved changes would be lost.
#include "app/command_ids.h"
#include "app/history_list.h"
#include "app/location_source.h"
#include "app/map_child_frame.h"
#include "app/map_document.h"
#include "app/map_properties_command.h"
#include "compress/compressed_file.h"
#include "graphics/graphics_library.h"
#include "mapmodel/map_data.h"
#include "platform/messages/message_ids.h"
#include "platform/net/internet_session.h"
#include "tests/app/app_test_support.h"
#include "tests/datasource/data_server.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>

using namespace apptest;

namespace {

std::string Sample()
{
    // The two literals are joined at compile time, so MAPDESK_DATA_DIR must be defined as a string
    // literal, not as a variable.
    return MAPDESK_DATA_DIR "/sample.mdmap";
}

// Counts by stepping a new iterator until Next() returns false, so each call starts from the
// beginning and a map without layers gives 0.
int LayerCount(CMapData& map)
{
    int count = 0;
    CLayerIterator layers(map);
    while (layers.Next())
        ++count;
    return count;
}

// A folder nobody may create files in, the superuser included (the immutable flag where the
// file system has one); false when this machine cannot make one.
bool MakeUnwritable(const std::filesystem::path& folder)
{
    // This replaces the whole mode, so the write bits of owner, group and others are all gone. It
    // has to come before the immutable flag, since the mode of an immutable folder can no longer
    // be changed.
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The superuser passes over the mode bits, so for that user the folder needs the immutable
    // flag as well.
    if (geteuid() == 0) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // The flag is added to the flags just read, so the folder's other attributes stay as
            // they are.
            flags |= FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            close(fd);
    }
    // The outcome is tested by creating a file rather than judged from the calls above: the ioctl
    // may be unsupported or refused, and its result is not looked at when the flag is set.
    const std::filesystem::path probe = folder / "probe";
    std::ofstream out(probe);
    if (!out)
        return true;
    // Reaching this point means the folder still takes files. The probe is removed again, but the
    // changed mode stays, so the caller calls MakeWritable after a false result too.
    out.close();
    std::filesystem::remove(probe);
    return false;
}

// Undoes MakeUnwritable whatever that returned. The immutable flag goes first, because while it is
// set the change of mode at the end would fail, and this form of permissions() throws on failure.
void MakeWritable(const std::filesystem::path& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0)
        close(fd);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

// Gives each test its own folders, a running program and scripted answers to messages. Tests reach
// documents through Document(), or through started_.app where the main window matters, and then
// compare the ids the sink recorded with the ones expected.
class MapDocumentTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so Maps() can already use folders_ and the
    // program object exists before the graphics library and the session start.
    MapDocumentTest()
    {
        StartGraphicsLibrary();
        OpenInternetSession("MapDesk tests");
        std::filesystem::create_directories(Maps());
    }
    ~MapDocumentTest() override
    {
        // Shutdown runs in the reverse order of the constructor, and before the members are
        // destroyed, so started_ still exists here. A document local to a test is already gone by
        // then.
        CloseInternetSession();
        StopGraphicsLibrary();
    }

    std::filesystem::path Maps() const { return folders_.Path() / "maps"; }
    std::string CopyOfSample(const std::string& name) const
    {
        const std::filesystem::path copy = Maps() / name;
        // Overwriting lets a loop take the same name again and begin with an unedited map. Without
        // this option copy_file throws when the name exists.
        std::filesystem::copy_file(Sample(), copy, std::filesystem::copy_options::overwrite_existing);
        return copy.string();
    }
    // A document whose Save As answers with the given path (none: cancelled).
    std::unique_ptr<CMapDocument> Document(std::optional<std::string> saveAs = {})
    {
        auto document = started_.app.NewDocument();
        // The callback holds a pointer to the fixture, so the document must not outlive it. The
        // proposed name is recorded even when the answer is a cancel, so an empty proposals_
        // proves that no prompt appeared.
        document->SetSavePrompt([this, saveAs](const std::string& proposed) {
            proposals_.push_back(proposed);
            return saveAs;
        });
        return document;
    }
    // The map's title changed, as an edit in the properties would.
    static void Retitle(CMapDocument& document, const std::string& title)
    {
        // The header is copied, changed and set as a whole, so fields other than the title keep
        // their values. The modified flag is set explicitly, so tests do not depend on SetHeader
        // doing it.
        MapHeader header = *document.GetMapData()->GetHeader();
        header.title = title;
        document.GetMapData()->SetHeader(header);
        document.SetModifiedFlag(true);
    }
    std::string TitleInFile(const std::string& file)
    {
        // A second document reads the title from disk, so the result shows what was really written
        // and not what the edited document holds in memory. A failed open gives a marker text,
        // because there is then no header to read.
        auto reopened = Document();
        return reopened->OnOpenDocument(file) ? reopened->GetMapData()->GetHeader()->title : "(not opened)";
    }

    // The order of these members matters: started_ is built from folders_, so folders_ must come
    // first. Destruction runs backwards, so the folders and the message sink outlast the program.
    AppFolders folders_;
    CScriptedMessageSink messages_;
    StartedApp started_ {folders_};
    std::vector<std::string> proposals_;
};

TEST_F(MapDocumentTest, AMapFileOpensWithItsFileInTheTitleAndSavesInPlace)
{
    const std::string file = CopyOfSample("world.mdmap");
    // No Save As path is given, so a save that did ask for a name would be cancelled.
    auto document = Document();
    ASSERT_TRUE(document->OnOpenDocument(file));
    CMapData& map = *document->GetMapData();
    ASSERT_TRUE(map.IsLoaded());
    const std::string title = map.GetHeader()->title;
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(document->GetLocation(), file);
    EXPECT_EQ(document->LocalMapFile(), file);
    EXPECT_EQ(document->GetTitle(), title + " (" + file + ")");
    EXPECT_GT(LayerCount(map), 0);
    EXPECT_FALSE(started_.Frame().IsBusy());

    Retitle(*document, "Renamed world");
    messages_.Answer({kAnswerYes});
    ASSERT_TRUE(document->DoFileSave());
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(proposals_.empty()); // no Save As
    EXPECT_FALSE(started_.Frame().IsBusy());
    EXPECT_EQ(TitleInFile(file), "Renamed world");
    // Checked last, so it also shows that neither opening the file nor reopening it in TitleInFile
    // put up a message.
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgSaveWithoutPassword});
}

TEST_F(MapDocumentTest, ADownloadedMapHasNoFileSoSaveAsksForOneAndRemembersIt)
{
    testsupport::CDataServer server;
    const std::string location = server.Url("/sample.mdmap");
    const std::string target = (Maps() / "saved.mdmap").string();
    auto document = Document(target);
    ASSERT_TRUE(document->OnOpenDocument(location));
    // A copy, because the document's own title is compared after the save, when the file name has
    // been added to it.
    const MapHeader downloaded = *document->GetMapData()->GetHeader();
    EXPECT_EQ(document->GetLocation(), location);
    EXPECT_TRUE(document->LocalMapFile().empty());
    EXPECT_EQ(document->GetTitle(), downloaded.title);

    messages_.Answer({kAnswerYes});
    ASSERT_TRUE(document->DoFileSave());
    // For a download the proposal is just the last part of the address, without a folder. A map
    // opened from a file proposes its full path instead, as the next test expects.
    EXPECT_EQ(proposals_, std::vector<std::string> {"sample.mdmap"});
    EXPECT_EQ(document->GetLocation(), target);
    EXPECT_EQ(document->LocalMapFile(), target);
    EXPECT_EQ(document->GetTitle(), downloaded.title + " (" + target + ")");
    // A history entry, but not one of this run's visits.
    const auto& entries = started_.app.History()->Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().key, target);
    EXPECT_EQ(entries.front().visited, 0);

    auto reopened = Document();
    ASSERT_TRUE(reopened->OnOpenDocument(target));
    EXPECT_EQ(*reopened->GetMapData()->GetHeader(), *document->GetMapData()->GetHeader());
    EXPECT_EQ(LayerCount(*reopened->GetMapData()), LayerCount(*document->GetMapData()));
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgSaveWithoutPassword});
}

TEST_F(MapDocumentTest, SaveAsOntoANewNameFromAFileAndCancelled)
{
    const std::string file = CopyOfSample("first.mdmap");
    const std::string second = (Maps() / "second.mdmap").string();
    auto document = Document(second);
    ASSERT_TRUE(document->OnOpenDocument(file));
    Retitle(*document, "Second");
    messages_.Answer({kAnswerYes});
    ASSERT_TRUE(document->DoSaveAs());
    EXPECT_EQ(proposals_, std::vector<std::string> {file});
    EXPECT_EQ(document->LocalMapFile(), second);
    EXPECT_EQ(TitleInFile(second), "Second");
    // Save As moves the document to the new file and leaves the first one unchanged, so the old
    // file must still have its old title.
    EXPECT_NE(TitleInFile(file), "Second");

    auto cancelled = Document(std::nullopt);
    ASSERT_TRUE(cancelled->OnOpenDocument(file));
    EXPECT_FALSE(cancelled->DoSaveAs());
    EXPECT_EQ(cancelled->LocalMapFile(), file);
    // The list covers both documents. It still holds a single id, so the cancelled Save As ended
    // before the password question.
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgSaveWithoutPassword});
}

TEST_F(MapDocumentTest, ASaveThatFailsLeavesTheFileAndTheMapAsTheyWere)
{
    const std::string file = CopyOfSample("kept.mdmap");
    const std::vector<unsigned char> before = testsupport::ReadBytes(file);
    auto document = Document();
    ASSERT_TRUE(document->OnOpenDocument(file));
    Retitle(*document, "Not saved");
    // Header and layer count are taken after the edit and before the save, since a failed save
    // must keep the edited state and not fall back to the one on disk.
    const MapHeader edited = *document->GetMapData()->GetHeader();
    const int layers = LayerCount(*document->GetMapData());
    if (!MakeUnwritable(Maps())) {
        // GTEST_SKIP returns from the test at once, so the folder has to be restored before it.
        MakeWritable(Maps());
        GTEST_SKIP() << "no folder can be made unwritable here";
    }
    messages_.Answer({kAnswerYes});
    // The map file itself keeps its permissions; just its folder is closed to new files. The test
    // therefore relies on a save that has to create a file beside the map.
    const bool saved = document->DoFileSave();
    // Restored before anything is checked, so that no failing check can leave a locked folder
    // behind.
    MakeWritable(Maps());
    EXPECT_FALSE(saved);
    EXPECT_EQ(messages_.ShownIds(), (std::vector<int> {kMsgSaveWithoutPassword, kMsgMapNotSaved}));
    EXPECT_EQ(testsupport::ReadBytes(file), before);
    // The folder held kept.mdmap alone, so a count of 1 shows that no partly written file stayed
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Maps()), {}), 1); // nothing left over
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(*document->GetMapData()->GetHeader(), edited);
    EXPECT_EQ(LayerCount(*document->GetMapData()), layers);
    EXPECT_EQ(document->LocalMapFile(), file);
    EXPECT_FALSE(started_.Frame().IsBusy());
}

// Each failed open shows one message (the transfer's own, or the document's) and leaves the
// document empty.
TEST_F(MapDocumentTest, FailedOpensLeaveTheDocumentEmptyWithOneMessage)
{
    testsupport::CDataServer server;
    const std::filesystem::path garbage = Maps() / "garbage.mdmap";
    testsupport::WriteBytes(garbage, std::vector<unsigned char>(100, 'x'));
    // A compressed file whose content is no compound file.
    const std::filesystem::path plain = Maps() / "plain.txt";
    testsupport::WriteBytes(plain, std::vector<unsigned char>(5000, 'y'));
    const std::filesystem::path packed = Maps() / "packed.mdmap";
    ASSERT_EQ(CompressFile(plain.string(), packed.string()), 0);
    struct Case {
        std::string location;
        int message; // 0: any message of the transfer, but not the document's
    };
    const Case cases[] = {
        {garbage.string(), kMsgMapNotOpened},
        {"file://" + garbage.string(), kMsgMapNotOpened},
        {packed.string(), kMsgMapFileNotOpened},
        {server.Url("/missing.mdmap"), 0},
        {server.Url("/k/errordoc-5/sample.mdmap"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        // One sink serves all rounds, so it is emptied here to make the count of one below apply
        // to this location alone.
        messages_.Clear();
        auto document = Document();
        EXPECT_FALSE(document->OnOpenDocument(c.location));
        EXPECT_FALSE(document->GetMapData()->IsLoaded());
        EXPECT_TRUE(document->GetLocation().empty());
        EXPECT_TRUE(document->LocalMapFile().empty());
        // An assertion that stops the test, because front() below may not be called on an empty
        // list.
        ASSERT_EQ(messages_.Shown().size(), 1u);
        if (c.message != 0)
            EXPECT_EQ(messages_.ShownIds().front(), c.message);
        else
            EXPECT_NE(messages_.ShownIds().front(), kMsgMapNotOpened);
        EXPECT_FALSE(started_.Frame().IsBusy());
    }
}

// A reload asked for fetches the map past every cache once; the next open fetches as usual.
TEST_F(MapDocumentTest, AReloadFetchesPastTheCachesOnce)
{
    testsupport::CDataServer server;
    auto document = Document();
    std::vector<bool> pastCaches;
    // Both rounds use the same document, so the second one shows that the first open used the
    // reload request up.
    for (bool reload : {true, false}) {
        if (reload)
            EXPECT_EQ(document->RequestReload(), 1);
        // The requests of the previous round must be gone before the next open. Otherwise its
        // no-cache would be found again and the second entry would be true as well.
        server.Reset();
        ASSERT_TRUE(document->OnOpenDocument(server.Url("/sample.mdmap")));
        pastCaches.push_back(server.RecordedRequests().find("no-cache") != std::string::npos);
    }
    EXPECT_EQ(pastCaches, (std::vector<bool> {true, false}));
}

// Where the content of a location is found: in place, after the local-file prefix, after a TAB,
// or downloaded into a registered temporary file.
TEST_F(MapDocumentTest, EveryLocationBecomesALocalFile)
{
    testsupport::CDataServer server;
    const std::string file = CopyOfSample("here.mdmap");
    struct Case {
        std::string location;
        std::string localFile; // empty: a new temporary file
        std::string locationAfter;
    };
    // A TAB belongs to the name of the file.
    const std::string tabbed = CopyOfSample("with\ttab.mdmap");
    const Case cases[] = {
        {file, file, file},
        {"file://" + file, file, "file://" + file},
        {tabbed, tabbed, tabbed},
        {server.Url("/sample.mdmap"), "", server.Url("/sample.mdmap")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        // FetchLocation takes the location by reference, so it gets a copy and the table entry
        // stays intact for the comparison with locationAfter.
        std::string location = c.location, local;
        // Starts as true, so the cases that name a local file pass just when the call sets it to
        // false.
        bool temporary = true;
        // As every long operation, the fetch runs in the busy state (outside it, a stop is asked).
        started_.Frame().SetBusy(true);
        EXPECT_EQ(started_.app.Files()->FetchLocation(location, local, temporary, {}, {}, kTransferOpenMap),
            kTransferData);
        started_.Frame().SetBusy(false);
        EXPECT_EQ(location, c.locationAfter);
        // Exactly the download, whose localFile is empty, must be reported as temporary. Its name
        // cannot be known beforehand, so its bytes are compared with the sample instead.
        EXPECT_EQ(temporary, c.localFile.empty());
        if (c.localFile.empty())
            EXPECT_EQ(testsupport::ReadBytes(local), testsupport::ReadBytes(Sample()));
        else
            EXPECT_EQ(local, c.localFile);
    }
    EXPECT_TRUE(messages_.Shown().empty());
}

// The main frame's compressed-file form: a round trip with the progress pane, and a stream of an
// unknown method that is refused instead of expanding into nothing.
TEST_F(MapDocumentTest, TheCompressedFileFormRoundTripsAndRefusesAnUnknownMethod)
{
    const std::filesystem::path source = Maps() / "source.bin";
    std::vector<unsigned char> bytes(300000);
    // The pattern repeats after 251 bytes, running 0, 7, 14 and so on, with byte 36 giving 252 %
    // 251 = 1. It compresses well, yet neighbouring bytes differ, so lost or shifted data shows in
    // the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>((i * 7) % 251);
    testsupport::WriteBytes(source, bytes);
    const std::string packed = (Maps() / "packed").string(), back = (Maps() / "back").string();
    CMainFrame& frame = started_.Frame();
    ASSERT_EQ(frame.CompressFile(source.string(), packed, true), 0);
    ASSERT_EQ(frame.DecompressFile(packed, back, true), 0);
    EXPECT_EQ(testsupport::ReadBytes(back), bytes);

    std::vector<unsigned char> damaged = testsupport::ReadBytes(packed);
    // The method is a two-byte number with the high byte first, so 0 and 7 make 0 * 256 + 7 = 7.
    // The rest of the stream stays valid, which leaves the method as the reason for the refusal.
    damaged[12] = 0;
    damaged[13] = 7; // method 7
    testsupport::WriteBytes(packed, damaged);
    EXPECT_EQ(frame.DecompressFile(packed, back, false), -1);
    EXPECT_EQ(frame.CompressFile((Maps() / "none").string(), packed, false), -1);
}

// Unsaved changes are never lost without a question, and the question can still save.
TEST_F(MapDocumentTest, UnsavedChangesAreAskedAboutBeforeTheyAreLost)
{
    struct Case {
        const char* what;
        int answer;
        bool useSecondMap; // open another map into the window instead of closing the program
        bool keepsRunning;
        bool saved;
    };
    const Case cases[] = {
        {"the program closes, Yes saves first", kAnswerYes, false, false, true},
        {"the program closes, No drops the changes", kAnswerNo, false, false, false},
        {"the program closes, Cancel keeps it running", kAnswerCancel, false, true, false},
        {"another map into the window, Cancel keeps the edited one", kAnswerCancel, true, true, false},
        {"another map into the window, No replaces it", kAnswerNo, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMapApp& app = started_.app;
        CMainFrame& frame = started_.Frame();
        // Copied afresh in each round, because the round that answers Yes leaves the title
        // "Edited" in the file.
        const std::string file = CopyOfSample("asked.mdmap");
        const std::string other = CopyOfSample("other.mdmap");
        CMapDocument* document = app.OpenDocumentFile(file);
        ASSERT_NE(document, nullptr);
        Retitle(*document, "Edited");
        messages_.Clear();
        // The first answer is for the question about unsaved changes. The second is for the
        // password question, which comes up just when the first answer leads to a save.
        messages_.Answer({c.answer, kAnswerYes});
        bool running = true;
        if (c.useSecondMap) {
            // Here running means that the edited map was kept: Cancel makes the open return null
            // and gives true, while No returns the new document and gives false.
            running = app.OpenDocumentFile(other) == nullptr;
            // One window in both cases, since the second map replaces the first in its window and
            // does not add another.
            EXPECT_EQ(frame.MapFrames().size(), 1u);
        } else {
            // close() returns false when the window refuses to close, which is what Cancel must
            // bring about.
            running = !frame.close();
            EXPECT_EQ(app.IsClosing(), !running);
        }
        // The same program object serves the next round, so the closing state must not carry over.
        app.SetClosing(false);
        std::vector<int> asked {kMsgSaveChanges};
        if (c.saved)
            asked.push_back(kMsgSaveWithoutPassword);
        EXPECT_EQ(messages_.ShownIds(), asked);
        EXPECT_EQ(running, c.keepsRunning);
        if (c.keepsRunning) {
            ASSERT_EQ(frame.MapFrames().size(), 1u);
            EXPECT_TRUE(frame.MapFrames().front()->Document().IsModified());
            EXPECT_EQ(frame.MapFrames().front()->Document().GetLocation(), file);
        }
        app.CloseAllDocuments();
        // Qt carries out deleteLater() from an event loop, and none is running here. Sending the
        // deferred deletions by hand removes the closed windows before they are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame.MapFrames().empty());
        // Compares two truth values, so the file must hold the new title after Yes and must not
        // hold it after No or Cancel.
        EXPECT_EQ(TitleInFile(file) == "Edited", c.saved);
    }
}

// The properties command gets copies; OK applies a new name (title and views), a new password
// (the header only) and a new width (the extent around the same centre).
TEST_F(MapDocumentTest, ThePropertiesCommandEditsCopiesAndOkAppliesThem)
{
    // Stands in for the dialog: it applies change to the values it is given and then reports OK or
    // Cancel through accept. The edit is made even when the answer is Cancel, so an unchanged
    // header proves that the document handed out copies.
    class Edit : public IMapPropertiesCommand {
    public:
        // Must be set before OnProperties runs, since calling an empty std::function throws.
        std::function<void(MapPropertiesValues&)> change;
        bool accept = true;
        bool Run(MapPropertiesValues& edit, QWidget*) override
        {
            change(edit);
            return accept;
        }
    } command;
    const std::string file = CopyOfSample("props.mdmap");
    auto document = Document();
    ASSERT_TRUE(document->OnOpenDocument(file));
    // The program's command is the properties sheet; this test answers in its place.
    EXPECT_NE(dynamic_cast<CMapPropertiesSheetCommand*>(started_.app.MapPropertiesCommand()), nullptr);
    // The document gets a pointer to a local object. The command is declared before the document
    // and so is destroyed after it.
    document->SetPropertiesCommand(&command);
    CCommandUi ui;
    EXPECT_TRUE(document->OnUpdateCommand(cmd::kMapProperties, ui));
    EXPECT_TRUE(ui.IsEnabled());
    // A copy of the untouched header; the checks after each of the three edits compare with it.
    const MapHeader before = *document->GetMapData()->GetHeader();

    command.accept = false;
    command.change = [](MapPropertiesValues& edit) { edit.header.title = "Ignored"; };
    document->OnProperties();
    EXPECT_EQ(*document->GetMapData()->GetHeader(), before);
    EXPECT_FALSE(document->IsModified());

    command.accept = true;
    command.change = [](MapPropertiesValues& edit) { edit.header.password = "secret"; };
    document->OnProperties();
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetMapData()->GetHeader()->password, "secret");
    EXPECT_EQ(document->GetMapData()->GetHeader()->title, before.title);

    command.change = [](MapPropertiesValues& edit) {
        edit.header.title = "Wider";
        edit.header.width *= 2;
    };
    document->OnProperties();
    const MapHeader& after = *document->GetMapData()->GetHeader();
    EXPECT_EQ(document->GetTitle(), "Wider (" + file + ")");
    // Doubling the width must move both edges equally. An extent from 0 to 10 would become -5 to
    // 15, with the centre still at 5 and the span now 20. The tolerance is a millionth of the old
    // span, so it fits a map of any scale.
    const double centre = (before.extent[0] + before.extent[2]) / 2;
    EXPECT_NEAR((after.extent[0] + after.extent[2]) / 2, centre,
        1e-6 * std::abs(before.extent[2] - before.extent[0]));
    EXPECT_NEAR(after.extent[2] - after.extent[0], 2 * (before.extent[2] - before.extent[0]),
        1e-6 * std::abs(before.extent[2] - before.extent[0]));
    EXPECT_TRUE(messages_.Shown().empty());
}

} // namespace
