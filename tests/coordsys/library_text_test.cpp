// Error formats, text routines and the library texts.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "coordsys/library_texts.h"
#include "coordsys/projection_error.h"
#include "coordsys/text_routines.h"

namespace {

// The buffer starts full of 'x' so that an untouched buffer cannot pass for an empty text. The
// size is only what the formatter is told, so it must not exceed 256.
std::string Format(int code, std::ptrdiff_t size = 256)
{
    char buffer[256];
    std::memset(buffer, 'x', sizeof(buffer));
    FormatProjectionError(buffer, size, code);
    return buffer;
}

TEST(ErrorTable, HasItsRowsAndEveryReportedCode)
{
    int rows = 0;
    // The table ends with a row of code 0; without that row the count would run past the end.
    while (g_errorTable[rows].code != 0) {
        ++rows;
    }
    EXPECT_EQ(rows, kErrorTableRows);
    for (int code : {102, 104, 105, 106, 107, 109, 110, 113, 118, 119, 136, 137, 138, 151, 156}) {
        // Loaded anew in each pass with a single release after the loop, so repeated loading has
        // to work.
        LoadErrorFormats();
        EXPECT_NE(Format(code).find_first_not_of(' '), std::string::npos) << code;
        EXPECT_EQ(Format(code).find("Coordinate-system error"), std::string::npos) << code;
    }
    FreeErrorFormats();
}

TEST(FormatProjectionError, NameBufferCellTagAndFallback)
{
    LoadErrorFormats();
    SetErrorName("EPSG99");
    EXPECT_EQ(Format(156), "Coordinate system EPSG99 names neither a datum nor an ellipsoid");
    // The size counts the terminator: 1 leaves an empty text, 13 leaves twelve characters.
    EXPECT_EQ(Format(156, 1), "");
    EXPECT_EQ(Format(156, 13), "Coordinate s");
    EXPECT_EQ(Format(105, 19), "Unknown projection");
    EXPECT_EQ(Format(104), "Not enough memory for the coordinate system");
    EXPECT_EQ(Format(141), "No datum shift data for cell 0E:0N");
    // The sign turns into a letter, W or S for negative cells, and the number is printed without
    // it. Both globals are put back to 0 because later tests share them.
    g_longitudeCell = -12;
    g_latitudeCell = -3;
    EXPECT_EQ(Format(141), "No datum shift data for cell 12W:3S");
    g_longitudeCell = g_latitudeCell = 0;
    EXPECT_EQ(Format(9999), "Coordinate-system error 9999");
    FreeErrorFormats();
}

TEST(FormatProjectionError, ApplicationTextsReplaceTheFormats)
{
    // Index 2 replaces the format of code 102 and index 52 the fallback for codes without a row.
    // Both %s receive the same name.
    SetApplicationText(2, "Dictionary %s missing (%s)");
    SetApplicationText(52, "Error number %s");
    LoadErrorFormats();
    SetErrorName("/x/coordsys.dic");
    EXPECT_EQ(Format(102), "Dictionary /x/coordsys.dic missing (/x/coordsys.dic)");
    EXPECT_EQ(Format(7), "Error number 7");
    // An empty text removes the replacement, which would otherwise stay in force for other tests.
    SetApplicationText(2, "");
    SetApplicationText(52, "");
    FreeErrorFormats();
    // After shutdown the library's own texts still answer.
    EXPECT_EQ(Format(102), "Cannot open the coordinate-system dictionary /x/coordsys.dic");
}

TEST(GetApplicationText, OnlyIndicesOfTheTable)
{
    SetApplicationText(77, "RAD2");
    EXPECT_EQ(GetApplicationText(77, "def"), "RAD2");
    SetApplicationText(77, "");
    EXPECT_EQ(GetApplicationText(77, "def"), "def");
    // Index 77 is the last one accepted: a text stored at 78 is dropped, and reading there gives
    // the default.
    SetApplicationText(78, "ignored");
    EXPECT_EQ(GetApplicationText(78, "def"), "def");
    EXPECT_EQ(GetApplicationText(-1, "def"), "def");
}

TEST(TextRoutines, CopyBoundedSubstituteNameIntegerToText)
{
    char buffer[16];
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(CopyBounded(buffer, "abc", 0), buffer);
    EXPECT_EQ(buffer[0], 'x');
    // The return value points at the terminator, so copies can be chained: size 4 keeps "abc" and
    // ends at buffer + 3.
    EXPECT_EQ(CopyBounded(buffer, "abcdef", 4), buffer + 3);
    EXPECT_STREQ(buffer, "abc");

    // Only %s is replaced; %d and a lone % at the end are copied as they stand.
    SubstituteName(buffer, sizeof(buffer), "a%sb%dc%", "XY");
    EXPECT_STREQ(buffer, "aXYb%dc%");
    SubstituteName(buffer, 6, "ab%scd", "XYZW");
    EXPECT_STREQ(buffer, "abXYZ");

    IntegerToText(buffer, sizeof(buffer), 0);
    EXPECT_STREQ(buffer, "0");
    IntegerToText(buffer, sizeof(buffer), -4711);
    EXPECT_STREQ(buffer, "-4711");
    // A number that does not fit ends in a star, so that it cannot be mistaken for a shorter one:
    // size 4 leaves "12*".
    IntegerToText(buffer, 4, 123456);
    EXPECT_STREQ(buffer, "12*");
    // The expected digits presume a 64-bit long. LONG_MIN has no positive counterpart in a long,
    // so simply negating it would overflow.
    IntegerToText(buffer, sizeof(buffer), LONG_MIN);
    EXPECT_STREQ(buffer, "-9223372036854*");

    // The field has no terminator; its array length has to end the text.
    const char field[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(FieldText(field), "abcd");
}

} // namespace
