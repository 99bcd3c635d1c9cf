/*
 * Checks the UTF-8 helpers at their edges: malformed input, each encoded length, cuts inside a
 * character and letter case outside ASCII.
 */
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, DecodingReplacesWhatIsNotACharacter)
{
    const char32_t r = 0xFFFD;
    EXPECT_EQ(DecodeUtf8("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"),
        (std::u32string {U'a', U'\u00E4', U'\u20AC', U'\U0001F600'}));
    EXPECT_EQ(DecodeUtf8("\xC3"), (std::u32string {r})); // cut short
    // Each byte that cannot be part of a character gives its own replacement, so the number of
    // U+FFFD tells how many bytes were rejected.
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), (std::u32string {r, r})); // cut short, then a lone trail
    EXPECT_EQ(DecodeUtf8("\xC0\x80"), (std::u32string {r, r})); // overlong
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80x"), (std::u32string {r, r, r, U'x'})); // a surrogate
    EXPECT_EQ(DecodeUtf8("\xF4\x90\x80\x80"), (std::u32string {r, r, r, r})); // beyond U+10FFFF
}

TEST(Utf8, EncodingInvertsDecoding)
{
    // One character for each length from one to four bytes, and the last code point there is.
    for (char32_t c : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600', char32_t(0x10FFFF)}) {
        std::string text;
        AppendUtf8(text, c);
        EXPECT_EQ(DecodeUtf8(text), std::u32string(1, c));
    }
}

TEST(Utf8, PrefixesNeverSplitACharacter)
{
    // A budget of 3 ends inside the é, so the prefix falls back to 2 bytes; 6 ends inside the euro
    // sign and falls back to 4.
    const std::string text = "ab\u00E9\u20AC"; // 2 + 2 + 3 bytes
    const struct {
        size_t budget;
        std::string_view prefix;
    } cases[] = {{0, ""}, {2, "ab"}, {3, "ab"}, {4, "ab\u00E9"}, {6, "ab\u00E9"}, {7, text}, {99, text}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8Prefix(text, c.budget), c.prefix) << c.budget;
}

TEST(Utf8, CaseIsIgnoredBeyondAscii)
{
    EXPECT_TRUE(EqualIgnoringCase("Times New Roman", "times new ROMAN"));
    EXPECT_TRUE(EqualIgnoringCase("\u00C9glise", "\u00E9GLISE"));
    EXPECT_FALSE(EqualIgnoringCase("Arial", "Arial Black"));
    // ß does not count as a single s.
    EXPECT_FALSE(EqualIgnoringCase("Stra\u00DFe", "Strase"));
}

} // namespace
