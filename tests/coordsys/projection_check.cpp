/*
 * Holds a projection against PROJ: converted positions, scale factors and convergence. Positions
 * are compared crosswise, with each side's inverse fed the other side's grid points. Convergence
 * is compared either with the value PROJ prints or with an azimuth of grid north worked out from
 * PROJ's conversions. NaN stands for a value PROJ did not give and an empty list for a run that
 * failed, so sizes are checked before indexing. Positions are longitude, then latitude, in
 * degrees, and angles are compared through their wrapped difference.
 */
#include "tests/coordsys/projection_check.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "coordsys/geodesy.h"
#include "tests/coordsys/proj_oracle.h"
#include "tests/main/test_support.h"

namespace coordsystest {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reads the number at the start of the text and ignores what follows, so a whole output row gives
// its first field. Blanks are stripped first because from_chars does not skip them; without a
// number the result stays NaN.
double Number(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    double value = kNaN;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The value after the label, or the value inside "[ ... ]" when bracketed.
double FieldValue(const std::string& line, std::string_view label, bool bracketed)
{
    // Searching backwards from position 0 can match only there, so this tests whether the line
    // starts with the label.
    if (line.rfind(label, 0) != 0) {
        return kNaN;
    }
    std::string_view rest(line);
    rest.remove_prefix(label.size());
    if (bracketed) {
        // For angles PROJ prints the decimal value in brackets after the degree notation, so "[
        // 9.5 ]" gives 9.5.
        const std::size_t open = rest.find('[');
        return open == std::string_view::npos ? kNaN : Number(rest.substr(open + 1));
    }
    return Number(rest);
}

// Everything starts as NaN, so a line PROJ did not print is seen as absent and not as zero.
struct FactorBlock {
    double lon = kNaN, lat = kNaN;
    ProjFactors factors {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
};

std::vector<FactorBlock> ParseFactorBlocks(const std::string& out)
{
    std::vector<FactorBlock> blocks;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // The longitude line opens a new block, and each later line belongs to the latest one.
        if (line.rfind("Longitude:", 0) == 0) {
            blocks.push_back({});
            blocks.back().lon = FieldValue(line, "Longitude:", true);
            continue;
        }
        // Lines before the first longitude, such as PROJ's description of the projection, belong
        // to no position.
        if (blocks.empty()) {
            continue;
        }
        // Fetched again for every line, because adding a block may move the vector's storage and
        // leave an older reference dangling.
        FactorBlock& b = blocks.back();
        ProjFactors& f = b.factors;
        if (line.rfind("Latitude:", 0) == 0) {
            b.lat = FieldValue(line, "Latitude:", true);
        } else if (line.rfind("Meridian scale (h) :", 0) == 0) {
            f.h = FieldValue(line, "Meridian scale (h) :", false);
        } else if (line.rfind("Parallel scale (k) :", 0) == 0) {
            f.k = FieldValue(line, "Parallel scale (k) :", false);
        } else if (line.rfind("Areal scale (s):", 0) == 0) {
            f.s = FieldValue(line, "Areal scale (s):", false);
        } else if (line.rfind("Convergence :", 0) == 0) {
            f.convergence = FieldValue(line, "Convergence :", true);
        } else if (line.rfind("Max-min (Tissot axis a-b) scale error:", 0) == 0) {
            // Two numbers follow the colon, the larger axis first, so they are split at the blank
            // before being read.
            std::istringstream values(line.substr(line.find(':') + 1));
            std::string a, bText;
            values >> a >> bText;
            f.maxScale = Number(a);
            f.minScale = Number(bText);
        }
    }
    return blocks;
}

bool SamePosition(const FactorBlock& block, const CoordinatePair& p)
{
    // The wrapped difference makes 180 and -180 the same longitude. A block with a NaN coordinate
    // matches nothing, since comparisons with NaN are false.
    return std::fabs(LongitudeDelta(block.lon, p[0])) < 1e-6 && std::fabs(block.lat - p[1]) < 1e-6;
}

double Pick(const ProjFactors& f, ProjScale which)
{
    switch (which) {
    case ProjScale::h:
        return f.h;
    case ProjScale::k:
        return f.k;
    case ProjScale::s:
        return f.s;
    case ProjScale::maxScale:
        return f.maxScale;
    case ProjScale::minScale:
        return f.minScale;
    case ProjScale::none:
        break;
    }
    return kNaN;
}

// For a value near 1, six digits round by up to 5e-6, so a tighter tolerance would fail on the
// printing alone.
double PickTolerance(ProjScale which, double tolerance)
{
    // Tissot's axes are printed to 6 significant digits.
    return which == ProjScale::maxScale || which == ProjScale::minScale ? std::max(tolerance, 6e-6)
                                                                        : tolerance;
}

void ExpectScale(const char* what, double ours, double theirs, ProjScale which, const FactorCheck& check)
{
    // A factor PROJ left out is passed over without a failure; the caller has to make sure that
    // the block as a whole is there.
    if (which == ProjScale::none || std::isnan(theirs)) {
        return;
    }
    const double expected = theirs;
    // The tolerance is relative: with 1e-6 and an expected scale of 2 the two may differ by 2e-6.
    // Our value is multiplied by the check's factor first.
    EXPECT_NEAR(ours * check.factor, expected, PickTolerance(which, check.tolerance) * std::fabs(expected))
        << what;
}

} // namespace

std::string ProjNumber(double value)
{
    char text[64];
    // Fixed notation with 12 decimals, independent of the locale: 6378137 gives
    // "6378137.000000000000". No terminator is written, so the string is built from the two
    // pointers. The buffer leaves 51 places for sign and integer digits.
    const auto end = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 12).ptr;
    return std::string(text, end);
}

std::string ProjAxes(double a, double b)
{
    return "+a=" + ProjNumber(a) + " +b=" + ProjNumber(b);
}

double LongitudeDelta(double a, double b)
{
    // fmod keeps the sign and stays within one turn, so a single correction brings the difference
    // into [-180, 180): 179.9 and -179.9 differ by 359.8, which becomes -0.2. NaN passes through
    // unchanged.
    double d = std::fmod(a - b, 360.0);
    if (d >= 180.0) {
        d -= 360.0;
    } else if (d < -180.0) {
        d += 360.0;
    }
    return d;
}

std::vector<ProjFactors> RunProjFactors(
    const std::string& arguments, const std::vector<CoordinatePair>& points)
{
    if (!HaveProj()) {
        return {};
    }
    testsupport::ScratchDir dir;
    {
        // The inner scope closes the stream, so the file is complete before proj opens it.
        std::ofstream input(dir / "points.txt");
        input.precision(17);
        for (const CoordinatePair& p : points) {
            input << p[0] << ' ' << p[1] << '\n';
        }
    }
    std::string out;
    const std::string command
        = "proj -V " + arguments + " < '" + (dir / "points.txt").string() + "' 2>/dev/null";
    // A failed run gives an empty list, to be told apart from a full-length list with NaN at
    // single positions.
    if (testsupport::RunCommand(command, &out) != 0) {
        return {};
    }
    // PROJ leaves out the positions it cannot convert: match its blocks to the positions in order.
    const std::vector<FactorBlock> blocks = ParseFactorBlocks(out);
    std::vector<ProjFactors> result(points.size(), ProjFactors {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN});
    std::size_t next = 0;
    for (const FactorBlock& block : blocks) {
        // Both lists are in the same order, so one forward pass is enough. With positions A, B, C
        // and blocks for A and C, the search steps over B, whose entry stays NaN. A block that
        // matches nothing uses up the remaining positions, and they stay NaN as well.
        while (next < points.size() && !SamePosition(block, points[next])) {
            ++next;
        }
        if (next == points.size()) {
            break;
        }
        // Moving on after a match gives a repeated position its own block instead of the same one
        // twice.
        result[next++] = block.factors;
    }
    return result;
}

CoordinatePair ForwardOf(const CMapProjection& projection, const CoordinatePair& position)
{
    double x = 0.0, y = 0.0;
    // The pair holds longitude first but Forward takes latitude first, hence the swapped indices.
    // A failure is recorded and the function still returns a point, so lists built from it keep
    // their length.
    EXPECT_EQ(projection.Forward(position[1], position[0], x, y), 0)
        << "forward of " << position[0] << " " << position[1];
    return {x, y};
}

CoordinatePair InverseOf(const CMapProjection& projection, const CoordinatePair& grid)
{
    double lat = 0.0, lon = 0.0;
    EXPECT_EQ(projection.Inverse(grid[0], grid[1], lat, lon), 0)
        << "inverse of " << grid[0] << " " << grid[1];
    // Swapped back, so that the result can be compared with a position directly.
    return {lon, lat};
}

void ExpectSamePosition(
    const CoordinatePair& ours, const CoordinatePair& expected, double metres, const std::string& what)
{
    // One degree of latitude is taken as 111 km, so a tolerance of 1 m becomes about 9e-6 degrees.
    const double degrees = metres / 111000.0;
    EXPECT_NEAR(ours[1], expected[1], degrees) << what;
    const double cosLat = std::cos(expected[1] * kDegreesToRadians);
    // Meridians draw together towards the poles, so the same distance spans more longitude: at 60
    // degrees the tolerance doubles. Within about 6e-5 degrees of a pole the longitude says
    // nothing about the place and the division would blow up, so it is not compared.
    if (cosLat > 1e-6) {
        EXPECT_NEAR(LongitudeDelta(ours[0], expected[0]), 0.0, degrees / cosLat) << what;
    }
}

namespace {

std::string Where(const FamilyCase& c, const CoordinatePair& p)
{
    std::ostringstream text;
    text.precision(12);
    text << c.name << " at " << p[0] << " " << p[1];
    return text.str();
}

} // namespace

void ExpectAgreesWithProj(const FamilyCase& c)
{
    REQUIRE_ORACLE(HaveProj(), "PROJ's proj (proj-bin)");
    int result = 1;
    const CMapProjection projection(c.settings, result);
    ASSERT_EQ(result, 0) << c.name;
    std::vector<CoordinatePair> grid;
    for (const CoordinatePair& p : c.positions) {
        // Kept for two uses: the comparison with PROJ's forward below and the input of PROJ's
        // inverse at the end.
        grid.push_back(ForwardOf(projection, p));
    }
    const std::vector<CoordinatePair> expected = RunProj(c.proj, c.positions, false);
    ASSERT_EQ(expected.size(), c.positions.size()) << c.name;
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
        const std::string where = Where(c, c.positions[i]);
        ASSERT_TRUE(std::isfinite(expected[i][0])) << where << ": PROJ gives no point";
        EXPECT_NEAR(grid[i][0], expected[i][0], c.metres) << where;
        EXPECT_NEAR(grid[i][1], expected[i][1], c.metres) << where;
        // Our inverse gets PROJ's grid point, not our own, so that an error shared by our forward
        // and inverse cannot cancel out.
        ExpectSamePosition(
            InverseOf(projection, expected[i]), c.positions[i], c.metres, where + " (our inverse)");
    }
    if (!c.projInverse) {
        return;
    }
    // The other crossing: PROJ's inverse has to bring our grid points back to the starting
    // positions.
    const std::vector<CoordinatePair> back = RunProj(c.proj, grid, true);
    ASSERT_EQ(back.size(), grid.size()) << c.name;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        ExpectSamePosition(back[i], c.positions[i], c.metres, Where(c, c.positions[i]) + " (PROJ's inverse)");
    }
}

void ExpectFactorsAgreeWithProj(const FamilyCase& c, const FactorCheck& check)
{
    REQUIRE_ORACLE(HaveProj(), "PROJ's proj (proj-bin)");
    int result = 1;
    const CMapProjection projection(c.settings, result);
    ASSERT_EQ(result, 0) << c.name;
    const CoordinateSystem& cs = projection.System();
    // proj -V is run only if some comparison reads its factors. Otherwise the list is merely given
    // the right length for the size check, and the loop over it is skipped.
    const bool needFactors = check.scale != ProjScale::none || check.parallelScale != ProjScale::none
        || check.meridianScale != ProjScale::none || check.convergence == FactorCheck::Convergence::meridian;
    const std::vector<ProjFactors> factors
        = needFactors ? RunProjFactors(c.proj, c.positions) : std::vector<ProjFactors>(c.positions.size());
    ASSERT_EQ(factors.size(), c.positions.size()) << c.name;
    for (std::size_t i = 0; needFactors && i < c.positions.size(); ++i) {
        const CoordinatePair& p = c.positions[i];
        const ProjFactors& f = factors[i];
        SCOPED_TRACE(Where(c, p));
        // PROJ's factors are numerical derivatives, which a pole leaves without meaning.
        if (std::fabs(p[1]) >= 90.0 - 1e-9) {
            continue;
        }
        // h stands for the whole block here: if it is NaN, PROJ printed nothing usable for this
        // position. Without this check, ExpectScale would skip every comparison and the test would
        // pass unnoticed.
        ASSERT_FALSE(std::isnan(f.h)) << "PROJ gives no factors";
        ExpectScale("Scale", cs.operations.Scale(cs.derived, p), Pick(f, check.scale), check.scale, check);
        ExpectScale("ParallelScale", cs.operations.ParallelScale(cs.derived, p), Pick(f, check.parallelScale),
            check.parallelScale, check);
        ExpectScale("MeridianScale", cs.operations.MeridianScale(cs.derived, p), Pick(f, check.meridianScale),
            check.meridianScale, check);
        // At a pole every direction is south: no convergence to compare.
        if (check.convergence == FactorCheck::Convergence::meridian && std::fabs(p[1]) < 90.0 - 1e-9) {
            // Through the wrapped difference, so that 179.999 and -179.999 count as close.
            EXPECT_NEAR(LongitudeDelta(cs.operations.Convergence(cs.derived, p), f.convergence), 0.0,
                check.convergenceDegrees)
                << "Convergence";
        }
    }
    // The two remaining kinds share one loop, as both supply an azimuth of grid north for each
    // position; any other setting is finished here.
    if (check.convergence != FactorCheck::Convergence::gridNorth
        && check.convergence != FactorCheck::Convergence::forwardDerivatives) {
        return;
    }
    const std::vector<double> azimuths = check.convergence == FactorCheck::Convergence::gridNorth
        ? ProjGridNorthAzimuths(c)
        : ProjForwardGridNorthAzimuths(c);
    // The azimuth functions return an empty list when a PROJ run fails, which has to stop here
    // before the list is indexed.
    ASSERT_EQ(azimuths.size(), c.positions.size()) << c.name;
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
        const CoordinatePair& p = c.positions[i];
        SCOPED_TRACE(Where(c, p));
        if (std::fabs(p[1]) >= 90.0 - 1e-9) {
            continue;
        }
        ASSERT_FALSE(std::isnan(azimuths[i])) << "PROJ gives no azimuth";
        EXPECT_NEAR(LongitudeDelta(cs.operations.Convergence(cs.derived, p), azimuths[i]), 0.0,
            check.convergenceDegrees)
            << "Convergence";
    }
}

// Estimates the slopes of PROJ's forward conversion by central differences, finds the direction in
// which only the northing grows, and turns it into an azimuth on the ellipsoid. It needs no
// inverse from PROJ.
std::vector<double> ProjForwardGridNorthAzimuths(const FamilyCase& c)
{
    constexpr double kStep = 1e-3; // degrees: PROJ's millimetres must not show in the slopes
    std::vector<CoordinatePair> around;
    for (const CoordinatePair& p : c.positions) {
        // Four neighbours per position in the fixed order west, east, south, north; the index 4 *
        // i below and the differences g[1] - g[0] and g[3] - g[2] depend on it.
        around.push_back({p[0] - kStep, p[1]});
        around.push_back({p[0] + kStep, p[1]});
        around.push_back({p[0], p[1] - kStep});
        around.push_back({p[0], p[1] + kStep});
    }
    const std::vector<CoordinatePair> grid = RunProj(c.proj, around, false);
    if (grid.size() != around.size()) {
        return {};
    }
    const double a = c.settings.a, es = 1.0 - (c.settings.b / a) * (c.settings.b / a);
    std::vector<double> azimuths;
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
        const CoordinatePair* g = &grid[4 * i];
        // The neighbours are two steps apart, so the slopes are metres per radian over 0.002
        // degrees.
        const double h = 2.0 * kStep * kDegreesToRadians;
        const double xLon = (g[1][0] - g[0][0]) / h, yLon = (g[1][1] - g[0][1]) / h;
        const double xLat = (g[3][0] - g[2][0]) / h, yLat = (g[3][1] - g[2][1]) / h;
        // The geographic direction along which x stays and y grows.
        double dLon = -xLat, dLat = xLon;
        // With (-xLat, xLon) the change in x is -xLon * xLat + xLat * xLon = 0. That fixes a line
        // but not its sense; if y falls along it, it points to grid south and is turned round.
        if (yLon * dLon + yLat * dLat < 0.0) {
            dLon = -dLon;
            dLat = -dLat;
        }
        const double lat = c.positions[i][1] * kDegreesToRadians;
        const double w = 1.0 - es * std::sin(lat) * std::sin(lat);
        // Radii of curvature across and along the meridian. They turn angular steps into metres, n
        // * cos(lat) eastward and rho northward; without them the azimuth would be skewed away
        // from the equator. For equal axes both are a.
        const double n = a / std::sqrt(w), rho = a * (1.0 - es) / (w * std::sqrt(w));
        azimuths.push_back(std::atan2(n * std::cos(lat) * dLon, rho * dLat) * kRadiansToDegrees);
    }
    return azimuths;
}

// Steps a little up and down the grid from each projected point, takes the three points back
// through PROJ's inverse and lets geod measure the azimuths between them.
std::vector<double> ProjGridNorthAzimuths(const FamilyCase& c)
{
    constexpr double kStepMetres = 5.0;
    // The ends come back through PROJ's inverse, so that its round-trip error cancels, and the
    // azimuths up and down the grid are averaged, so that the curving of grid north's line does.
    const std::vector<CoordinatePair> grid = RunProj(c.proj, c.positions, false);
    const std::size_t n = c.positions.size();
    // Three runs of n points each: the projected points, then those moved up, then those moved
    // down. All later indexing relies on this order.
    std::vector<CoordinatePair> ends = grid;
    for (const double step : {kStepMetres, -kStepMetres}) {
        for (CoordinatePair g : grid) {
            // Grid values carry the combined scale, so the step is multiplied by it too.
            g[1] += step * c.settings.combinedScale;
            ends.push_back(g);
        }
    }
    const std::vector<CoordinatePair> back = RunProj(c.proj, ends, true);
    if (back.size() != 3 * n) {
        return {};
    }
    testsupport::ScratchDir dir;
    {
        std::ofstream input(dir / "pairs.txt");
        input.precision(17);
        for (std::size_t i = 0; i < 2 * n; ++i) {
            // The starting points repeat for the second half, so pairs 0 to n - 1 lead up and n to
            // 2n - 1 lead down. geod reads latitude first, hence the swapped indices.
            const CoordinatePair& from = back[i % n];
            const CoordinatePair& to = back[n + i];
            input << from[1] << ' ' << from[0] << ' ' << to[1] << ' ' << to[0] << '\n';
        }
    }
    const std::string axes = c.settings.a == c.settings.b ? "+R=" + ProjNumber(c.settings.a)
                                                          : ProjAxes(c.settings.a, c.settings.b);
    std::string out;
    if (testsupport::RunCommand(
            "geod -I -f %.12f " + axes + " < '" + (dir / "pairs.txt").string() + "' 2>/dev/null", &out)
        != 0) {
        return {};
    }
    std::vector<double> forward;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // The first number of a geod row is the forward azimuth; the rest is ignored.
        forward.push_back(Number(line));
    }
    // Pads with NaN if geod printed fewer rows, so that the indexing below stays within the list.
    forward.resize(2 * n, kNaN);
    std::vector<double> azimuths(n, kNaN);
    for (std::size_t i = 0; i < n; ++i) {
        if (std::isfinite(back[i][0]) && std::isfinite(back[n + i][0]) && std::isfinite(back[2 * n + i][0])) {
            // The way down points to grid south, so half a turn makes it comparable with the way
            // up. Averaging through the wrapped difference copes with the jump at 180: with -179.9
            // up and 0.3 down, 180.3 differs by 0.2 and the mean is -179.8.
            const double up = forward[i], down = forward[n + i] + 180.0;
            azimuths[i] = up + LongitudeDelta(down, up) / 2.0;
        }
    }
    return azimuths;
}

} // namespace coordsystest
