// CGM files written by independent programs (gnuplot, plotutils) read to their end, and the
// pictool dump of them.
#include "graphics/cgm/cgm_parameter_cursor.h"
#include "graphics/cgm/cgm_reader.h"
#include "tests/graphics/cgm_test_bytes.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <set>

namespace {

// What one pass over a file gives: how often an element occurred, keyed by class and id, which
// codes came with it, and the strings drawn.
struct ReadResult {
    int lastCode = 0;
    bool sawEnd = false;
    std::map<std::pair<int, int>, int> elements;
    std::map<std::pair<int, int>, std::set<int>> codes; // element -> non-zero codes it gave
    std::vector<std::string> texts; // strings of TEXT and RESTRICTED TEXT
};

// Reads like a picture interpreter but goes on past element-level codes.
ReadResult ReadFixture(
    const std::string& name, CgmReaderState* finalState = nullptr, std::vector<CgmColor>* table = nullptr)
{
    ReadResult out;
    int result = 1;
    CCgmReader reader(cgmtest::CgmFixture(name).string(), &result);
    EXPECT_EQ(result, kCgmOk) << name;
    // Two ways out: END METAFILE (0/2), which sets sawEnd, or a source that ended or failed first,
    // which leaves it false. Other codes are noted and reading goes on, so one unknown element
    // doesn't hide the rest of the file.
    while (!out.sawEnd) {
        const int code = reader.ReadElement();
        out.lastCode = code;
        if (code == kCgmSourceEnded || code == kCgmSourceFailed)
            break;
        // Taken after ReadElement, since class and id are those of the element just read. The
        // break above comes first so that the end of the source isn't counted as an element.
        const std::pair<int, int> key {reader.ElementClass(), reader.ElementId()};
        ++out.elements[key];
        if (code != kCgmOk)
            out.codes[key].insert(code);
        if (key == std::pair {4, 4} || key == std::pair {4, 5}) {
            CCgmParameterCursor c(reader);
            // The cursor moves forward with each call, so parameters are read in file order even
            // when their values aren't needed. RESTRICTED TEXT (4/5) begins with the width and
            // height of its box; from there both elements have a position, a final flag and the
            // string.
            if (key.second == 5) {
                c.Vdc();
                c.Vdc();
            }
            c.Vdc();
            c.Vdc();
            c.Enumerated();
            out.texts.emplace_back(c.String());
            // One check after the last read is enough here: it covers the whole row of parameters.
            EXPECT_FALSE(c.Failed());
        }
        out.sawEnd = key == std::pair {0, 2};
    }
    // Copied after the loop, so these are the values in force where reading stopped, not the
    // defaults.
    if (finalState)
        *finalState = reader.State();
    if (table)
        *table = reader.ColorTable();
    return out;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

TEST(CgmFixtures, GnuplotLines)
{
    CgmReaderState state;
    std::vector<CgmColor> table;
    const ReadResult r = ReadFixture("gnuplot_lines.cgm", &state, &table);
    EXPECT_TRUE(r.sawEnd);
    EXPECT_TRUE(r.codes.empty());
    // at() throws for an element that didn't occur, which fails the test.
    EXPECT_EQ((r.elements.at({4, 1})), 142);
    EXPECT_EQ((r.elements.at({4, 4})), 21);
    EXPECT_EQ((r.elements.at({4, 7})), 1);
    EXPECT_TRUE(Contains(r.texts, "Sine and cosine"));
    EXPECT_TRUE(Contains(r.texts, "-0.6"));
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(state.vdcExtent, (std::array<double, 4> {0, 0, 32767, 23660}));
    EXPECT_EQ(state.colorIndexPrecision, 16);
    EXPECT_EQ(state.scalingMode, 0);
    EXPECT_EQ(table[3], (CgmColor {255, 0, 0}));
}

TEST(CgmFixtures, GnuplotFilled)
{
    const ReadResult r = ReadFixture("gnuplot_filled.cgm");
    EXPECT_TRUE(r.sawEnd);
    EXPECT_TRUE(r.codes.empty());
    EXPECT_EQ((r.elements.at({4, 1})), 35);
    EXPECT_EQ((r.elements.at({4, 4})), 15);
    EXPECT_EQ((r.elements.at({4, 7})), 9);
    EXPECT_TRUE(Contains(r.texts, "bars"));
    EXPECT_TRUE(Contains(r.texts, "area"));
}

TEST(CgmFixtures, PlotutilsVersion1)
{
    CgmReaderState state;
    const ReadResult r = ReadFixture("plotutils_graph_v1.cgm", &state);
    EXPECT_TRUE(r.sawEnd);
    EXPECT_TRUE(r.codes.empty());
    EXPECT_EQ((r.elements.at({4, 1})), 194);
    EXPECT_EQ((r.elements.at({4, 3})), 5); // one marker per data point
    EXPECT_EQ((r.elements.at({4, 7})), 14);
    EXPECT_EQ((r.elements.at({4, 11})), 1);
    // Mode 1 is direct colour: the file gives colour components instead of table indexes.
    EXPECT_EQ(state.colorSelectionMode, 1);
    EXPECT_EQ(state.vdcExtent, (std::array<double, 4> {-8191, -8191, 8191, 8191}));
    // plotutils writes the metric factor in floating point under a fixed-point real precision.
    EXPECT_NEAR(state.metricScaleFactor, 0.0124, 1e-4);
}

TEST(CgmFixtures, PlotutilsTexts)
{
    const ReadResult r = ReadFixture("plotutils_text_v1.cgm");
    EXPECT_TRUE(r.sawEnd);
    EXPECT_TRUE(r.codes.empty());
    EXPECT_EQ((r.elements.at({4, 5})), 13);
    EXPECT_EQ((r.elements.at({4, 3})), 5);
    EXPECT_TRUE(Contains(r.texts, "Five points"));
    EXPECT_TRUE(Contains(r.texts, "x axis"));
    EXPECT_TRUE(Contains(r.texts, "y axis"));
}

TEST(CgmFixtures, PlotutilsVersion3OutsideTheProfile)
{
    const ReadResult r = ReadFixture("plotutils_graph_v3.cgm");
    EXPECT_TRUE(r.sawEnd);
    // The same primitives as the version 1 file.
    EXPECT_EQ((r.elements.at({4, 1})), 194);
    EXPECT_EQ((r.elements.at({4, 3})), 5);
    EXPECT_EQ((r.elements.at({4, 7})), 14);
    // Version 3, and line caps, joins and the mitre limit, are outside what we read.
    const std::map<std::pair<int, int>, std::set<int>> expected = {{{1, 1}, {kCgmBadVersion}},
        {{3, 19}, {kCgmUnknownElement}}, {{5, 37}, {kCgmUnknownElement}}, {{5, 38}, {kCgmUnknownElement}},
        {{5, 44}, {kCgmUnknownElement}}, {{5, 45}, {kCgmUnknownElement}}};
    // Comparing whole maps catches both a missing code and an unexpected one. The sets drop
    // repeats, so how often an element was refused doesn't matter.
    EXPECT_EQ(r.codes, expected);
}

TEST(Pictool, DumpListsElementsAndCounts)
{
    const std::string tool = std::string(MAPDESK_BIN_DIR) + "/pictool";
    // Stops here with a clear failure when the tool hasn't been built, instead of failing later on
    // its output.
    ASSERT_TRUE(std::filesystem::exists(tool));
    std::string out;
    const std::string file = cgmtest::CgmFixture("gnuplot_lines.cgm").string();
    ASSERT_EQ(testsupport::RunCommand(tool + " dump " + file, &out), 0);
    // The dump gives class/id, name and parameters. The doubled backslash means the dump itself
    // has the four characters \x00, its way of showing a zero byte at the end of the name.
    EXPECT_NE(out.find("0/1 BEGIN METAFILE \"gnuplot_lines.cgm\\x00\"\n"), std::string::npos);
    EXPECT_NE(out.find("2/6 VDC EXTENT (0,0) (32767,23660)\n"), std::string::npos);
    EXPECT_NE(out.find("4/4 TEXT (2821,3880) 1 \"-0.8\"\n"), std::string::npos);
    // Totals follow the elements on lines that start with two dashes. The 142 agrees with the
    // polylines counted directly by the reader in GnuplotLines.
    EXPECT_NE(out.find("-- 142 4/1 POLYLINE\n"), std::string::npos);
    EXPECT_NE(out.find("elements, 0 errors\n"), std::string::npos);
}

TEST(Pictool, DumpFailsOnABadFile)
{
    const std::string tool = std::string(MAPDESK_BIN_DIR) + "/pictool";
    testsupport::ScratchDir dir;
    std::vector<unsigned char> bytes = testsupport::ReadBytes(cgmtest::CgmFixture("gnuplot_lines.cgm"));
    // Half the file ends in the middle of an element, which the tool reports differently from a
    // file that isn't there: -1 against -7.
    bytes.resize(bytes.size() / 2);
    testsupport::WriteBytes(dir / "cut.cgm", bytes);
    std::string out;
    // The messages go to standard error, and 2>&1 brings them into the captured text.
    EXPECT_NE(testsupport::RunCommand(tool + " dump " + (dir / "cut.cgm").string() + " 2>&1", &out), 0);
    EXPECT_NE(out.find("the file ends inside an element (-1)"), std::string::npos);
    EXPECT_NE(testsupport::RunCommand(tool + " dump " + (dir / "none.cgm").string() + " 2>&1", &out), 0);
    EXPECT_NE(out.find("no such file (-7)"), std::string::npos);
    // Elements outside the profile are named and marked, and reading goes on.
    const std::string v3 = cgmtest::CgmFixture("plotutils_graph_v3.cgm").string();
    // The dump reaches END METAFILE, yet the exit status is not 0 because elements were marked
    // with an error. A script can thus rely on the status without reading the dump.
    EXPECT_NE(testsupport::RunCommand(tool + " dump " + v3 + " 2>/dev/null", &out), 0);
    EXPECT_NE(out.find("5/37 LINE CAP 3 3 ! -4"), std::string::npos);
    EXPECT_NE(out.find("-- 1 0/2 END METAFILE\n"), std::string::npos);
}

TEST(Pictool, RenderDrawsThePicture)
{
    const std::string tool = std::string(MAPDESK_BIN_DIR) + "/pictool";
    testsupport::ScratchDir dir;
    const std::string png = (dir / "out.png").string();
    const std::string file = cgmtest::CgmFixture("gnuplot_filled.cgm").string();
    ASSERT_EQ(testsupport::RunCommand(tool + " render " + file + " " + png + " 160 120 2>/dev/null"), 0);
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(160, 120));
    // Counts pixels darker than middle grey. The picture has 160 * 120 = 19200 of them, so the
    // limits below ask for more than 500 and for less than half, 9600. An empty image fails the
    // first and a flooded one the second.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(ink, 500); // the bars
    EXPECT_LT(ink, 160 * 60); // widths of a foreign abstract picture stay thin
    std::string out;
    // The PNG from the first call still exists, so failure is judged by the exit status and the
    // message and not by the file.
    EXPECT_NE(
        testsupport::RunCommand(tool + " render " + (dir / "none.cgm").string() + " " + png + " 2>&1", &out),
        0);
    EXPECT_NE(out.find("no such file"), std::string::npos);
    // A width of zero is refused, though the input file is good.
    EXPECT_NE(testsupport::RunCommand(tool + " render " + file + " " + png + " 0 5 2>&1"), 0);
}
