// Dictionary files: lookups by key, validation, scrambled records, bad files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "coordsys/dictionary_file.h"
#include "coordsys/dictionary_lookup.h"
#include "coordsys/dictionary_writer.h"
#include "coordsys/projection_error.h"
#include "coordsys/text_routines.h"
#include "tests/main/test_support.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Looks up records in dictionary files by key and checks the result, the messages and the refusal
// of bad keys and files. A file is four magic bytes followed by records of fixed size in key
// order, each scrambled by its own byte. One group of tests reads the stored fixture, another
// writes small files into a scratch directory first, and the last ones exercise the binary search,
// the byte order conversion and the choice of directory directly. The directory and the error
// formats are shared by all lookups, so they are set before any of them.
std::string ScrambledFixture()
{
    return testsupport::Fixture("coordsys/scrambled").string();
}

// Reads the stored dictionaries. The error formats are loaded because several tests compare the
// exact message text, and they are freed again after each test.
class DictionaryTest : public testing::Test {
protected:
    void SetUp() override
    {
        LoadErrorFormats();
        SetDictionaryDirectory(ScrambledFixture().c_str());
    }
    void TearDown() override { FreeErrorFormats(); }
};

TEST_F(DictionaryTest, FindsTrimmedUpperCaseKeyInScrambledRecord)
{
    CaptureStderr();
    // The key is trimmed and put in upper case before the search, so this finds ALPHA.
    const auto record = FindCoordinateSystemRecord("  alpha  ");
    EXPECT_EQ(GetCapturedStderr(), "");
    ASSERT_TRUE(record);
    EXPECT_EQ(FieldText(record->key), "ALPHA");
    EXPECT_EQ(FieldText(record->description), "Alpha geographic");
    EXPECT_EQ(FieldText(record->auxiliaryName), "AUX ALPHA");
    // The record comes back in clear, with its scramble byte set to zero.
    EXPECT_EQ(record->scramble, 0);
    EXPECT_EQ(record->scaleReduction, 1.0);
}

TEST_F(DictionaryTest, FirstOfEqualKeysWinsAcrossScrambling)
{
    const auto record = FindCoordinateSystemRecord("BRAVO");
    ASSERT_TRUE(record);
    EXPECT_EQ(FieldText(record->description), "Bravo first");
}

TEST_F(DictionaryTest, EveryRecordOfMixedScramblingIsFound)
{
    // A binary search reads only a few records per key. Asking for the keys one by one makes sure
    // that each record itself can be unscrambled and matched.
    for (const char* key : {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF"}) {
        const auto record = FindCoordinateSystemRecord(key);
        ASSERT_TRUE(record) << key;
        EXPECT_EQ(FieldText(record->key), key);
    }
    const auto datum = FindDatumRecord("D1");
    ASSERT_TRUE(datum);
    EXPECT_EQ(datum->parameters[6], 7.0);
    const auto ellipsoid = FindEllipsoid("GRS80");
    ASSERT_TRUE(ellipsoid);
    EXPECT_EQ(ellipsoid->b, 6356752.314140348);
}

TEST_F(DictionaryTest, AbsentKeyIsNoError)
{
    CaptureStderr();
    // ZULU sorts after the keys looked up above and AAA before them, so the search runs out at
    // either end.
    EXPECT_FALSE(FindCoordinateSystemRecord("ZULU"));
    EXPECT_FALSE(FindCoordinateSystemRecord("AAA"));
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(DictionaryTest, InvalidKeysAreRefusedWith118)
{
    // The message names the key as trimmed and upper-cased, not as typed. The cases are 17
    // letters, a leading digit, a forbidden sign, nothing but blanks, a control byte and a byte
    // outside ASCII, which upper-casing leaves alone.
    struct Case {
        const char* key;
        const char* named;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ"},
        {"9ALPHA", "9ALPHA"},
        {" al*pha ", "AL*PHA"},
        {"", ""},
        {"   ", ""},
        {"AL\x01PHA", "AL\x01PHA"},
        {"AL\xE9PHA", "AL\xE9PHA"},
    };
    for (const Case& c : cases) {
        CaptureStderr();
        EXPECT_FALSE(FindCoordinateSystemRecord(c.key)) << c.key;
        EXPECT_EQ(GetCapturedStderr(), std::string("Invalid key ") + c.named + "\n") << c.key;
    }
}

TEST_F(DictionaryTest, DatumBlockTakesItsEllipsoidAndBoundsTheDescription)
{
    // Where FindDatumRecord returns the stored record, FindDatum also looks up the ellipsoid that
    // the datum names and puts its axes into the block.
    const auto block = FindDatum("d1");
    ASSERT_TRUE(block);
    EXPECT_EQ(FieldText(block->datumName), "D1");
    EXPECT_EQ(FieldText(block->ellipsoidName), "GRS80");
    EXPECT_EQ(block->a, 6378137.0);
    // The description is cut to 63 characters in the block.
    EXPECT_EQ(FieldText(block->description).size(), 63u);
    // The seven stored parameters are spread over three members: 1 to 3 are the translations,
    // furtherParameters begins with the fourth, and the seventh stands alone.
    EXPECT_EQ(block->translations[2], 3.0);
    EXPECT_EQ(block->furtherParameters[0], 4.0);
    EXPECT_EQ(block->seventhParameter, 7.0);
}

// For tests that make their own dictionaries: Write the files, then Use the directory, then look
// up. A file may be written again after Use, and the next lookup reads the new contents.
class WrittenDictionaries : public testing::Test {
protected:
    void SetUp() override { LoadErrorFormats(); }
    void TearDown() override { FreeErrorFormats(); }

    void Write(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        testsupport::WriteBytes(m_dir / name, bytes);
    }
    void Use()
    {
        // A directory is accepted only if it holds a coordinate system dictionary, so a test that
        // wrote none gets one of just the magic bytes, without records.
        if (!std::filesystem::exists(m_dir / kCoordinateSystemDictionaryName)) {
            Write(kCoordinateSystemDictionaryName, {0x0C, 0x00, 0x0D, 0x80});
        }
        SetDictionaryDirectory(m_dir.Path().c_str());
        // Without this check a refused directory would leave the previous one in use, and the
        // lookups would read the wrong files.
        ASSERT_EQ(DictionaryDirectory(), m_dir.Path().string() + "/");
    }

    // Flattening and eccentricity are derived from the axes: a = 2 and b = 1 give f = 0.5 and e =
    // sqrt(1.5 * 0.5) = 0.866. Axes of 0 give 0 / 0, so both hold NaN. The byte k scrambles the
    // record.
    static StoredRecord Ellipsoid(const char* key, double a, double b, unsigned char k = 0)
    {
        EllipsoidDefinition e {};
        SetField(e.key, key);
        e.a = a;
        e.b = b;
        e.f = 1 - b / a;
        e.e = std::sqrt((2 - e.f) * e.f);
        return EncodeDictionaryRecord(&e, kEllipsoidRecordKind, k);
    }

    testsupport::ScratchDir m_dir;
};

TEST_F(WrittenDictionaries, MagicOnlyFindsNothingAndTrailingPieceIsIgnored)
{
    Write(kEllipsoidDictionaryName, {0x0D, 0x00, 0x0D, 0x80});
    Use();
    CaptureStderr();
    EXPECT_FALSE(FindEllipsoid("GRS80"));
    EXPECT_EQ(GetCapturedStderr(), "");

    // The records are handed over as B, then A, the second one scrambled, and both are found
    // below.
    std::vector<unsigned char> file = BuildDictionaryFile(
        kEllipsoidMagic, kEllipsoidRecordKind, {Ellipsoid("B", 2, 1), Ellipsoid("A", 3, 2, 0x77)});
    const StoredRecord tail = Ellipsoid("C", 4, 3);
    // A record has 208 bytes. With 207 the last one is incomplete and must not be found, nor
    // disturb the search for the others.
    file.insert(file.end(), tail.begin(), tail.begin() + 207);
    Write(kEllipsoidDictionaryName, file);
    EXPECT_TRUE(FindEllipsoid("A"));
    EXPECT_TRUE(FindEllipsoid("B"));
    EXPECT_FALSE(FindEllipsoid("C"));
}

TEST_F(WrittenDictionaries, WrongMagicAndMissingFileNameThePath)
{
    Write(kDatumDictionaryName, {0x0D, 0x00, 0x0D, 0x80}); // the ellipsoid dictionary's magic
    Use();
    // The messages show the path with the slash that the library puts after the directory.
    const std::string dir = m_dir.Path().string() + "/";
    CaptureStderr();
    EXPECT_FALSE(FindDatumRecord("D1"));
    EXPECT_EQ(GetCapturedStderr(), dir + "datum.dic is not a datum dictionary\n");
    CaptureStderr();
    EXPECT_FALSE(FindEllipsoid("GRS80"));
    EXPECT_EQ(GetCapturedStderr(), "Cannot open the ellipsoid dictionary " + dir + "ellipsoid.dic\n");
    // A file too short to hold the four magic bytes is reported like one with the wrong magic, not
    // as one that cannot be opened.
    Write(kEllipsoidDictionaryName, {0x0D, 0x00});
    CaptureStderr();
    EXPECT_FALSE(FindEllipsoid("GRS80"));
    EXPECT_EQ(GetCapturedStderr(), dir + "ellipsoid.dic is not an ellipsoid dictionary\n");
}

TEST_F(WrittenDictionaries, UnsoundAxesAreRefused)
{
    Write(kEllipsoidDictionaryName,
        BuildDictionaryFile(kEllipsoidMagic, kEllipsoidRecordKind,
            {Ellipsoid("ZERO", 0, 0), Ellipsoid("FLIPPED", 1, 2), Ellipsoid("NAN", std::nan(""), 1),
                Ellipsoid("OK", 2, 1)}));
    Use();
    // These records exist, so the refusal comes with a message, unlike an absent key. Zero axes, a
    // minor axis longer than the major one and NaN are all caught.
    for (const char* key : {"ZERO", "FLIPPED", "NAN"}) {
        CaptureStderr();
        EXPECT_FALSE(FindEllipsoid(key)) << key;
        EXPECT_EQ(GetCapturedStderr(), std::string("Ellipsoid ") + key + " has invalid axes\n");
    }
    EXPECT_TRUE(FindEllipsoid("OK"));
}

// The expected position is 4 + index * 208, found or not. Among the three equal D records the
// first must win, at 4 + 208 = 212. C is absent and leaves the file at that same place, E at 836
// before F, and G at 1044, the end of the file.
TEST(BinarySearchRecordFile, LeavesTheFileWhereTheKeyWouldGo)
{
    testsupport::ScratchDir dir;
    std::vector<StoredRecord> records;
    for (const char* key : {"B", "D", "D", "D", "F"}) {
        EllipsoidDefinition e {};
        SetField(e.key, key);
        e.a = 1;
        // Each record is scrambled with the first letter of its key, so neighbours with different
        // keys need different bytes to be read.
        records.push_back(
            EncodeDictionaryRecord(&e, kEllipsoidRecordKind, static_cast<unsigned char>(key[0])));
    }
    testsupport::WriteBytes(dir / "e", BuildDictionaryFile(kEllipsoidMagic, kEllipsoidRecordKind, records));
    const DictionaryFile file(std::fopen((dir / "e").c_str(), "rb"));
    ASSERT_TRUE(file);
    struct Case {
        const char* key;
        int found;
        long position;
    } cases[] = {{"A", 0, 4}, {"B", 1, 4}, {"C", 0, 4 + 208}, {"D", 1, 4 + 208}, {"E", 0, 4 + 4 * 208},
        {"F", 1, 4 + 4 * 208}, {"G", 0, 4 + 5 * 208}};
    for (const Case& c : cases) {
        // The search argument has the size of a whole record, with the key at its start and zero
        // bytes behind it.
        unsigned char search[208] = {};
        std::strcpy(reinterpret_cast<char*>(search), c.key);
        EXPECT_EQ(BinarySearchRecordFile(file.get(), 4, 0, kEllipsoidRecordKind, search), c.found) << c.key;
        // After a hit the file stands at the start of the record, so that a caller can read it
        // straight away.
        EXPECT_EQ(ftell(file.get()), c.position) << c.key;
    }
}

TEST(SwapRecordByteOrder, ReversesNumbersAndKeepsTexts)
{
    CoordinateSystemDefinition d {};
    SetField(d.key, "KEY");
    SetField(d.description, "TEXT");
    d.parameters[0] = 1.0;
    d.yZeroTolerance = 2.0;
    unsigned char bytes[720];
    std::memcpy(bytes, &d, sizeof(bytes));
    // Reverses the bytes of each number whatever the host, while SwapRecordByteOrder below acts
    // only where the host's order calls for it.
    ReverseRecordNumbers(bytes, sizeof(bytes), kCoordinateSystemLayout);
    // The lengths 4 and 5 include the closing zero byte, so the end of each text is checked too.
    EXPECT_EQ(std::memcmp(bytes, "KEY", 4), 0);
    EXPECT_EQ(std::memcmp(bytes + 576, "TEXT", 5), 0);
    const unsigned char one[8] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}; // 1.0 big-endian
    EXPECT_EQ(std::memcmp(bytes + 216, one, 8), 0);
    const unsigned char two[8] = {0x40, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes + 480, two, 8), 0);
    // Reversing twice must restore every byte, which also covers the fields not looked at one by
    // one.
    ReverseRecordNumbers(bytes, sizeof(bytes), kCoordinateSystemLayout);
    EXPECT_EQ(std::memcmp(bytes, &d, sizeof(bytes)), 0);
    // On this (little-endian) host the conversion has nothing to do.
    EXPECT_EQ(SwapRecordByteOrder(bytes, sizeof(bytes), kCoordinateSystemLayout), 0);
}

TEST(SetDictionaryDirectory, KeepsThePreviousDirectoryWithoutADictionary)
{
    SetDictionaryDirectory(ScrambledFixture().c_str());
    const std::string accepted = DictionaryDirectory();
    EXPECT_EQ(accepted, ScrambledFixture() + "/");
    // The directory exists but holds no dictionary, and the 300-character name below leads to none
    // either. Both calls must leave the accepted directory as it was.
    testsupport::ScratchDir empty;
    SetDictionaryDirectory(empty.Path().c_str());
    EXPECT_EQ(DictionaryDirectory(), accepted);
    SetDictionaryDirectory(std::string(300, 'x').c_str());
    EXPECT_EQ(DictionaryDirectory(), accepted);
    // A slash that is already there is not doubled, so both spellings give the same directory.
    SetDictionaryDirectory((ScrambledFixture() + "/").c_str());
    EXPECT_EQ(DictionaryDirectory(), accepted);
}

} // namespace
