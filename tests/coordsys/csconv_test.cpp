// The csconv tool: conversions, listings, direct settings and failing points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/main/test_support.h"

namespace {

// Runs the built csconv program through the shell and compares what it prints, byte for byte in
// most places. The helper feeds the input from a scratch file, merges stderr into the returned
// text and drops the exit status, so messages and results are checked in one string. Arguments
// reach the shell as they are, which is why settings with spaces carry their own quotes. Tests
// that need the exit status or separate streams build the command line themselves.
std::string Csconv(const std::string& arguments, const std::string& input)
{
    testsupport::ScratchDir dir;
    testsupport::WriteBytes(dir / "in.txt", std::vector<unsigned char>(input.begin(), input.end()));
    std::string out;
    testsupport::RunCommand(
        std::string(MAPDESK_BIN_DIR) + "/csconv " + arguments + " < " + (dir / "in.txt").string() + " 2>&1",
        &out);
    return out;
}

TEST(Csconv, ConvertsByKeyBothWays)
{
    // Three degrees along the equator on a = 6378137 are 6378137 * 3 * pi / 180 = 333958.47 m.
    EXPECT_EQ(Csconv("EPSG3395", "3 0\n"), "333958.472380 0.000000\n");
    // The format applies to each of the two numbers, and the text after them is passed on
    // unchanged.
    EXPECT_EQ(
        Csconv("-i -f %.6f EPSG3395", "333958.472380 0 rest of line\n"), "3.000000 0.000000 rest of line\n");
    // The key is accepted in lower case, and a geographic system returns degrees, not metres.
    EXPECT_EQ(Csconv("epsg4326", "12.5 -7.25\n"), "12.500000 -7.250000\n");
}

TEST(Csconv, FailingPointsPrintStarsAndTheRunGoesOn)
{
    // Mercator has no value at the pole and the second line holds no numbers. Both give the same
    // stars, and the third line shows that neither ends the run.
    EXPECT_EQ(Csconv("EPSG3395", "0 90\nnot numbers\n1 0\n"), "* *\n* *\n111319.490793 0.000000\n");
}

TEST(Csconv, DirectSettingsReachEveryFamily)
{
    // After the name come the family's own parameters (two for MERCATOR, none for GEO), then
    // origin longitude and latitude, two offsets, the scale and the ellipsoid key.
    EXPECT_EQ(Csconv("-p 'MERCATOR 0 0 0 0 0 0 1 EPSG7030'", "3 0\n"), "333958.472380 0.000000\n");
    // The origin is subtracted: 12 - 10 = 2 and 51 - 50 = 1.
    EXPECT_EQ(Csconv("-p 'GEO 10 50 0 0 1 EPSG7030'", "12 51\n"), "2.000000 1.000000\n");
    EXPECT_EQ(Csconv("-p 'NOSUCH 0 0 0 0 1 EPSG7030'", "1 1\n"), "Unknown projection NOSUCH\n");
    EXPECT_NE(Csconv("-p 'MERCATOR 0 0'", "").find("-p needs"), std::string::npos);
}

// Numbers print as printf prints them, for every flag, width, precision and conversion.
TEST(Csconv, NumberFormatsPrintAsPrintfDoes)
{
    // 12.5, -89.5, 0.5 and 2.5 are exact ties in binary, so %.0f rounds them to the even
    // neighbour: 12, -90, 0 and 2.
    const double values[] = {12.5, -0.000123456789, 179.99999999999997, -89.5, 0.5, 2.5, 1e-7,
        45.123456789012345, 0, -3, 99.99999};
    std::string input;
    for (std::size_t i = 0; i + 1 < std::size(values); i += 2) {
        // Seventeen significant digits bring back the same double when read, so the tool formats
        // exactly the value that the expected text is made from.
        input += testsupport::FormatInC("%.17g %.17g\n", values[i], values[i + 1]);
    }
    for (const char* format :
        {"%f", "%.0f", "%.3f", "%.17f", "%12.4f", "%-12.4f", "%+.2e", "% .5E", "%010.3f", "%#.0f", "%#.3g",
            "%#g", "%g", "%.17g", "%G", "%#.0e", "%-+9.1f", "%.0g", "%40.17e", "%F"}) {
        std::string expected;
        for (std::size_t i = 0; i + 1 < std::size(values); i += 2) {
            const std::string pair = std::string(format) + " " + format + "\n";
            expected += testsupport::FormatInC(pair.c_str(), values[i], values[i + 1]);
        }
        // With origin and offsets 0 and scale 1 the inverse hands back its input, which leaves the
        // formatting as the only thing compared.
        EXPECT_EQ(Csconv(std::string("-i -f '") + format + "' -p 'GEO 0 0 0 0 1 EPSG7030'", input), expected)
            << format;
    }
}

// A double shows no more than 17 significant digits: wider or more precise formats are refused
// (they used to run for half a minute, print empty numbers or cut them short, with success).
TEST(Csconv, FormatsBeyondADoubleAreRefused)
{
    // %.18f and %41f lie one past the limits of 17 and 40. 2147483648 is 2^31, one more than a
    // 32-bit int holds, and the last width exceeds 64 bits as well.
    for (const char* format :
        {"%.999999999f", "%2147483648f", "%.400f", "%.18f", "%41f", "%99999999999999999999e"}) {
        int status = 0;
        testsupport::ScratchDir dir;
        testsupport::WriteBytes(dir / "in.txt", {'1', ' ', '2', '\n'});
        std::string out;
        status = testsupport::RunCommand(std::string(MAPDESK_BIN_DIR) + "/csconv -f '" + format
                + "' EPSG3395 < " + (dir / "in.txt").string() + " 2>&1",
            &out);
        EXPECT_NE(status, 0) << format;
        EXPECT_EQ(out,
            "csconv: -f takes a width up to 40 and a precision up to 17: a double carries no more than 17 "
            "significant digits\n")
            << format;
    }
    // The widest and most precise accepted: two numbers of 40 characters.
    const std::string widest = Csconv("-f %40.17f EPSG3395", "3 0\n");
    // Two fields of 40 characters, the space between them and the newline make 82.
    EXPECT_EQ(widest.size(), 82u) << widest;
    // The number takes 6 + 1 + 17 = 24 characters, so 16 spaces pad it to 40. The match begins
    // with the last of them, at index 15.
    EXPECT_EQ(widest.find(" 333958.472379820712"), 15u) << widest;
}

// Lines longer than the reader's block, a last line without its newline, and the rest of a line
// (tabs and carriage return included) kept as it stands.
TEST(Csconv, LongLinesAndTheLastLineWithoutANewline)
{
    const std::string tail(200000, 'x');
    // The last input line has no newline, yet its output line ends with one.
    EXPECT_EQ(Csconv("EPSG3395", "3 0 " + tail + "\n3\t0\t\tnote\r\n3 0"),
        "333958.472380 0.000000 " + tail + "\n333958.472380 0.000000\t\tnote\r\n333958.472380 0.000000\n");
    std::string many;
    // The input is 120000 bytes of short lines, so a line split or lost where one block ends and
    // the next begins would change the count.
    for (int i = 0; i < 30000; ++i) {
        many += "3 0\n";
    }
    const std::string out = Csconv("EPSG3395", many);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 30000);
    // One output line is 13 + 1 + 8 + 1 = 23 bytes, so this is the whole last line.
    EXPECT_EQ(out.substr(out.size() - 23), "333958.472380 0.000000\n");
}

TEST(Csconv, OutputThatCannotBeWrittenFails)
{
    testsupport::ScratchDir dir;
    testsupport::WriteBytes(dir / "in.txt", {'3', ' ', '0', '\n'});
    std::string out;
    // The order of the redirections matters: stderr is first tied to the captured output, then
    // stdout alone goes to /dev/full, where every write fails for lack of space. The other way
    // round the message would be lost there too.
    const int status = testsupport::RunCommand(
        std::string(MAPDESK_BIN_DIR) + "/csconv EPSG3395 < " + (dir / "in.txt").string() + " 2>&1 >/dev/full",
        &out);
    EXPECT_NE(status, 0);
    EXPECT_EQ(out, "csconv: cannot write the output: No space left on device\n");
}

TEST(Csconv, ListsAndErrors)
{
    const std::string systems = Csconv("-l", "");
    EXPECT_NE(systems.find("EPSG3857\tMERCATOR\tWGS 84 / Pseudo-Mercator\n"), std::string::npos);
    EXPECT_NE(systems.find("ESRI54003\tMILLER\t"), std::string::npos);
    const std::string table = Csconv("-P", "");
    // rfind with position 0 matches only at the start, so GEO must be the first row.
    EXPECT_EQ(table.rfind("GEO\t", 0), 0u);
    // The number of lines is fixed here and has to follow when a row is added to the table.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 30);
    // EPSG1 is a well-formed key that is merely absent, so only the tool reports it. 1BAD starts
    // with a digit, and the library's own message comes first.
    EXPECT_EQ(Csconv("EPSG1", ""), "csconv: cannot create the coordinate system EPSG1\n");
    EXPECT_EQ(Csconv("1BAD", ""), "Invalid key 1BAD\ncsconv: cannot create the coordinate system 1BAD\n");
    EXPECT_NE(Csconv("-f %s EPSG3395", "").find("-f takes one number format"), std::string::npos);
    EXPECT_NE(Csconv("", "").find("usage:"), std::string::npos);
}

} // namespace
