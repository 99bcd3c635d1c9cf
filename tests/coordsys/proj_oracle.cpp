/*
 * Feeds points to PROJ's command-line programs and turns the printed rows back into numbers that
 * tests use as expected values. Input goes through a scratch file, one line per point, and the
 * output is split into rows and fields before single fields are read. A field that is absent or no
 * number becomes NaN, while a wrong number of rows is recorded as a test failure and the short
 * list is still returned, so callers have to check its size before indexing. The remaining helpers
 * build projection settings and lists of positions without running anything.
 */
#include "tests/coordsys/proj_oracle.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/main/test_support.h"

namespace coordsystest {

bool HaveProj()
{
    return testsupport::HaveProgram("proj");
}

namespace {

// The rows a PROJ program prints for the input lines, each split into its fields; none (and a
// failure of the test) when it fails.
std::vector<std::vector<std::string>> RunOnLines(const std::string& program, const std::string& input)
{
    testsupport::ScratchDir dir;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it. The directory object has to outlive the command.
    std::ofstream(dir / "input.txt") << input;
    std::string out;
    const std::string command = program + " < '" + (dir / "input.txt").string() + "'";
    if (const int status = testsupport::RunCommand(command, &out); status != 0) {
        ADD_FAILURE() << "failed (" << status << "): " << command;
        return {};
    }
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        // Splits at any run of blanks or tabs. An empty line still adds an empty row, so rows keep
        // their place in the order of the input.
        rows.emplace_back(std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>());
    }
    return rows;
}

double FieldNumber(const std::vector<std::string>& row, std::size_t field)
{
    // from_chars leaves its target alone when it finds no number, so "*" and an absent field both
    // end as NaN.
    double value = std::numeric_limits<double>::quiet_NaN();
    if (field < row.size())
        std::from_chars(row[field].data(), row[field].data() + row[field].size(), value);
    return value;
}

} // namespace

std::vector<CoordinatePair> RunProj(
    const std::string& arguments, const std::vector<CoordinatePair>& points, bool inverse)
{
    std::ostringstream input;
    // Seventeen significant digits carry a double through text without loss, so PROJ works on the
    // same value as the tested code.
    input.precision(17);
    for (const CoordinatePair& p : points)
        input << p[0] << ' ' << p[1] << '\n';
    std::vector<CoordinatePair> result;
    for (const auto& row :
        RunOnLines(std::string("proj ") + (inverse ? "-I " : "") + "-f %.12f " + arguments, input.str()))
        result.push_back({FieldNumber(row, 0), FieldNumber(row, 1)});
    // A point PROJ cannot convert still has its row ("*"): fewer rows are no answer.
    EXPECT_EQ(result.size(), points.size()) << "rows of proj " << arguments;
    // The row count is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    return result;
}

std::vector<double> RunGeod(
    const std::string& ellipsoid, const std::vector<std::pair<CoordinatePair, CoordinatePair>>& pairs)
{
    // geod reads latitude before longitude.
    std::ostringstream input;
    input.precision(17);
    for (const auto& [from, to] : pairs)
        input << from[1] << ' ' << from[0] << ' ' << to[1] << ' ' << to[0] << '\n';
    std::vector<double> lengths;
    // Forward azimuth, back azimuth, distance.
    for (const auto& row : RunOnLines("geod -I -f %.6f " + ellipsoid + " +units=m", input.str()))
        lengths.push_back(FieldNumber(row, 2));
    EXPECT_EQ(lengths.size(), pairs.size()) << "rows of geod " << ellipsoid;
    return lengths;
}

CProjectionSettings MakeSettings(const std::string& projectionKey, std::vector<double> parameters,
    double lon0, double lat0, double falseEasting, double falseNorthing, double k0, double a, double b)
{
    CProjectionSettings s;
    s.key = "TEST";
    s.projectionKey = projectionKey;
    s.unitName = "METER";
    // Surplus parameters are dropped, and slots without one keep the default of the settings.
    for (std::size_t i = 0; i < parameters.size() && i < s.parameters.size(); ++i) {
        s.parameters[i] = parameters[i];
    }
    s.originLongitude = lon0;
    s.originLatitude = lat0;
    s.falseEasting = falseEasting;
    s.falseNorthing = falseNorthing;
    s.scaleReduction = k0;
    s.a = a;
    s.b = b;
    return s;
}

std::vector<CoordinatePair> PositionGrid(
    double lonMin, double lonMax, double latMin, double latMax, int steps)
{
    std::vector<CoordinatePair> grid;
    // Counts intervals, not points: steps = 2 over 0 to 10 gives 0, 5 and 10, nine positions in
    // all. Steps must be at least 1, as 0 would divide zero by zero and yield NaN.
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j) {
            grid.push_back({lonMin + (lonMax - lonMin) * i / steps, latMin + (latMax - latMin) * j / steps});
        }
    }
    return grid;
}

std::vector<CoordinatePair> AcrossTheMeridian(double lon, std::initializer_list<double> latitudes)
{
    std::vector<CoordinatePair> positions;
    for (const double lat : latitudes) {
        // Seventeen positions per latitude, the middle one exactly on the meridian. Longitudes are
        // not wrapped, so around 180 some exceed it.
        for (int i = -8; i <= 8; ++i) {
            positions.push_back({lon + i * 1e-6, lat});
        }
    }
    return positions;
}

} // namespace coordsystest
