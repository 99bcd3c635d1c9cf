#include "tests/coordsys/proj_oracle.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/main/test_support.h"

namespace coordsystest {

bool HaveProj()
{
    return testsupport::HaveProgram("proj");
}

std::vector<CoordinatePair> RunProj(
    const std::string& arguments, const std::vector<CoordinatePair>& points, bool inverse)
{
    testsupport::ScratchDir dir;
    {
        std::ofstream input(dir / "points.txt");
        input.precision(17);
        for (const CoordinatePair& p : points) {
            input << p[0] << ' ' << p[1] << '\n';
        }
    }
    std::string out;
    const std::string command = std::string("proj ") + (inverse ? "-I " : "") + "-f %.12f " + arguments
        + " < '" + (dir / "points.txt").string() + "'";
    if (const int status = testsupport::RunCommand(command, &out); status != 0) {
        ADD_FAILURE() << "proj failed (" << status << "): " << command;
        return {};
    }
    std::vector<CoordinatePair> result;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string x, y;
        fields >> x >> y;
        CoordinatePair p {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
        std::from_chars(x.data(), x.data() + x.size(), p[0]);
        std::from_chars(y.data(), y.data() + y.size(), p[1]);
        result.push_back(p);
    }
    // A point PROJ cannot convert still has its row ("*"): fewer rows are no answer.
    EXPECT_EQ(result.size(), points.size()) << "rows of proj " << arguments;
    return result;
}

CProjectionSettings MakeSettings(const std::string& projectionKey, std::vector<double> parameters,
    double lon0, double lat0, double falseEasting, double falseNorthing, double k0, double a, double b)
{
    CProjectionSettings s;
    s.key = "TEST";
    s.projectionKey = projectionKey;
    s.unitName = "METER";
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
        for (int i = -8; i <= 8; ++i) {
            positions.push_back({lon + i * 1e-6, lat});
        }
    }
    return positions;
}

} // namespace coordsystest
