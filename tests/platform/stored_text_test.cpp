#include "platform/text/stored_text.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

namespace {

struct CodePageCase {
    unsigned char byte;
    const char* utf8;
};

// The bytes where Windows-1252 differs from Latin-1, and the five bytes it leaves unassigned.
const CodePageCase kWindows1252Cases[] = {
    {0x80, "\u20AC"},
    {0x82, "\u201A"},
    {0x83, "\u0192"},
    {0x84, "\u201E"},
    {0x85, "\u2026"},
    {0x86, "\u2020"},
    {0x87, "\u2021"},
    {0x88, "\u02C6"},
    {0x89, "\u2030"},
    {0x8A, "\u0160"},
    {0x8B, "\u2039"},
    {0x8C, "\u0152"},
    {0x8E, "\u017D"},
    {0x91, "\u2018"},
    {0x92, "\u2019"},
    {0x93, "\u201C"},
    {0x94, "\u201D"},
    {0x95, "\u2022"},
    {0x96, "\u2013"},
    {0x97, "\u2014"},
    {0x98, "\u02DC"},
    {0x99, "\u2122"},
    {0x9A, "\u0161"},
    {0x9B, "\u203A"},
    {0x9C, "\u0153"},
    {0x9E, "\u017E"},
    {0x9F, "\u0178"},
    // unassigned: kept as the C1 code point of the same number
    {0x81, "\u0081"},
    {0x8D, "\u008D"},
    {0x8F, "\u008F"},
    {0x90, "\u0090"},
    {0x9D, "\u009D"},
    // same as Latin-1
    {0xA0, "\u00A0"},
    {0xE9, "\u00E9"},
    {0xFF, "\u00FF"},
};

TEST(StoredText, Windows1252BytesConvertBothWays)
{
    ASSERT_EQ(StoredCodePage(), "WINDOWS-1252");
    for (const auto& c : kWindows1252Cases) {
        std::string stored(1, static_cast<char>(c.byte));
        EXPECT_EQ(StoredToUtf8(stored), c.utf8) << "byte " << int(c.byte);
        EXPECT_EQ(Utf8ToStored(c.utf8), stored) << "byte " << int(c.byte);
    }
}

TEST(StoredText, EveryByteMatchesPythonsCodec)
{
    REQUIRE_ORACLE(testsupport::HaveProgram(testsupport::kSystemPython), "python3");
    // Python's cp1252 codec is an independent table; its unassigned bytes decode to the
    // code point of the same number, as ours do.
    std::string expected;
    ASSERT_EQ(testsupport::RunCommand(std::string(testsupport::kSystemPython)
                      + " -c \"import sys; sys.stdout.buffer.write(''.join("
                        "bytes([b]).decode('cp1252', errors='ignore') or chr(b) for b in range(1, 256))"
                        ".encode('utf-8'))\"",
                  &expected),
        0);
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(StoredToUtf8(all), expected);
    EXPECT_EQ(Utf8ToStored(expected), all);
}

TEST(StoredText, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(Utf8ToStored("a\u4E2Db"), "a?b"); // CJK
    EXPECT_EQ(Utf8ToStored("\U0001F600"), "?"); // outside the BMP
    EXPECT_EQ(Utf8ToStored("x\xC3"), "x?"); // truncated sequence
    EXPECT_EQ(Utf8ToStored("\xC0\xAF"), "??"); // overlong
    EXPECT_EQ(Utf8ToStored("caf\u00E9"), "caf\xE9");
}

TEST(StoredText, AnotherCodePageCanBeChosen)
{
    ASSERT_FALSE(SetStoredCodePage("NO-SUCH-CODEPAGE"));
    EXPECT_EQ(StoredCodePage(), "WINDOWS-1252");
    ASSERT_TRUE(SetStoredCodePage("ISO-8859-15"));
    EXPECT_EQ(StoredToUtf8("\xA4"), "\u20AC");
    EXPECT_EQ(Utf8ToStored("\u20AC"), "\xA4");
    ASSERT_TRUE(SetStoredCodePage("WINDOWS-1252"));
    EXPECT_EQ(StoredToUtf8("\xA4"), "\u00A4");
}

} // namespace
