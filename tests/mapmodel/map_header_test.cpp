/*
 * Checks how a map header is written to and read from its storage stream. Header and Mercator fill
 * a header in memory, and StoredHeader lays out the same record byte by byte without the writer,
 * so the two sides can be compared independently. WriteBytes, ReadBytes and ReadCode run the real
 * writer and reader on in-memory compound files. The tests cover round trips, the password's key,
 * the extent worked out on reading, and the error codes for spoiled, shortened or unwritable
 * records.
 */
#include "mapmodel/records/map_header.h"
#include "mapmodel/records/record_buffer.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/scramble_text.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/map_header_test_bytes.h"
#include "tests/mapmodel/record_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

using headertest::RecordBytes;
using recordtest::Bytes;
using recordtest::CodeOf;

// The half axes of GRS 80 in metres; the PROJ comparison below names the same ellipsoid with
// +ellps=GRS80.
constexpr double kGrs80A = 6378137.0;
constexpr double kGrs80B = 6356752.314140348;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A Mercator on GRS 80 with every text and every stored number set to something of its own.
CProjectionSettings Mercator(double centralMeridian = 0, double falseEasting = 0)
{
    CProjectionSettings s;
    s.key = "WORLD-MERC";
    s.description = "World Mercator";
    s.auxiliaryName = "Weltkarte";
    s.projectionKey = "MERCATOR";
    s.unitName = "METER";
    s.falseEasting = falseEasting;
    s.mapScale = 25000000;
    // The central meridian in degrees, the same number that is handed to proj as +lon_0.
    s.parameters[0] = centralMeridian;
    // Values that differ from one another make a swapped or shifted parameter show up: index 2
    // gets 1.0, index 3 gets 1.5. Halves are exact in binary, so they can be compared with ==.
    // Index 1 and the seventh datum parameter keep their defaults.
    for (std::size_t i = 2; i < s.parameters.size(); ++i)
        s.parameters[i] = 0.5 * static_cast<double>(i);
    s.datumKey = "EPSG6019";
    s.datumDescription = "GRS 1980 based";
    s.translations = {1.5, -2.5, 3.5};
    s.furtherDatumParameters = {0.25, 0.125, -0.75};
    s.ellipsoidName = "EPSG7019";
    s.ellipsoidDescription = "GRS 1980";
    s.a = kGrs80A;
    s.b = kGrs80B;
    return s;
}

// The version and extent stay unset, because the writer fills in the first and the reader works
// out the second. The centre stays at its default, longitude and latitude 0.
MapHeader Header(const std::string& title, const std::string& password)
{
    MapHeader h;
    h.title = title;
    h.carriedReal = 1.25f;
    h.backgroundColor = 48;
    h.carriedInteger = 7;
    h.width = 1000;
    h.height = 500;
    h.settings = Mercator();
    h.password = password;
    return h;
}

// Takes the header by non-const reference because writing sets its version to the current one; a
// caller that compares headers afterwards relies on that.
Bytes WriteBytes(MapHeader& header)
{
    return headertest::WrittenStream([&](CompoundStream& stream) { WriteHeaderStream(header, stream); });
}

// A refusal is reported as a test failure but does not stop the test, so the header returned may
// then be only partly filled.
MapHeader ReadBytes(const Bytes& bytes)
{
    MapHeader header;
    int code
        = headertest::ReadStream(bytes, [&](CompoundStream& stream) { ReadHeaderStream(header, stream); });
    EXPECT_EQ(code, 0);
    return header;
}

// For records that are expected to fail: gives the code thrown by the reader, or 0 when it accepts
// the record, and drops the header.
int ReadCode(const Bytes& bytes)
{
    MapHeader header;
    return headertest::ReadStream(bytes, [&](CompoundStream& stream) { ReadHeaderStream(header, stream); });
}

// The header record as the table of its fields lays it out, for a Mercator of the given
// parameters.
struct StoredHeader {
    std::string version = std::string(g_mapHeaderVersion);
    std::string title = "Welt";
    int background = 52;
    double longitude = 0;
    double latitude = 0;
    double width = 1000;
    double height = 500;
    // The scrambled password as hexadecimal text, not the password itself. It must be made with
    // the same text as the version field above, since the reader uses the stored version as the
    // key.
    std::string storedPassword;
    std::string projectionKey = "MERCATOR";
    double seventh = 0; // never stored: only to show that it is skipped
    double a = kGrs80A;

    // The order of these calls is the record layout, and the fields carry no tags, so moving one
    // shifts the meaning of all that follow. The fixed numbers, such as 2.5 and 9, must match the
    // header set up in TheRecordHoldsTheFieldsInTheirStoredOrder.
    Bytes Build() const
    {
        RecordBytes r;
        r.Text(version).Text(title).Real32(2.5f).Int16(background).Int16(9);
        r.Real64(longitude).Real64(latitude).Real64(width).Real64(height);
        r.Text(storedPassword);
        r.Text("K").Text("D").Text("A").Text(projectionKey).Text("METER");
        r.Reals(4, 0).Real64(1).Real64(1).Real64(1).Real64(1); // origin, false origin, four scales
        r.Reals(24, 0);
        r.Text("DK").Text("DD");
        // Six datum numbers are stored for seven in memory: 1, 2, 3 are the translations and 5, 6,
        // 7 the further parameters. The 4 between them has no place in the record.
        r.Real64(1).Real64(2).Real64(3).Real64(5).Real64(6).Real64(7);
        r.Text("EN").Text("ED");
        r.Real64(a).Real64(kGrs80B);
        return r.bytes;
    }
};

TEST(MapHeader, HeadersReadBackEqual)
{
    MapHeader wide = Header("Wide", "");
    wide.width = 4.0e7;
    wide.height = 1.0e-3;
    wide.centreLongitude = -179.5;
    wide.centreLatitude = 84.9;
    MapHeader coloured = Header("Farben", "x");
    // The largest value of an unsigned 16-bit field; read back as a signed number it would become
    // -1.
    coloured.backgroundColor = 65535;
    coloured.carriedInteger = 65535;
    coloured.carriedReal = -0.0f;
    // Besides plain texts there are empty ones, texts outside ASCII, and a title of 300 bytes,
    // which is too long for a single length byte to count.
    const MapHeader cases[] = {
        Header("", ""),
        Header("Europa 1:1 000 000", "geheim"),
        Header("Straßen und Gewässer €", "Pässwörd"),
        Header(std::string(300, 't'), std::string(200, 'p')),
        wide,
        coloured,
    };
    // Each case is copied because writing changes the version and the extent is filled in below.
    for (MapHeader original : cases) {
        Bytes bytes = WriteBytes(original);
        EXPECT_EQ(original.version, g_mapHeaderVersion);
        MapHeader read = ReadBytes(bytes);
        // The extent is not stored but computed by the reader, so it is taken over here to let the
        // comparison judge the stored fields alone.
        original.extent = read.extent;
        EXPECT_EQ(read, original) << original.title;
    }
}

// Compares in both directions with the hand-built record. A round trip alone would not notice if
// writer and reader had the same two fields swapped.
TEST(MapHeader, TheRecordHoldsTheFieldsInTheirStoredOrder)
{
    StoredHeader stored;
    stored.storedPassword = ScrambleToHex("pw", g_mapHeaderVersion);
    MapHeader h;
    h.title = "Welt";
    h.carriedReal = 2.5f;
    h.backgroundColor = 52;
    h.carriedInteger = 9;
    h.width = 1000;
    h.height = 500;
    h.password = "pw";
    h.settings.key = "K";
    h.settings.description = "D";
    h.settings.auxiliaryName = "A";
    h.settings.projectionKey = "MERCATOR";
    h.settings.unitName = "METER";
    h.settings.datumKey = "DK";
    h.settings.datumDescription = "DD";
    h.settings.translations = {1, 2, 3};
    // A value that must not turn up in the written bytes; after reading, it is expected to be 0.
    h.settings.seventhDatumParameter = 4;
    h.settings.furtherDatumParameters = {5, 6, 7};
    h.settings.ellipsoidName = "EN";
    h.settings.ellipsoidDescription = "ED";
    h.settings.a = kGrs80A;
    h.settings.b = kGrs80B;
    EXPECT_EQ(WriteBytes(h), stored.Build());

    MapHeader read = ReadBytes(stored.Build());
    h.version = g_mapHeaderVersion;
    h.settings.seventhDatumParameter = 0;
    // Left, bottom, right, top: the centre projects to (0, 0), and half of 1000 by 500 lies on
    // either side.
    h.extent = {-500, -250, 500, 250};
    EXPECT_EQ(read, h);
}

TEST(MapHeader, AnEmptyPasswordIsStoredAsAnEmptyText)
{
    MapHeader h = Header("T", "");
    Bytes bytes = WriteBytes(h);
    // version, title, real, two integers, four reals: the password's length byte follows.
    std::size_t passwordAt = 6 + 2 + 4 + 2 + 2 + 4 * 8;
    // The sum is 48, with 6 for the length byte and five characters of the version and 2 for the
    // title "T". The assertion stops the test before an index past the end is used.
    ASSERT_GT(bytes.size(), passwordAt);
    EXPECT_EQ(bytes[passwordAt], 0);
    EXPECT_EQ(ReadBytes(bytes).password, "");
}

// Older and shorter version texts are accepted, and the text exactly as stored is the key, not the
// current version.
TEST(MapHeader, ThePasswordIsScrambledWithTheStoredVersionAsKey)
{
    for (const char* version : {"3.0.0", "2.0.0", "3", "", "1.9.9"}) {
        StoredHeader stored;
        stored.version = version;
        stored.storedPassword = ScrambleToHex("Kennwort", version);
        MapHeader read = ReadBytes(stored.Build());
        EXPECT_EQ(read.version, version);
        EXPECT_EQ(read.password, "Kennwort") << version;

        // Writing it again keys it with the current version.
        Bytes again = WriteBytes(read);
        // WriteBytes has replaced the old version in the header. Had the password still been
        // scrambled with the old one, the next read would not give it back.
        EXPECT_EQ(read.version, g_mapHeaderVersion);
        EXPECT_EQ(ReadBytes(again).password, "Kennwort");
    }
}

// The value 123.5 is lost in the round trip. The numbers on either side of it must survive, which
// shows that the reader skips nothing in the stream for it.
TEST(MapHeader, TheFourthDatumParameterReadsAsZero)
{
    MapHeader h = Header("T", "");
    h.settings.seventhDatumParameter = 123.5;
    MapHeader read = ReadBytes(WriteBytes(h));
    EXPECT_EQ(read.settings.seventhDatumParameter, 0);
    EXPECT_EQ(read.settings.furtherDatumParameters, h.settings.furtherDatumParameters);
    EXPECT_EQ(read.settings.translations, h.settings.translations);
}

TEST(MapHeader, BytesAfterTheLastFieldAreIgnored)
{
    Bytes bytes = StoredHeader().Build();
    MapHeader plain = ReadBytes(bytes);
    // The reader stops after the second half axis and does not demand that the stream ends there.
    bytes.insert(bytes.end(), {1, 2, 3, 0xff, 0x7f});
    EXPECT_EQ(ReadBytes(bytes), plain);
}

// Longitude and latitude 0 with central meridian 0 and no false easting project to (0, 0), so the
// corners are exact and can be compared without a tolerance.
TEST(MapHeader, TheExtentIsCentredOnTheProjectedCentre)
{
    MapHeader h = Header("T", "");
    MapHeader read = ReadBytes(WriteBytes(h));
    EXPECT_EQ(read.extent, (std::array<double, 4> {-500, -250, 500, 250}));
}

// PROJ's own Mercator places the centre; the extent must sit around it.
TEST(MapHeader, TheExtentAgreesWithProj)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("proj"), "PROJ's proj (proj-bin)");
    // The cases cover a shifted origin, the southern hemisphere, and a centre across the 180th
    // meridian: -170 is 190 degrees east, 40 degrees east of the central meridian 150.
    struct Case {
        double lon0, falseEasting, longitude, latitude, width, height;
    } cases[] = {
        {0, 0, 10, 50, 2.0e6, 1.0e6},
        {-60, 500000, -75.5, -33.25, 350000, 700000},
        {150, 0, -170, 71, 1.0e5, 3.0e4},
    };
    for (const Case& c : cases) {
        MapHeader h = Header("T", "");
        h.settings = Mercator(c.lon0, c.falseEasting);
        h.centreLongitude = c.longitude;
        h.centreLatitude = c.latitude;
        h.width = c.width;
        h.height = c.height;
        MapHeader read = ReadBytes(WriteBytes(h));

        std::ostringstream command;
        // Seventeen significant digits carry a double through text without loss, so proj starts
        // from the same coordinates as the reader.
        command.precision(17);
        // proj expects longitude before latitude. It is not told of the parameters Mercator()
        // fills from index 2 on, so agreement also requires that they leave this projection's
        // result alone.
        command << "echo " << c.longitude << ' ' << c.latitude
                << " | proj -f %.6f +proj=merc +lon_0=" << c.lon0 << " +x_0=" << c.falseEasting
                << " +ellps=GRS80";
        std::string out;
        ASSERT_EQ(testsupport::RunCommand(command.str(), &out), 0);
        std::istringstream values(out);
        double x = 0, y = 0;
        // Output that does not start with two numbers ends the test here, with the text shown,
        // rather than comparing the zeros above.
        ASSERT_TRUE(values >> x >> y) << out;
        EXPECT_NEAR(read.extent[0], x - c.width / 2, 1e-3);
        EXPECT_NEAR(read.extent[1], y - c.height / 2, 1e-3);
        EXPECT_NEAR(read.extent[2], x + c.width / 2, 1e-3);
        EXPECT_NEAR(read.extent[3], y + c.height / 2, 1e-3);
    }
}

TEST(MapHeader, HostileRecordsAreRefusedWithTheirCodes)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing. Each one changes a
        // single field of an otherwise valid record, so the code can be put down to that field.
        void (*spoil)(StoredHeader&);
        int code;
    } cases[] = {
        {"a newer revision", [](StoredHeader& s) { s.version = "3.0.1"; }, CStorageException::kNewerVersion},
        {"a newer minor version", [](StoredHeader& s) { s.version = "3.1"; },
            CStorageException::kNewerVersion},
        {"a newer major version", [](StoredHeader& s) { s.version = "4.0.0"; },
            CStorageException::kNewerVersion},
        {"an unknown projection", [](StoredHeader& s) { s.projectionKey = "NO-SUCH"; },
            CStorageException::kCentreNotProjected},
        {"an impossible ellipsoid", [](StoredHeader& s) { s.a = -1; },
            CStorageException::kCentreNotProjected},
        {"a pole in Mercator", [](StoredHeader& s) { s.latitude = 90; },
            CStorageException::kCentreNotProjected},
        {"a centre that is no number", [](StoredHeader& s) { s.longitude = kNaN; },
            CStorageException::kCentreNotProjected},
        {"width 0", [](StoredHeader& s) { s.width = 0; }, CStorageException::kReadFailed},
        {"negative height", [](StoredHeader& s) { s.height = -500; }, CStorageException::kReadFailed},
        {"width NaN", [](StoredHeader& s) { s.width = kNaN; }, CStorageException::kReadFailed},
        {"infinite height", [](StoredHeader& s) { s.height = kInfinity; }, CStorageException::kReadFailed},
        {"a password of odd length", [](StoredHeader& s) { s.storedPassword = "abc"; },
            CStorageException::kReadFailed},
        {"a password that is not hexadecimal", [](StoredHeader& s) { s.storedPassword = "zz"; },
            CStorageException::kReadFailed},
    };
    // A record built anew for each case keeps one spoiled field from reaching the next. Versions
    // above the current one, centres that cannot be projected, and bad sizes or password texts
    // each have their own code.
    for (const Case& c : cases) {
        StoredHeader stored;
        c.spoil(stored);
        EXPECT_EQ(ReadCode(stored.Build()), c.code) << c.what;
    }
    // The unspoiled record must be accepted; otherwise the refusals above would prove nothing
    // about the spoiled fields.
    EXPECT_EQ(ReadCode(StoredHeader().Build()), 0);
}

// The record is cut after 0, 1, 2 and so on up to one byte short of its full length. The password
// is filled in so that some cuts fall inside its text as well.
TEST(MapHeader, EveryShortRecordIsRefused)
{
    StoredHeader stored;
    stored.storedPassword = ScrambleToHex("pw", g_mapHeaderVersion);
    MapHeader header;
    headertest::ExpectEveryPrefixRefused(
        stored.Build(), [&](CompoundStream& stream) { ReadHeaderStream(header, stream); });
}

TEST(MapHeader, AStringRunningPastTheEndIsRefused)
{
    // The title claims 65535 bytes after a long-length mark; one follows.
    Bytes bytes = {5, '3', '.', '0', '.', '0', 0xff, 0xff, 0xff, 'x'};
    // The version in front is the current one, so the refusal comes from the title's length and
    // not from the version check.
    EXPECT_EQ(ReadCode(bytes), CStorageException::kReadFailed);
}

// The same four widths would be refused on reading with kReadFailed; the writer must stop them
// earlier with its own code, so that no unreadable map is saved.
TEST(MapHeader, TheWriterRefusesASizeNoReaderWouldAccept)
{
    for (double width : {0.0, -1.0, kNaN, kInfinity}) {
        MapHeader h = Header("T", "");
        h.width = width;
        // The stream is set up here rather than through WriteBytes because CodeOf has to catch
        // what the writer throws.
        MemoryCompoundFile file;
        auto root = file.Create();
        auto stream = root->CreateStream("Header");
        EXPECT_EQ(CodeOf([&] { WriteHeaderStream(h, *stream.value); }), CStorageException::kWriteFailed)
            << width;
    }
}

TEST(MapHeader, AFailedWriteThrowsFive)
{
    MapHeader h = Header("T", "");
    MemoryCompoundFile file;
    // No write succeeds, so the very first one fails. The header itself is valid, which leaves the
    // storage as the only cause of the error.
    file.Faults().writesBeforeFailure = 0;
    auto root = file.Create();
    auto stream = root->CreateStream("Header");
    EXPECT_EQ(CodeOf([&] { WriteHeaderStream(h, *stream.value); }), CStorageException::kWriteFailed);
}

TEST(MapHeader, ANewHeaderIsEmpty)
{
    MapHeader h;
    EXPECT_TRUE(h.version.empty() && h.title.empty() && h.password.empty());
    // A width of 0 is refused by writer and reader alike, so a new header has to be given a size
    // before it can be saved.
    EXPECT_EQ(h.width, 0);
    EXPECT_EQ(h.backgroundColor, 0);
    EXPECT_TRUE(ProjectionSettingsEqual(h.settings, CProjectionSettings()));
}

} // namespace
