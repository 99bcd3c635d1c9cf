/*
 * Feeds hand-built legacy map header records to ReadLegacyHeaderStream and checks the header,
 * message or exception code that comes out. LegacyRecord holds an acceptable record as plain
 * fields; a test changes a few of them and Build writes them as bytes. Read serves records that
 * must be accepted and keeps everything the reader hands back, while ReadCode serves records that
 * must be refused and keeps the code alone. The password is scrambled with the version as key, so
 * a test that changes the version must scramble with that same version.
 */
#include "mapmodel/records/legacy_header.h"
#include "mapmodel/records/map_header.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/scramble_text.h"
#include "tests/mapmodel/map_header_test_bytes.h"
#include "tests/mapmodel/record_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using headertest::RecordBytes;
using recordtest::Bytes;
using recordtest::CodeOf;

// A legacy record in the layout of its field table.
struct LegacyRecord {
    std::string version = "2.3.0";
    std::string name = "Weltkarte";
    std::string displayText = "World Mercator";
    int projectionCode = 1; // Mercator
    int datumCode = 0;
    double originLatitude = 0;
    double originLongitude = 0;
    double falseEasting = 0;
    double width = 1000;
    double height = 500;
    double centreLatitude = 0;
    // False leaves the field out of the record altogether, which is not the same as writing an
    // empty text.
    bool withPassword = true;
    // Written as it stands: the test scrambles it first where the version asks for that.
    std::string storedPassword;

    // The order and width of these writes are the layout itself. The stream carries no field
    // names, so one write moved or resized shifts the meaning of what follows it.
    Bytes Build() const
    {
        RecordBytes r;
        // The values 0.75, 60 and 3 differ from one another so that the first test can tell which
        // header member each one reached.
        r.Text(version).Text("Altkarte").Real32(0.75f).Int16(60).Int16(3);
        r.Real64(0).Real64(centreLatitude).Real64(width).Real64(height);
        r.Text(name).Text(displayText).Int16(projectionCode).Int16(77).Int16(datumCode);
        r.Real64(originLatitude).Real64(30).Real64(60).Real64(originLongitude);
        r.Real64(11).Real64(12); // not used by the conversion
        r.Real64(0.9996).Real64(0).Real64(falseEasting).Real64(0);
        r.Real64(13); // the final real, not used either
        // Being the last field, the password can be dropped without moving any other field.
        if (withPassword)
            r.Text(storedPassword);
        return r.bytes;
    }
};

struct Outcome {
    MapHeader header;
    // The reader returns 1 or 0 in these tests, so -1 shows that it threw before it returned.
    int result = -1;
    std::string message;
};

Outcome Read(const Bytes& bytes)
{
    Outcome out;
    int code = headertest::ReadStream(bytes, [&](CompoundStream& stream) {
        out.result = ReadLegacyHeaderStream(out.header, stream, &out.message);
    });
    // ReadStream hands back the code of a storage exception, so 0 means that the reader threw
    // nothing.
    EXPECT_EQ(code, 0);
    return out;
}

// Leaves out the message argument, which the reader takes as optional.
int ReadCode(const Bytes& bytes)
{
    MapHeader header;
    return headertest::ReadStream(
        bytes, [&](CompoundStream& stream) { ReadLegacyHeaderStream(header, stream); });
}

TEST(LegacyHeader, FieldsGoToTheHeaderAndTheConvertedSettings)
{
    LegacyRecord record;
    record.storedPassword = ScrambleToHex("alt", record.version);
    record.falseEasting = 250;
    Outcome out = Read(record.Build());
    EXPECT_EQ(out.result, 1);
    EXPECT_TRUE(out.message.empty());
    const MapHeader& h = out.header;
    EXPECT_EQ(h.version, "2.3.0");
    EXPECT_EQ(h.title, "Altkarte");
    EXPECT_EQ(h.carriedReal, 0.75f);
    EXPECT_EQ(h.backgroundColor, 60);
    EXPECT_EQ(h.carriedInteger, 3);
    EXPECT_EQ(h.width, 1000);
    EXPECT_EQ(h.height, 500);
    EXPECT_EQ(h.password, "alt");
    EXPECT_EQ(h.settings.projectionKey, "MERCATOR");
    EXPECT_EQ(h.settings.auxiliaryName, "Weltkarte");
    EXPECT_EQ(h.settings.falseEasting, 250);
    EXPECT_EQ(h.settings.scaleReduction, 0.9996);
    // Width 1000 and height 500 around a centre on the equator give x from -500 to 500 and y from
    // -250 to 250. The false easting of 250 then moves x alone, to -250 and 750.
    EXPECT_EQ(h.extent, (std::array<double, 4> {-250, -250, 750, 250}));
}

// The password field by the stored version: absent, plain text, scrambled; the newest legacy
// layout is the access-entry version and anything newer is refused.
TEST(LegacyHeader, ThePasswordFollowsTheStoredVersion)
{
    enum Form { kAbsent, kPlain, kScrambled, kRefused };
    struct Case {
        const char* version;
        Form form;
    } cases[] = {
        {"1.0.0", kAbsent},
        {"2.0.9", kAbsent},
        {"2.1", kPlain},
        {"2.1.0", kPlain},
        {"2.1.7", kPlain},
        {"2.2.0", kScrambled},
        {"2.2.5", kScrambled},
        {"2.3.0", kScrambled},
        {"2.3.1", kRefused},
        {"2.4.0", kRefused},
        {"3.0.0", kRefused},
    };
    for (const Case& c : cases) {
        LegacyRecord record;
        record.version = c.version;
        // An absent password is never written, so the text set on the next line has no effect in
        // those cases. Refused records do carry one, which leaves the version as the only ground
        // for refusal.
        record.withPassword = c.form != kAbsent;
        record.storedPassword = c.form == kPlain ? "klartext" : ScrambleToHex("klartext", c.version);
        // Has to branch off before Read, which expects the reader not to throw.
        if (c.form == kRefused) {
            EXPECT_EQ(ReadCode(record.Build()), CStorageException::kNewerVersion) << c.version;
            continue;
        }
        Outcome out = Read(record.Build());
        EXPECT_EQ(out.header.password, c.form == kAbsent ? "" : "klartext") << c.version;
        EXPECT_EQ(out.header.version, c.version);
    }
}

TEST(LegacyHeader, AnOldRecordWithBytesWherePasswordsLaterWentIgnoresThem)
{
    LegacyRecord record;
    record.version = "2.0.0";
    // These bytes follow the last field that version 2.0.0 knows. The version decides whether a
    // password is read, not the number of bytes left.
    record.storedPassword = "not a password";
    EXPECT_EQ(Read(record.Build()).header.password, "");
}

TEST(LegacyHeader, AnUnsupportedProjectionCodeIsReportedAndTheMapStillOpens)
{
    // 65535 is the largest value the 16-bit field can hold.
    for (int code : {2, 8, 27, 28, 65535}) {
        LegacyRecord record;
        record.projectionCode = code;
        record.displayText = "Polar Grid";
        Outcome out = Read(record.Build());
        EXPECT_EQ(out.result, 0) << code;
        EXPECT_NE(out.message.find("\"Polar Grid\""), std::string::npos) << out.message;
        // The map falls back to Mercator with its size kept: 1000 by 500 around the centre, as the
        // extent below shows.
        EXPECT_EQ(out.header.settings.projectionKey, "MERCATOR");
        EXPECT_EQ(out.header.extent, (std::array<double, 4> {-500, -250, 500, 250}));
    }
}

TEST(LegacyHeader, LongCoordinateSystemTextsAreCutTo64Bytes)
{
    LegacyRecord record;
    record.name = std::string(64, 'n') + "tail";
    // 66 bytes, so the cut at 64 keeps the 63 letters and the "e" of "end".
    record.displayText = std::string(63, 'd') + "end";
    // An unsupported code makes the reader put the display text into its message, where the cut
    // can be seen.
    record.projectionCode = 2;
    Outcome out = Read(record.Build());
    EXPECT_EQ(out.header.settings.auxiliaryName, std::string(64, 'n'));
    EXPECT_NE(out.message.find(std::string(63, 'd') + "e\""), std::string::npos);
    EXPECT_EQ(out.message.find("end"), std::string::npos);
}

TEST(LegacyHeader, TheAlternativeDatumIsConverted)
{
    LegacyRecord record;
    record.datumCode = 5;
    Outcome out = Read(record.Build());
    EXPECT_EQ(out.header.settings.a, 6378293.645);
    // The record stores nothing but the datum code, so these numbers must come from the conversion
    // and not from the stream.
    EXPECT_EQ(out.header.settings.translations, (std::array<double, 3> {-8, 160, 176}));
}

TEST(LegacyHeader, HostileRecordsAreRefusedWithTheirCodes)
{
    // Each case spoils one field of an otherwise acceptable record, so the code belongs to that
    // field. Mercator's y grows without bound towards 90 degrees, which leaves a pole with no
    // projected centre. NaN needs its own case because a comparison such as height <= 0 is false
    // for it.
    struct Case {
        const char* what;
        void (*spoil)(LegacyRecord&);
        int code;
    } cases[] = {
        {"a pole in Mercator", [](LegacyRecord& r) { r.centreLatitude = 90; },
            CStorageException::kCentreNotProjected},
        {"width 0", [](LegacyRecord& r) { r.width = 0; }, CStorageException::kReadFailed},
        {"height NaN", [](LegacyRecord& r) { r.height = std::numeric_limits<double>::quiet_NaN(); },
            CStorageException::kReadFailed},
        {"a scrambled password that is not hexadecimal", [](LegacyRecord& r) { r.storedPassword = "q1"; },
            CStorageException::kReadFailed},
    };
    for (const Case& c : cases) {
        LegacyRecord record;
        c.spoil(record);
        EXPECT_EQ(ReadCode(record.Build()), c.code) << c.what;
    }
}

TEST(LegacyHeader, EveryShortRecordIsRefused)
{
    LegacyRecord record;
    // Version 2.3.0 requires the password, so even a record cut exactly in front of that last
    // field counts as short.
    record.storedPassword = ScrambleToHex("pw", record.version);
    MapHeader header;
    headertest::ExpectEveryPrefixRefused(
        record.Build(), [&](CompoundStream& stream) { ReadLegacyHeaderStream(header, stream); });
}

} // namespace
