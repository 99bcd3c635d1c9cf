// mksample's reading and projecting of the sample data in res/sample.
#include "compress/compressed_file.h"
#include "mapmodel/map_data.h"
#include "tests/coordsys/proj_oracle.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

// Runs the tool with standard error merged into the returned text, so a test can look for a
// failure message and a listing in the same string. The exit status is handed out only when the
// caller asks for it.
std::string Mksample(const std::string& arguments, int* status = nullptr)
{
    std::string out;
    int result
        = testsupport::RunCommand(std::string(MAPDESK_BIN_DIR) + "/mksample " + arguments + " 2>&1", &out);
    if (status)
        *status = result;
    return out;
}

TEST(Mksample, ReadsAndProjectsTheWholeSampleData)
{
    int status = -1;
    std::string out = Mksample("--summary " + std::string(MAPDESK_SOURCE_DIR) + "/res/sample", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("177 countries"), std::string::npos) << out;
    EXPECT_NE(out.find(", 326 borders, 469 cities\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n0 positions dropped"), std::string::npos) << out;

    // Outlines are cut at the antimeridian, so the map reaches x = pi R (World Miller, on the
    // authalic sphere of WGS 84).
    std::istringstream lines(out.substr(out.find("extent ")));
    // The word takes the label "extent", then the four numbers follow as least x, least y,
    // greatest x, greatest y. Without that label in the output, substr throws and the test fails
    // before this point.
    std::string word;
    double extent[4] = {};
    lines >> word >> extent[0] >> extent[1] >> extent[2] >> extent[3];
    // pi times the radius is about 20015109 m, which the eastern edge must meet within a metre.
    // The other three edges are held to rough bounds only.
    EXPECT_NEAR(extent[2], std::numbers::pi * 6371007.180918475, 1.0);
    EXPECT_LT(extent[0], -2.0e7);
    EXPECT_LT(extent[1], -1.4e7); // Antarctica, whose ring is closed over the South Pole
    EXPECT_GT(extent[3], 1.2e7);
}

TEST(Mksample, MalformedDataIsReportedByFile)
{
    testsupport::ScratchDir dir;
    // Two of the three files are copied unharmed from the real sample, so the first run can
    // stumble over cities.csv alone.
    std::string sample = std::string(MAPDESK_SOURCE_DIR) + "/res/sample/";
    for (const char* name : {"countries.geojson", "borders.geojson"})
        std::filesystem::copy_file(sample + name, dir / name);
    std::ofstream(dir / "cities.csv") << "name,country,longitude,latitude,population,capital\n"
                                      << "\"Quoted, City\",XX,10.5,20.25,1000,1\n"
                                      << "Nowhere,XX,200,0,5,0\n";
    // Starts at 0, the value the check below refuses, so a status that was never filled in cannot
    // pass.
    int status = 0;
    std::string out = Mksample("--summary " + dir.Path().string(), &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("cities.csv: line 3 is malformed"), std::string::npos) << out;

    // Opening the stream again empties the copied file first, which leaves an object and a list
    // that are never closed. The bad cities.csv is still in place, so the message must name
    // borders.geojson in spite of it.
    std::ofstream(dir / "borders.geojson") << "{\"type\": \"FeatureCollection\", \"features\": [";
    out = Mksample("--summary " + dir.Path().string(), &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("borders.geojson: not a JSON object"), std::string::npos) << out;
}

} // namespace

namespace {

// The written map holds a layer of every kind with its stored picture, and the records.
TEST(Mksample, WritesTheSampleMap)
{
    testsupport::ScratchDir dir;
    int status = -1;
    std::string map = (dir / "sample.mdmap").string();
    std::string out = Mksample(std::string(MAPDESK_SOURCE_DIR) + "/res/sample " + map, &status);
    ASSERT_EQ(status, 0) << out;
    std::string info;
    // The map is judged through mapinfo, a separate program reading the file back, and not by what
    // mksample says about its own work.
    ASSERT_EQ(testsupport::RunCommand(std::string(MAPDESK_BIN_DIR) + "/mapinfo " + map, &info), 0) << info;
    // Each text is looked for anywhere in the listing, so the order of the layers and records is
    // left open.
    for (const char* line :
        {"projection MILLER", "command entries: 4", "layers: 5", "\"Countries\": areas (kind 4)",
            "\"Borders\": lines (kind 3)", "\"Cities\": picture symbols (kind 1)",
            "\"Capitals\": font symbols (kind 2)", "\"Oceans\": texts (kind 10)",
            "kind 1, source \"sample\" table \"countries\" key \"name\" value \"neighbours\"",
            "kind 2, source \"sample\" table \"countries\" key \"name\" value \"neighbours\"",
            "symbol library: 3 symbols", "link definitions: 1", "access entries: 2"})
        EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
    EXPECT_EQ(info.find("cannot be opened"), std::string::npos) << info;
    // Counts how often the phrase occurs. Each search starts one character after the last hit, or
    // it would find the same place for ever. Five hits match the five layers.
    std::size_t stored = 0;
    for (std::size_t at = info.find("bytes stored"); at != std::string::npos;
         at = info.find("bytes stored", at + 1))
        ++stored;
    EXPECT_EQ(stored, 5u) << info;
}

} // namespace

namespace {

// The bundled sample map read and written again by the map model: olefile, an independent reader
// of compound files, finds the same elements with the same bytes in both, so every record (and
// every stored picture) read back equal to what mksample wrote.
TEST(Mksample, TheSampleMapReadsBackWithEveryRecordEqual)
{
    REQUIRE_ORACLE(testsupport::HavePythonModule("olefile"), "python3-olefile");
    testsupport::ScratchDir dir;
    std::string original = (dir / "original.cfb").string(), again = (dir / "again.cfb").string();
    // The bundled map is packed, while olefile reads plain compound files, so the map is unpacked
    // first and both sides of the comparison are in the same form.
    ASSERT_EQ(DecompressFile(std::string(MAPDESK_DATA_DIR) + "/sample.mdmap", original), 0);
    CMapData map; // the written file is its working copy from then on, deleted with it
    map.ReadFile(original);
    ASSERT_EQ(map.GetCount(), 5);
    map.WriteFile(again);
    // The script turns each file into a table from stream path to bytes and walks the union of
    // both sets of names. A stream found in one file alone gives None on the other side and is
    // reported as differing, so lost and added streams show as well as changed ones.
    std::ofstream(dir / "compare.py")
        << "import sys, olefile\n"
           "def streams(path):\n"
           "    ole = olefile.OleFileIO(path)\n"
           "    return {'/'.join(e): ole.openstream(e).read() for e in ole.listdir(streams=True)}\n"
           "a, b = streams(sys.argv[1]), streams(sys.argv[2])\n"
           "print(len(a), 'streams')\n"
           "for name in sorted(set(a) | set(b)):\n"
           "    if a.get(name) != b.get(name):\n"
           "        print('differs:', name)\n";
    std::string out;
    // This has to run while map is alive, since the second file is its working copy and goes away
    // with it.
    ASSERT_EQ(testsupport::RunCommand(std::string(testsupport::kSystemPython) + " "
                      + (dir / "compare.py").string() + " " + original + " " + again,
                  &out),
        0)
        << out;
    EXPECT_EQ(out.find("differs"), std::string::npos) << out;
    // stoi reads the number at the start of the "N streams" line. The lower bound keeps two nearly
    // empty files from passing as equal.
    EXPECT_GT(std::stoi(out), 20) << out;
}

} // namespace

namespace {

// Another coordinate system, a given area and a server for the layers: the written header holds
// the system and the area, centred where PROJ's inverse puts the area's middle.
TEST(Mksample, WritesTheMapInAnotherSystemOverAGivenAreaForAServer)
{
    REQUIRE_ORACLE(coordsystest::HaveProj(), "PROJ's proj");
    testsupport::ScratchDir dir;
    const std::string map = (dir / "sinusoidal.mdmap").string();
    int status = -1;
    // The area is given as X1,Y1,X2,Y2, so the width is 10000000 + 10000000 = 20000000 and the
    // height 6000000 + 5000000 = 11000000, as looked for below. The two edges in y differ in size,
    // which puts the middle off the equator.
    const std::string out = Mksample("--system ESRI54008 --area -10000000,-5000000,10000000,6000000 --server "
                                     "http://127.0.0.1:9/attachments "
            + std::string(MAPDESK_SOURCE_DIR) + "/res/sample " + map + " " + MAPDESK_DATA_DIR,
        &status);
    ASSERT_EQ(status, 0) << out;
    std::string info;
    ASSERT_EQ(testsupport::RunCommand(std::string(MAPDESK_BIN_DIR) + "/mapinfo " + map, &info), 0) << info;
    for (const char* line : {"coordinate system ESRI54008 ", "projection SINUSOIDAL",
             "extent -10000000 -5000000 10000000 6000000", "width 20000000, height 11000000"})
        EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
    // The address must stand once for each of the five layers; a single find would be content with
    // one.
    std::size_t servers = 0;
    for (std::size_t at = info.find("server \"http://127.0.0.1:9/attachments\""); at != std::string::npos;
         at = info.find("server \"http://127.0.0.1:9/attachments\"", at + 1))
        ++servers;
    EXPECT_EQ(servers, 5u) << info;

    // The middle of the area is x = (-10000000 + 10000000) / 2 = 0 and y = (-5000000 + 6000000) /
    // 2 = 500000. The last argument asks for the inverse, from metres back to longitude and
    // latitude in degrees.
    const std::vector<CoordinatePair> middle
        = coordsystest::RunProj("+proj=sinu +datum=WGS84", {{0, 500000}}, true);
    ASSERT_EQ(middle.size(), 1u);
    const double longitude = middle[0][0], latitude = middle[0][1];
    // The 7 skips the label "centre " with its space, so the stream begins at the longitude.
    std::istringstream centre(info.substr(info.find("centre ") + 7));
    // The start values differ from the expected ones, longitude 0 and a latitude of about 4.5
    // degrees, so variables left untouched could not pass.
    double shownLongitude = 1, shownLatitude = 0;
    ASSERT_TRUE(centre >> shownLongitude >> shownLatitude) << info;
    EXPECT_NEAR(shownLongitude, longitude, 1e-6);
    EXPECT_NEAR(shownLatitude, latitude, 1e-6);
}

TEST(Mksample, BadOptionsAreRefusedWithTheirReason)
{
    struct Case {
        const char* options;
        const char* message;
    };
    // In turn: three numbers where four are needed, a letter left over after the fourth number, an
    // X1 of 5 to the right of an X2 of 1, a system that is not known, and an option that does not
    // exist.
    for (const Case& c : {Case {"--area 1,2,3", "--area needs X1,Y1,X2,Y2, not 1,2,3"},
             Case {"--area 1,2,3,4x", "--area needs X1,Y1,X2,Y2"},
             Case {"--area 5,0,1,1", "the map area has no size"},
             Case {"--system NOPE", "the coordinate system NOPE is not in the dictionaries"},
             Case {"--colour red", "unknown option --colour"}}) {
        SCOPED_TRACE(c.options);
        // Each case has a folder of its own, so a map written by one case could not be taken for
        // the output of the next.
        testsupport::ScratchDir dir;
        int status = 0;
        const std::string out = Mksample(std::string(c.options) + " " + MAPDESK_SOURCE_DIR + "/res/sample "
                + (dir / "x.mdmap").string() + " " + MAPDESK_DATA_DIR,
            &status);
        EXPECT_NE(status, 0);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        // A refusal must come without a map file, even an empty one, at the target.
        EXPECT_FALSE(std::filesystem::exists(dir / "x.mdmap"));
    }
}

} // namespace
