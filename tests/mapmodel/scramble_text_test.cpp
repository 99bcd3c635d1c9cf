/*
 * Tests a reversible text scrambling whose stored form is lowercase hexadecimal. One function
 * works both ways: the two helpers call it with one text filled and the other empty, and the
 * returned pointer tells which way it went. The tests read a scrambled text back, compare forms
 * made with different keys, or feed in stored texts made by hand.
 */
#include "mapmodel/records/record_versions.h"
#include "mapmodel/scramble_text.h"
#include "mapmodel/storage_exception.h"

#include <gtest/gtest.h>

namespace {

std::string Unscramble(std::string stored, std::string_view key)
{
    std::string plain;
    EXPECT_EQ(ScrambleText(plain, stored, key), &plain);
    return plain;
}

// The plain text must not be empty here: two empty texts count as unscrambling, which returns a
// pointer instead of null.
std::string Scramble(std::string plain, std::string_view key)
{
    std::string stored;
    EXPECT_EQ(ScrambleText(plain, stored, key), nullptr);
    return stored;
}

TEST(ScrambleText, TheStoredFormIsTwoLowercaseDigitsPerByte)
{
    std::string stored = Scramble("k", "key");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(Unscramble(stored, "key"), "k");
    EXPECT_NE(Unscramble(stored, "other"), "k");

    std::string long_ = Scramble(std::string(243, 'p') + "more than the old limit", "key");
    EXPECT_EQ(long_.size(), 2 * (243 + 23));
    EXPECT_EQ(long_.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(ScrambleText, EveryByteValueSurvivesTheRoundTrip)
{
    std::string all;
    for (int i = 1; i < 256; ++i)
        all += static_cast<char>(i);
    all += '\0';
    for (std::string_view key :
        {g_mapHeaderVersion, g_layerSettingsVersion, std::string_view("x"), std::string_view()}) {
        std::string stored = Scramble(all, key);
        EXPECT_EQ(Unscramble(stored, key), all) << key;
    }
}

TEST(ScrambleText, ScrambledValuesOfZeroAndAbove127AreStoredAsTwoDigits)
{
    // Find plain bytes whose first scrambled byte is 00 and one that is 128 or more.
    bool sawZero = false;
    bool sawHigh = false;
    // Each plain byte has to read back from its own two digits, so the 256 stored forms all differ
    // and must include 00 as well as values from 80 up.
    for (int p = 0; p < 256; ++p) {
        std::string plain(1, static_cast<char>(p));
        std::string stored = ScrambleToHex(plain, "k");
        sawZero |= stored == "00";
        sawHigh |= stored[0] >= '8';
        EXPECT_EQ(UnscrambleHex(stored, "k"), plain);
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawHigh);
}

TEST(ScrambleText, DifferentVersionTextsGiveDifferentForms)
{
    EXPECT_NE(Scramble("secret", g_mapHeaderVersion), Scramble("secret", g_layerSettingsVersion));
    EXPECT_NE(Scramble("secret", g_accessEntryVersion), Scramble("secret", g_layerSettingsVersion));
}

TEST(ScrambleText, AnEmptyStoredTextGivesAnEmptyPassword)
{
    EXPECT_EQ(Unscramble("", "key"), "");
}

TEST(ScrambleText, ATextThatIsNoHexadecimalFormIsRefused)
{
    // The first two have an odd number of digits; the others have an even length but hold a
    // character that is no hexadecimal digit.
    for (const char* bad : {"a", "abc", "zz", "0g", "1 ", "\xff\xff"}) {
        std::string plain;
        std::string stored = bad;
        try {
            ScrambleText(plain, stored, "key");
            ADD_FAILURE() << bad;
        } catch (const CStorageException& e) {
            EXPECT_EQ(e.GetCode(), CStorageException::kReadFailed);
        }
    }
    EXPECT_EQ(UnscrambleHex("AB", "k"), UnscrambleHex("ab", "k")); // either case of digits reads
}

TEST(ScrambleText, BytesToHexAppends)
{
    // The text already there must stay in front, which shows that the digits are added and do not
    // replace it.
    std::string out = "x";
    const std::uint8_t bytes[] = {0, 9, 10, 255};
    BytesToHex(bytes, 4, out);
    EXPECT_EQ(out, "x00090aff");
}

} // namespace
