/*
 * Writes maps into compound files in a scratch directory, reads them back and compares, and checks
 * the code that each kind of failure gives. Some files are built by hand, stream by stream, to
 * reach faults and legacy forms that a saved map does not have. Questions and password prompts are
 * answered from queues that a test fills before the call. The later tests follow the files around
 * a save: the map's working copy moves to each newly written file, and a failed save has to leave
 * the user's file and the open map unchanged.
 */
#include "compress/compressed_file.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_data_messages.h"
#include "mapmodel/records/map_file.h"
#include "platform/storage/compound_file.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/mapmodel/map_data_test_support.h"
#include "tests/mapmodel/map_header_test_bytes.h"
#include "tests/mapmodel/record_test_support.h"
#include "tests/platform/malformed_compound_file.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

namespace {

using mapdatatest::AddLayer;
using recordtest::CodeOf;

// Stands in for the dialogs, so no test waits for a user. The queues are used from the front and
// what is left over carries into the next call, so tests with several steps assign them anew
// before each one.
class ScriptedMessages : public IMapMessages {
public:
    int Show(int id, const std::string& text, Buttons) override
    {
        // Recorded before the answer is chosen, so questions that fall back to the default Yes
        // also appear in the list.
        shown.push_back({id, text});
        if (answers.empty())
            return kAnswerYes;
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // The next password typed (none when all are used), then the next answer (OK when none
    // is left).
    int AskPassword(std::string& text) override
    {
        // With no password queued, the text keeps whatever the caller passed in. Passwords and
        // answers advance independently, so a test can type the right password and still cancel
        // the dialog.
        if (!passwords.empty()) {
            text = passwords.front();
            passwords.pop_front();
        }
        if (passwordAnswers.empty())
            return kAnswerOk;
        int answer = passwordAnswers.front();
        passwordAnswers.pop_front();
        return answer;
    }

    std::deque<int> answers;
    std::deque<std::string> passwords;
    std::deque<int> passwordAnswers;
    std::vector<std::pair<int, std::string>> shown;
};

MapHeader WorldHeader(const std::string& password)
{
    MapHeader h;
    h.title = "Welt";
    h.backgroundColor = 50;
    h.width = 4.0e7;
    h.height = 3.0e7;
    h.centreLatitude = 10;
    h.settings.key = "WORLD";
    h.settings.projectionKey = "MERCATOR";
    h.settings.unitName = "METER";
    h.settings.a = 6378137.0;
    h.settings.b = 6356752.314140348;
    h.password = password;
    return h;
}

// Gives the map four layers of different kinds with draw orders 1 to 4, one link definition, two
// access entries and one command. The definitions are locals passed by pointer, and tests read
// them from the map after this function has returned, so the map must not hold on to these
// pointers.
void FillMap(CMapData& map, const std::string& password)
{
    map.SetHeader(WorldHeader(password));
    AddLayer(map, kAreaLayerKind, "Countries", 1);
    AddLayer(map, kLineLayerKind, "Borders", 2);
    AddLayer(map, kPictureSymbolLayerKind, "Cities", 3);
    AddLayer(map, kTextLayerKind, "Oceans", 4);
    CLinkDefinition link;
    link.SetName("Country facts");
    link.SetTargetAddress("https://example.org/country?id=");
    link.SetPairs({{"Countries", "iso"}});
    map.SetLinkDefinitions({&link});
    CAccessEntry standard, named;
    standard.SetKind(CAccessEntry::kStandard);
    standard.SetServerAddress("https://places.example.org");
    standard.SetPassword("secret");
    named.SetKind(CAccessEntry::kNamed);
    named.SetName("Gazetteer");
    map.SetAccessEntries({&standard, &named});
    CCommandEntry command;
    command.SetText("Europe");
    command.SetCommandCode(3);
    map.SetCommandEntries({&command});
}

class MapFile : public ::testing::Test {
protected:
    MapFile()
        : temp_(dir_.Path())
        , services_(MapModelServices {&app_, &temp_, nullptr})
    {
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Lists the names in the iterator's order, so comparing two results checks the order of the
    // layers as well as their names.
    std::vector<std::string> LayerNames(const CMapData& map) const
    {
        std::vector<std::string> names;
        CLayerIterator it(map);
        while (CMapLayer* layer = it.Next())
            names.push_back(layer->GetSettings().name);
        return names;
    }

    // The declaration order matters: the temp files need the directory's path, and the services
    // hold pointers to the app and the temp files. Members are destroyed in reverse, so the
    // services go before the fakes they point to.
    testsupport::ScratchDir dir_;
    fakes::FakeMapApp app_;
    fakes::FakeTempFiles temp_;
    ScopedMapModelServices services_;
    ScriptedMessages messages_;
};

TEST_F(MapFile, AWrittenMapReadsBackEqual)
{
    // This map has to outlive the reading below, because the file it wrote is its working copy.
    CMapData original(nullptr, &messages_);
    FillMap(original, "pw");
    original.WriteFile(Path("map.cfb"));

    messages_.passwords = {"pw"};
    CMapData read(nullptr, &messages_);
    read.ReadFile(Path("map.cfb"));
    MapHeader expected = *original.GetHeader();
    // Taking over the extent that was read removes it from the comparison; every other field that
    // the header's equality covers must match.
    expected.extent = read.GetHeader()->extent;
    EXPECT_EQ(*read.GetHeader(), expected);
    EXPECT_EQ(LayerNames(read), (std::vector<std::string> {"Countries", "Borders", "Cities", "Oceans"}));
    std::vector<CMapLayer*> a = original.GetLayers(), b = read.GetLayers();
    // The loop indexes both lists by the first one's size, so a difference in count has to end the
    // test here.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i]->GetSettings(), a[i]->GetSettings()) << i;
        EXPECT_EQ(b[i]->GetDataLink().layerKind, a[i]->GetDataLink().layerKind) << i;
    }
    ASSERT_EQ(read.LinkDefinitions().size(), 1u);
    EXPECT_EQ(read.LinkDefinitions()[0]->GetName(), "Country facts");
    ASSERT_EQ(read.AccessEntries().size(), 2u);
    EXPECT_EQ(*read.AccessEntries()[0], *original.AccessEntries()[0]);
    EXPECT_EQ(*read.AccessEntries()[1], *original.AccessEntries()[1]);
    ASSERT_EQ(read.CommandEntries().size(), 1u);
    EXPECT_EQ(read.CommandEntries()[0]->GetText(), "Europe");
}

// olefile, an independent reader of compound files, finds our layout and the header's bytes.
TEST_F(MapFile, AWrittenMapIsACompoundFileOlefileReads)
{
    REQUIRE_ORACLE(testsupport::HavePythonModule("olefile"), "python3-olefile");
    CMapData map(nullptr, &messages_);
    FillMap(map, "pw");
    map.WriteFile(Path("map.cfb"));
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // on disk before it is run. It prints the path of each entry and copies the raw header stream
    // to the file named by its second argument.
    std::ofstream(dir_ / "list.py")
        << "import sys, olefile\n"
           "ole = olefile.OleFileIO(sys.argv[1])\n"
           "for entry in sorted('/'.join(e) for e in ole.listdir(streams=True)):\n"
           "    print(entry)\n"
           "open(sys.argv[2], 'wb').write(ole.openstream('MapHeader').read())\n";
    std::string out;
    ASSERT_EQ(testsupport::RunCommand(std::string(testsupport::kSystemPython) + " " + Path("list.py") + " "
                      + Path("map.cfb") + " " + Path("header.bin"),
                  &out),
        0)
        << out;
    // The four layers are numbered in steps of two: 0, 2, 4 and 6. The slash after a layer's name
    // shows that it is a storage with something inside.
    for (const char* element :
        {"AccessEntries/NamedSrv_0", "AccessEntries/Standard0", "LinkDefinitions/LinkDef0", "MapHeader",
            "MapSettings", "MapLayer_0/", "MapLayer_2/", "MapLayer_4/", "MapLayer_6/"})
        EXPECT_NE(out.find(element), std::string::npos) << element << "\n" << out;
    EXPECT_EQ(out.find("MapLayer_1"), std::string::npos);
    MapHeader header = *map.GetHeader();
    // The expected bytes come from writing the same header straight to a stream, so the comparison
    // shows that the independent reader gets exactly what WriteHeaderStream produced.
    EXPECT_EQ(testsupport::ReadBytes(dir_ / "header.bin"),
        headertest::WrittenStream([&](CompoundStream& s) { WriteHeaderStream(header, s); }));
}

TEST_F(MapFile, StructuralFaultsGiveTheirCodes)
{
    std::ofstream(dir_ / "plain.txt") << "not a compound file";
    CMapData map(nullptr, &messages_);
    EXPECT_EQ(CodeOf([&] { map.ReadFile(Path("plain.txt")); }), CStorageException::kNotCompoundFile);
    EXPECT_EQ(CodeOf([&] { map.ReadFile(Path("missing.cfb")); }), CStorageException::kNotCompoundFile);
    // A compound file whose root entry is a stream reads as no map, as a text file does.
    // (The writing map keeps the file it wrote as its copy while it lives.)
    CMapData source(nullptr, &messages_);
    source.SetHeader(WorldHeader(""));
    source.WriteFile(Path("rootless.cfb"));
    // The file is first written as a valid map, then read, altered at its root entry and put back
    // under the same name, so the root entry is the only thing wrong with it.
    const std::vector<unsigned char> written = testsupport::ReadBytes(Path("rootless.cfb"));
    const std::vector<std::uint8_t> broken
        = storagetest::WithStreamAsRootEntry(std::vector<std::uint8_t>(written.begin(), written.end()));
    testsupport::WriteBytes(Path("rootless.cfb"), {broken.begin(), broken.end()});
    EXPECT_EQ(CodeOf([&] { map.ReadFile(Path("rootless.cfb")); }), CStorageException::kNotCompoundFile);

    // Builds a compound file by hand and closes it before anything reads it. A failed ASSERT in
    // here leaves only the lambda, not the test, which then goes on to its next check.
    auto write = [&](const std::string& name, const std::function<void(CompoundStorage&)>& fill) {
        auto root = CreateCompoundFile(Path(name));
        fill(*root.value);
        ASSERT_TRUE(root.value->Close());
    };
    write("empty.cfb", [](CompoundStorage& root) { root.CreateStream("Other"); });
    EXPECT_EQ(CodeOf([&] { map.ReadFile(Path("empty.cfb")); }), CStorageException::kStreamMissing);

    MapHeader header = WorldHeader("");
    // A valid header lets the reader get past it to the fault placed behind it; without one,
    // reading would already end with kStreamMissing, as for empty.cfb.
    auto withHeader = [&](CompoundStorage& root) {
        auto stream = root.CreateStream(mapfile::kHeaderStream);
        WriteHeaderStream(header, *stream.value);
    };
    write("badlink.cfb", [&](CompoundStorage& root) {
        withHeader(root);
        // The storage for link definitions exists, but its only stream does not have a name such
        // as LinkDef0, under which a saved map keeps its first definition.
        auto links = root.CreateStorage(mapfile::kLinkDefinitionStorage);
        links.value->CreateStream("Stray");
    });
    EXPECT_EQ(CodeOf([&] {
        CMapData m;
        m.ReadFile(Path("badlink.cfb"));
    }),
        CStorageException::kStreamMissing);
    write("badentry.cfb", [&](CompoundStorage& root) {
        withHeader(root);
        auto entries = root.CreateStorage(mapfile::kAccessEntryStorage);
        // The name fits neither of the forms a saved map uses, NamedSrv_ and Standard. Unlike the
        // stray link stream, this counts as a failed read.
        auto stream = entries.value->CreateStream("Unknown0");
        std::vector<std::uint8_t> bytes = {5, '2', '.', '3', '.', '0'};
        stream.value->Write(bytes);
    });
    EXPECT_EQ(CodeOf([&] {
        CMapData m;
        m.ReadFile(Path("badentry.cfb"));
    }),
        CStorageException::kReadFailed);
}

TEST_F(MapFile, ALayerFileAddsOneLayerWithoutItsPicture)
{
    CMapData source(nullptr, &messages_);
    FillMap(source, "");
    std::string layerFile = Path("layer.cfb");
    // Index 1 is Borders, the second layer by draw order.
    WriteLayerFile(layerFile, *source.GetLayers()[1]);

    CMapData map(nullptr, &messages_);
    map.SetHeader(WorldHeader(""));
    EXPECT_EQ(map.AddLayerFromFile(layerFile)->GetSettings().name, "Borders");
    // An empty storage name means the layer has no stored picture to refer to, as the layer file
    // brings none along.
    EXPECT_TRUE(map.GetLayers()[0]->GetPictureStorage().empty());
    EXPECT_EQ(
        CodeOf([&] { map.AddLayerFromFile(Path("nothing.cfb")); }), CStorageException::kNotCompoundFile);
}

TEST_F(MapFile, LayerStoragesAreFoundByTheirPrefixInAnyCase)
{
    CMapData source(nullptr, &messages_);
    FillMap(source, "");
    auto root = CreateCompoundFile(Path("cases.cfb"));
    MapHeader header = WorldHeader("");
    WriteHeaderStream(header, *root.value->CreateStream(mapfile::kHeaderStream).value);
    // The first name starts with the prefix in odd case and is accepted although x is no number.
    // The second contains the prefix but does not start with it, so Borders is ignored.
    source.GetLayers()[0]->WriteToStorage(*root.value->CreateStorage("mAPlAYER_x").value, false);
    source.GetLayers()[1]->WriteToStorage(*root.value->CreateStorage("AMapLayer_1").value, false);
    ASSERT_TRUE(root.value->Close());
    CMapData map(nullptr, &messages_);
    map.ReadFile(Path("cases.cfb"));
    EXPECT_EQ(LayerNames(map), (std::vector<std::string> {"Countries"}));
    EXPECT_TRUE(map.CommandEntries().empty()); // the file has no settings stream
}

// Layers that compare equal keep their order: the reader takes the storages by their number,
// whatever order the storage library lists them in.
TEST_F(MapFile, LayersOfEqualOrderKeepTheirOrderThroughASave)
{
    CMapData map(nullptr, &messages_);
    map.SetHeader(WorldHeader(""));
    // The names differ only in case and all layers share draw order 5, so neither the order value
    // nor a comparison that ignores case can separate them.
    std::vector<std::string> names = {"abc", "abC", "aBc", "aBC", "Abc", "AbC", "ABc", "ABC"};
    for (const std::string& name : names)
        AddLayer(map, kAreaLayerKind, name, 5);
    // Insertion order has to hold in memory first, or the check after reading would not tell which
    // step lost it.
    ASSERT_EQ(LayerNames(map), names);
    // Eight layers numbered in steps of two reach MapLayer_14. Sorted as text, MapLayer_10 would
    // come before MapLayer_2, so the reader has to compare the numbers.
    map.WriteFile(Path("equal.cfb"));
    CMapData read(nullptr, &messages_);
    read.ReadFile(Path("equal.cfb"));
    EXPECT_EQ(LayerNames(read), names);
}

TEST_F(MapFile, ALegacyHeaderWinsOverTheCurrentOne)
{
    auto root = CreateCompoundFile(Path("legacy.cfb"));
    // The record has no field names, so the values must be appended in exactly the order in which
    // the reader takes them.
    headertest::RecordBytes legacy;
    legacy.Text("2.0.0").Text("Alt").Real32(0).Int16(0).Int16(0).Reals(2, 0).Real64(1000).Real64(500);
    legacy.Text("n").Text("Unknown grid").Int16(2).Int16(0).Int16(0).Reals(11, 0);
    root.value->CreateStream(mapfile::kLegacyHeaderStream).value->Write(legacy.bytes);
    // Both headers are valid and differ in their titles, so the title that was read shows which
    // one was used.
    MapHeader current = WorldHeader("");
    current.title = "Neu";
    WriteHeaderStream(current, *root.value->CreateStream(mapfile::kHeaderStream).value);
    ASSERT_TRUE(root.value->Close());

    CMapData map(nullptr, &messages_);
    map.ReadFile(Path("legacy.cfb"));
    EXPECT_EQ(map.GetHeader()->title, "Alt");
    // An unknown projection does not stop the reading; it is reported once, with its name in the
    // message.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].first, 62502);
    EXPECT_NE(messages_.shown[0].second.find("Unknown grid"), std::string::npos);
}

TEST_F(MapFile, ThePasswordIsAskedUntilRightOrCancelled)
{
    CMapData original(nullptr, &messages_);
    FillMap(original, "geheim");
    original.WriteFile(Path("map.cfb"));

    // The wrong password leads to a question; Retry asks again and the second password opens the
    // map. CodeOf gives 0 when nothing was thrown.
    messages_.passwords = {"falsch", "geheim"};
    messages_.answers = {IMapMessages::kAnswerRetry};
    CMapData retried(nullptr, &messages_);
    EXPECT_EQ(CodeOf([&] { retried.ReadFile(Path("map.cfb")); }), 0);
    EXPECT_EQ(retried.GetLayers().size(), 4u);

    messages_.passwords = {"falsch"};
    messages_.answers = {IMapMessages::kAnswerCancel};
    CMapData cancelled(nullptr, &messages_);
    EXPECT_EQ(CodeOf([&] { cancelled.ReadFile(Path("map.cfb")); }), CStorageException::kPasswordCancelled);
    // The password is settled before any layer enters the map, so a cancelled reading leaves it
    // empty.
    EXPECT_TRUE(cancelled.GetLayers().empty());

    // The typed text is right, but cancelling the dialog counts as giving no password.
    messages_.passwords = {"geheim"};
    messages_.passwordAnswers = {IMapMessages::kAnswerCancel}; // the dialog itself cancelled
    messages_.answers = {IMapMessages::kAnswerCancel};
    CMapData dialogCancelled(nullptr, &messages_);
    EXPECT_EQ(
        CodeOf([&] { dialogCancelled.ReadFile(Path("map.cfb")); }), CStorageException::kPasswordCancelled);
}

TEST_F(MapFile, SavingCanBeRefusedAtTheQuestions)
{
    CMapData map(nullptr, &messages_);
    FillMap(map, "");
    messages_.answers = {IMapMessages::kAnswerNo};
    EXPECT_EQ(CodeOf([&] { map.WriteFile(Path("a.cfb")); }), CStorageException::kSaveCancelled);
    // The question comes before the file is created, so a refusal leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(Path("a.cfb")));
    EXPECT_EQ(messages_.shown.back().first, 62504);

    // Only the name changes; the other settings are copied from the layer. The link definition
    // from FillMap still names Countries, which no layer is called any more.
    map.GetLayers()[0]->ApplyDisplaySettings([&] {
        LayerSettings s = map.GetLayers()[0]->GetSettings();
        s.name = "Staaten";
        return s;
    }());
    messages_.shown.clear();
    messages_.answers = {IMapMessages::kAnswerNo};
    EXPECT_EQ(CodeOf([&] { map.WriteFile(Path("b.cfb")); }), CStorageException::kSaveCancelled);
    // This question comes ahead of the one seen above, and No ends the save at once, so just one
    // message is shown.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].first, 62006);
    EXPECT_NE(messages_.shown[0].second.find("\"Countries\""), std::string::npos);
    messages_.answers = {IMapMessages::kAnswerYes, IMapMessages::kAnswerYes};
    EXPECT_EQ(CodeOf([&] { map.WriteFile(Path("b.cfb")); }), 0);
}

// The map moves onto each new working copy; the old one goes.
TEST_F(MapFile, AfterASaveTheMapReadsFromItsNewCopy)
{
    std::string first = Path("first.cfb");
    CMapData original(nullptr, &messages_);
    FillMap(original, "");
    original.WriteFile(first);

    CMapData map(nullptr, &messages_);
    // The map takes over its working copy and deletes it later, so it gets a duplicate; first.cfb
    // remains the copy of the original map.
    std::filesystem::copy_file(first, Path("working.cfb"));
    map.Open(Path("user.map"), Path("working.cfb"));
    EXPECT_TRUE(map.IsLoaded());
    map.WriteFile(Path("second.cfb"));
    EXPECT_FALSE(std::filesystem::exists(Path("working.cfb")));
    EXPECT_EQ(map.GetTemporaryName(), Path("second.cfb"));
    // Writing onto the map's own current copy is refused, and the file must come through intact,
    // since the map still depends on it.
    EXPECT_EQ(CodeOf([&] { map.WriteFile(Path("second.cfb")); }), CStorageException::kNotCompoundFile);
    EXPECT_TRUE(IsCompoundFile(Path("second.cfb")));
    // Clearing the map deletes its working copy, even though a save created that file.
    map.Clear();
    EXPECT_FALSE(std::filesystem::exists(Path("second.cfb")));
}

TEST_F(MapFile, AFailedSaveLeavesTheUsersFileAsItWas)
{
    std::string target = Path("world.map");
    std::ofstream(target) << "the old map";
    CMapData map(nullptr, &messages_);
    FillMap(map, "");

    // Fails after writing part of its output, so the test shows that compression does not go
    // straight into the user's file.
    app_.frame.compress = [](const std::string&, const std::string& to) {
        std::ofstream(to) << "half";
        return -1;
    };
    EXPECT_EQ(CodeOf([&] { SaveMapFile(map, target); }), CStorageException::kWriteFailed);
    messages_.answers = {IMapMessages::kAnswerNo};
    EXPECT_EQ(CodeOf([&] { SaveMapFile(map, target); }), CStorageException::kSaveCancelled);
    // One check after both attempts covers the failed compression and the refused question alike.
    std::string old;
    std::getline(std::ifstream(target), old);
    EXPECT_EQ(old, "the old map");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                  [](const std::string& n) { return n.find(".saving-") != n.npos; }),
        0);

    app_.frame.compress
        = [](const std::string& from, const std::string& to) { return CompressFile(from, to); };
    // The same map saves after two failures, so they left nothing in it that blocks a later
    // attempt.
    EXPECT_EQ(CodeOf([&] { SaveMapFile(map, target); }), 0);
    ASSERT_EQ(DecompressFile(target, Path("expanded.cfb")), 0);
    CMapData read(nullptr, &messages_);
    read.ReadFile(Path("expanded.cfb"));
    EXPECT_EQ(LayerNames(read), LayerNames(map));
}

// The bundled sample map with a link definition too big for its record: the save fails after
// every layer was written. The user's file, the working copy and the layers' storage names stay
// as they were, no new file is left, and a later save succeeds.
TEST_F(MapFile, ASaveThatFailsHalfWayLeavesTheFileAndTheOpenMapAsTheyWere)
{
    std::string target = Path("world.map"), working = Path("working.cfb");
    std::filesystem::copy_file(std::string(MAPDESK_DATA_DIR) + "/sample.mdmap", target);
    // Kept as bytes, because the file has to match exactly after the failed save, not merely still
    // open as a map.
    const std::vector<std::uint8_t> before = testsupport::ReadBytes(target);
    ASSERT_EQ(DecompressFile(target, working), 0);
    CMapData map(nullptr, &messages_);
    map.Open(target, working);
    ASSERT_EQ(map.GetCount(), 5);

    app_.frame.compress
        = [](const std::string& from, const std::string& to) { return CompressFile(from, to); };
    CLinkDefinition oversized;
    oversized.SetName("too many pairs");
    oversized.SetPairs(std::vector<CLinkPair>(70000, CLinkPair {"Countries", "name"}));
    map.SetLinkDefinitions({&oversized});
    EXPECT_EQ(CodeOf([&] { SaveMapFile(map, target); }), CStorageException::kWriteFailed);
    EXPECT_EQ(testsupport::ReadBytes(target), before);
    EXPECT_EQ(map.GetTemporaryName(), working);
    // Each layer must again point into the working copy and keep its storage name, or the later
    // save could not find its picture.
    for (CMapLayer* layer : map.GetLayers()) {
        EXPECT_EQ(layer->GetPictureFile(), working) << layer->GetSettings().name;
        EXPECT_FALSE(layer->GetPictureStorage().empty());
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // The whole directory is compared, so a leftover file is caught whatever its name. Sorting is
    // needed because the iterator's order is unspecified.
    EXPECT_EQ(left, (std::vector<std::string> {"working.cfb", "world.map"}));

    // Without the oversized definition the save goes through, which also shows that the layers can
    // still be written from the working copy.
    map.SetLinkDefinitions({});
    EXPECT_EQ(CodeOf([&] { SaveMapFile(map, target); }), 0);
    ASSERT_EQ(DecompressFile(target, Path("expanded.cfb")), 0);
    CMapData read(nullptr, &messages_);
    read.ReadFile(Path("expanded.cfb"));
    EXPECT_EQ(LayerNames(read), LayerNames(map));
}

} // namespace
