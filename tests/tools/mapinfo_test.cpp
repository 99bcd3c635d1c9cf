// mapinfo on maps the map model wrote: what it prints, and that it never prints a password.
#include "compress/compressed_file.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/records/map_file.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Standard error is merged into the returned text, so tests can look for error messages there as
// well. The arguments reach a shell unquoted, so paths must be free of spaces and shell
// characters.
std::string Mapinfo(const std::string& arguments, int* status)
{
    std::string out;
    *status = testsupport::RunCommand(std::string(MAPDESK_BIN_DIR) + "/mapinfo " + arguments + " 2>&1", &out);
    return out;
}

// Sets three different passwords, on the map, on its layer and on the access entry, so that a test
// can tell which one turned up in the output.
void WriteSampleMap(const std::string& path, const std::string& password)
{
    CMapData map;
    MapHeader header;
    header.title = "Inseln";
    header.width = 1000;
    header.height = 800;
    header.settings.projectionKey = "MERCATOR";
    header.settings.a = 6378137.0;
    header.settings.b = 6356752.314140348;
    header.password = password;
    map.SetHeader(header);
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kLineLayerKind, 2);
    // The settings are a copy: changes to them reach the layer only through ApplyDisplaySettings.
    // That has to happen before InsertLayer, which takes over the pointer.
    LayerSettings settings = layer->GetSettings();
    settings.name = "Küsten";
    settings.storedPassword = "layer-secret";
    layer->ApplyDisplaySettings(settings);
    map.InsertLayer(std::move(layer));
    CAccessEntry entry;
    entry.SetKind(CAccessEntry::kStandard);
    entry.SetServerAddress("https://search.example.org");
    entry.SetPassword("entry-secret");
    map.SetAccessEntries({&entry});
    SaveMapFile(map, path); // the map's working copy goes with the map; the saved file stays
}

TEST(Mapinfo, PrintsTheRecordsOfACompressedMapWithoutItsPasswords)
{
    testsupport::ScratchDir dir;
    std::string packed = (dir / "map.map").string();
    WriteSampleMap(packed, "map-secret");

    // Starts at a value that fails the check below, so a status that was never set cannot pass as
    // success.
    int status = -1;
    std::string out = Mapinfo("--password map-secret " + packed, &status);
    EXPECT_EQ(status, 0) << out;
    // No extent was set; the expected one is the width and height centred on the origin: 1000 / 2
    // = 500 and 800 / 2 = 400.
    for (const char* line : {"(compressed)", "title \"Inseln\"", "width 1000, height 800",
             "extent -500 -400 500 400", "projection MERCATOR", "layers: 1",
             "layer \"Küsten\": lines (kind 3)", "server \"https://search.example.org\"", "password set"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    // The map's password is searched for with a line break after it, so only a line ending in it
    // counts.
    for (const char* secret : {"map-secret\n", "layer-secret", "entry-secret"})
        EXPECT_EQ(out.find(secret), std::string::npos) << secret;
}

TEST(Mapinfo, AMissingPasswordOrADamagedFileFails)
{
    testsupport::ScratchDir dir;
    std::string plain = (dir / "map.cfb").string();
    WriteSampleMap((dir / "map.map").string(), "map-secret");
    // Expanded first, so that mapinfo opens the compound file directly and the password is the
    // only thing that can stop it.
    ASSERT_EQ(DecompressFile((dir / "map.map").string(), plain), 0);
    // Starts at 0 here because failure is expected: a status that was never set would fail the
    // check.
    int status = 0;
    std::string out = Mapinfo(plain, &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("(code 7)"), std::string::npos) << out;
    out = Mapinfo("--password wrong " + plain, &status);
    EXPECT_NE(out.find("(code 7)"), std::string::npos) << out;

    // Four bytes are too short for a compound file's signature, which alone takes eight.
    testsupport::WriteBytes(dir / "junk.map", {1, 2, 3, 4});
    out = Mapinfo((dir / "junk.map").string(), &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("not a compound file"), std::string::npos) << out;
}

// A damaged compressed map is reported with the reason its expansion failed, by both tools.
TEST(Mapinfo, ADamagedCompressedMapIsReportedWithItsReason)
{
    testsupport::ScratchDir dir;
    const std::string packed = (dir / "map.map").string();
    // With no password, the damage is the only reason left for the tools to refuse the map.
    WriteSampleMap(packed, "");
    const std::vector<unsigned char> good = testsupport::ReadBytes(packed);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;
    };
    std::vector<unsigned char> flipped = good, cut = good;
    // Flips one bit in the middle and keeps the length, so the damage is to the content alone. The
    // other copy loses its last 100 bytes, which needs a file of at least that size.
    flipped[good.size() / 2] ^= 0x10;
    cut.resize(good.size() - 100);
    const Case cases[] = {
        {"stream_byte_changed", flipped, "the data is damaged (CRC mismatch)"},
        {"cut_short", cut, "the compressed data is damaged or cut short"},
    };
    for (const Case& c : cases) {
        const std::string map = (dir / (std::string(c.name) + ".map")).string();
        testsupport::WriteBytes(map, c.bytes);
        int status = 0;
        std::string out = Mapinfo(map, &status);
        // Exactly 1 and not merely non-zero, since a tool that crashed would also give a non-zero
        // status.
        EXPECT_EQ(status, 1) << c.name;
        EXPECT_NE(out.find(c.reason), std::string::npos) << c.name << "\n" << out;
        // Emptied so that the message from mapinfo cannot satisfy the check on maprender.
        out.clear();
        status = testsupport::RunCommand(std::string(MAPDESK_BIN_DIR) + "/maprender " + map + " "
                + (dir / "out.png").string() + " 64 48 2>&1",
            &out);
        EXPECT_EQ(status, 1) << c.name;
        EXPECT_NE(out.find(c.reason), std::string::npos) << c.name << "\n" << out;
    }
}

// Both tools expand a compressed map into a private temporary file of their own and leave
// nothing behind, whether the map was compressed, plain or damaged.
TEST(Mapinfo, TheToolsLeaveNoTemporaryFiles)
{
    testsupport::ScratchDir dir;
    // A directory that starts out empty, so whatever is found in it later came from the tools run
    // here.
    std::filesystem::create_directory(dir / "tmp");
    std::string packed = (dir / "map.map").string(), plain = (dir / "map.cfb").string();
    WriteSampleMap(packed, "");
    ASSERT_EQ(DecompressFile(packed, plain), 0);
    testsupport::WriteBytes(dir / "junk.map", {1, 2, 3, 4});
    // Put in front of a command, the assignment holds for that command only; the test's own
    // environment keeps its value.
    const std::string tmp = "TMPDIR=" + (dir / "tmp").string() + " ";
    for (const std::string& map : {packed, plain, (dir / "junk.map").string()}) {
        // The status is ignored on purpose: the junk file is meant to fail, and only what stays
        // behind matters here.
        testsupport::RunCommand(tmp + MAPDESK_BIN_DIR + "/mapinfo " + map + " >/dev/null 2>&1");
        testsupport::RunCommand(tmp + MAPDESK_BIN_DIR + "/maprender " + map + " " + (dir / "out.png").string()
            + " 64 48 >/dev/null 2>&1");
        // Looked at after each map, so the first failure names the map that caused it. Searching
        // backwards from position 0 tests for a prefix: entries whose names start with "runtime-"
        // are allowed to stay.
        for (const auto& entry : std::filesystem::directory_iterator(dir / "tmp"))
            EXPECT_EQ(entry.path().filename().string().rfind("runtime-", 0), 0u)
                << map << ": " << entry.path();
    }
}

} // namespace
