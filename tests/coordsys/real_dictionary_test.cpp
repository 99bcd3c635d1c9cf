// The dictionaries the build makes from res/coordsys: every listed key resolves, every system
// of a built family converts its area of use (a gnomonic or orthographic the part short of its
// horizon), and families and groups of systems agree with PROJ's own definitions of them.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "coordsys/coordinate_system.h"
#include "coordsys/dictionary_file.h"
#include "coordsys/dictionary_lookup.h"
#include "coordsys/geodesy.h"
#include "coordsys/map_projection.h"
#include "coordsys/projection_error.h"
#include "coordsys/projection_settings.h"
#include "coordsys/projection_table.h"
#include "coordsys/text_routines.h"
#include "coordsys/unit_table.h"
#include "tests/coordsys/proj_oracle.h"
#include "tests/coordsys/projection_check.h"
#include "tests/main/test_support.h"

namespace {

struct SystemRow {
    std::map<std::string, std::string> fields;
    const std::string& operator[](const std::string& column) const { return fields.at(column); }
    double Number(const std::string& column) const
    {
        double value = 0;
        const std::string& text = fields.at(column);
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
};

std::vector<SystemRow> ReadSystems()
{
    std::ifstream in(std::string(MAPDESK_SOURCE_DIR) + "/res/coordsys/systems.tsv");
    std::vector<std::string> header;
    std::vector<SystemRow> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        if (header.empty()) {
            header = fields;
            continue;
        }
        fields.resize(header.size());
        SystemRow row;
        for (std::size_t i = 0; i < header.size(); ++i) {
            row.fields[header[i]] = fields[i];
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// A grid over a system's area of use; an area across the date line runs east past 180.
std::vector<CoordinatePair> AreaGrid(const SystemRow& s, int steps)
{
    double west = s.Number("west"), east = s.Number("east");
    if (east < west) {
        east += 360;
    }
    // A world-wide area stops short of the date line, where +180 and -180 are one meridian.
    if (east - west >= 360) {
        west += 1e-7;
        east -= 1e-7;
    }
    return coordsystest::PositionGrid(west, east, s.Number("south"), s.Number("north"), steps);
}

// No gnomonic reaches its horizon, 90 degrees from the centre, and an orthographic folds the far
// hemisphere onto the near one: their systems convert the part of their area within this
// distance of the centre.
constexpr double kHorizonReach = 89.9;

using Vector3 = std::array<double, 3>;

Vector3 UnitVector(const CoordinatePair& p)
{
    const double lon = p[0] * kDegreesToRadians, lat = p[1] * kDegreesToRadians;
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

// The angle between two positions, degrees.
double AngleBetween(const Vector3& u, const Vector3& v)
{
    const Vector3 cross {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return std::atan2(std::hypot(cross[0], cross[1], cross[2]), u[0] * v[0] + u[1] * v[1] + u[2] * v[2])
        * kRadiansToDegrees;
}

// p moved along the great circle towards the centre to the given distance from it; p itself
// when it is not so far, or when it is the centre's antipode (no great circle leads there).
CoordinatePair WithinReach(const CoordinatePair& centre, const CoordinatePair& p, double reach)
{
    const Vector3 c = UnitVector(centre), q = UnitVector(p);
    const double d = AngleBetween(c, q) * kDegreesToRadians;
    if (d <= reach * kDegreesToRadians || std::sin(d) < 1e-9) {
        return p;
    }
    const double t = reach * kDegreesToRadians;
    Vector3 v {};
    for (int i = 0; i < 3; ++i) {
        v[i] = (std::sin(d - t) * c[i] + std::sin(t) * q[i]) / std::sin(d);
    }
    // Along a meridian through a pole the longitude stays.
    const double lon = std::hypot(v[0], v[1]) < 1e-12 ? p[0] : std::atan2(v[1], v[0]) * kRadiansToDegrees;
    return {lon, std::atan2(v[2], std::hypot(v[0], v[1])) * kRadiansToDegrees};
}

class RealDictionaries : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            std::filesystem::exists(std::string(MAPDESK_DATA_DIR) + "/" + kCoordinateSystemDictionaryName))
            << "the build makes the dictionaries (target coordsys_dictionaries)";
        SetDictionaryDirectory(MAPDESK_DATA_DIR);
        LoadErrorFormats();
        LoadUnitNames();
    }
    void TearDown() override { FreeErrorFormats(); }
};

// The dictionaries' systems against PROJ's own definitions of them (by their codes).
class DictionaryAgainstProj : public RealDictionaries {
protected:
    void SetUp() override
    {
        REQUIRE_ORACLE(coordsystest::HaveProj() && testsupport::HaveProgram("projinfo"),
            "PROJ's proj and projinfo (proj-bin)");
        RealDictionaries::SetUp();
    }
};

// The settings of a dictionary system, as a map takes them.
void DictionarySettings(const std::string& key, CProjectionSettings& settings)
{
    const auto cs = CreateCoordinateSystem(key.c_str());
    ASSERT_TRUE(cs) << key;
    settings.SetFromCoordinateSystem(*cs);
}

bool FamilyBuilt(const std::string& projectionKey)
{
    return FindProjectionEntry(projectionKey) != nullptr;
}

bool BuiltHere(const std::string& projectionKey)
{
    return projectionKey == "GEO" || projectionKey == "MERCATOR" || projectionKey == "MILLER"
        || projectionKey == "EQUIRECT";
}

TEST_F(RealDictionaries, ListFileKeysResolveToAnEllipsoidAndFitThePicker)
{
    std::ifstream in(std::string(MAPDESK_DATA_DIR) + "/" + kCoordinateSystemListName);
    ASSERT_TRUE(in);
    std::size_t sectionNames = 0, sectionBytes = 0, keys = 0;
    testing::internal::CaptureStderr();
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            ASSERT_EQ(line.back(), ']');
            sectionNames += line.size() - 2 + 1;
            sectionBytes = 0;
            continue;
        }
        sectionBytes += line.size() + 1;
        EXPECT_LT(sectionBytes, 32767u);
        const std::string key = line.substr(0, line.find('='));
        ++keys;
        const auto record = FindCoordinateSystemRecord(key.c_str());
        ASSERT_TRUE(record) << key;
        const std::string datum(FieldText(record->datumKey));
        if (datum.empty()) {
            EXPECT_TRUE(FindEllipsoid(std::string(FieldText(record->ellipsoidKey)).c_str())) << key;
        } else {
            const auto block = FindDatum(datum.c_str());
            ASSERT_TRUE(block) << key;
            EXPECT_GT(block->a, 6e6) << key;
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_LT(sectionNames, 32768u);
    EXPECT_GT(keys, 6000u);
}

TEST_F(RealDictionaries, EverySystemOfABuiltFamilyConvertsItsAreaOfUse)
{
    int checked = 0;
    for (const SystemRow& s : ReadSystems()) {
        if (!FamilyBuilt(s["projection"])) {
            continue;
        }
        const std::string& key = s["key"];
        CProjectionSettings settings;
        ASSERT_NO_FATAL_FAILURE(DictionarySettings(key, settings));
        int result = 1;
        const CMapProjection projection(settings, result);
        ASSERT_EQ(result, 0) << key;
        const double tolerance = BuiltHere(s["projection"]) ? 1e-9 : 1e-7;
        const bool gnomonic = s["projection"] == "GNOMONIC";
        const bool horizon = gnomonic || s["projection"] == "ORTHOGRAPHIC";
        const CoordinatePair centre {s.Number("lon0"), s.Number("lat0")};
        for (CoordinatePair p : AreaGrid(s, 6)) {
            double x = 0, y = 0, lat = 0, lon = 0;
            if (gnomonic && AngleBetween(UnitVector(centre), UnitVector(p)) >= 90) {
                EXPECT_EQ(projection.Forward(p[1], p[0], x, y), -2) << key << " at " << p[0] << " " << p[1];
            }
            if (horizon) {
                p = WithinReach(centre, p, kHorizonReach);
            }
            ASSERT_EQ(projection.Forward(p[1], p[0], x, y), 0) << key << " at " << p[0] << " " << p[1];
            ASSERT_EQ(projection.Inverse(x, y, lat, lon), 0) << key << " at " << p[0] << " " << p[1];
            EXPECT_NEAR(lat, p[1], tolerance) << key << " at " << p[0] << " " << p[1];
            if (std::fabs(p[1]) < 90) {
                EXPECT_NEAR(std::remainder(lon - p[0], 360.0), 0.0, tolerance) << key << " at " << p[0];
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 500);
}

// PROJ's own definition of a dictionary system, by its code; empty where PROJ cannot give one.
std::string ProjString(const SystemRow& s)
{
    const std::string& key = s["key"];
    std::string out;
    testsupport::RunCommand(
        "projinfo -q -o PROJ " + key.substr(0, 4) + ":" + key.substr(4) + " 2>/dev/null | tail -1", &out);
    const std::size_t type = out.find("+type=crs");
    return type == std::string::npos ? std::string() : out.substr(0, type);
}

std::vector<CoordinatePair> RunCsconv(const std::string& arguments, const std::vector<CoordinatePair>& points)
{
    testsupport::ScratchDir dir;
    {
        std::ofstream input(dir / "in.txt");
        input.precision(17);
        for (const CoordinatePair& p : points) {
            input << p[0] << ' ' << p[1] << '\n';
        }
    }
    std::string out;
    testsupport::RunCommand(
        std::string(MAPDESK_BIN_DIR) + "/csconv -f %.12f " + arguments + " < " + (dir / "in.txt").string(),
        &out);
    std::vector<CoordinatePair> result;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        CoordinatePair p {NAN, NAN};
        std::istringstream(line) >> p[0] >> p[1];
        result.push_back(p);
    }
    return result;
}

// A system's area grid projected by csconv and by PROJ.
struct ForwardComparison {
    std::string proj;
    std::vector<CoordinatePair> positions, ours, theirs;
};

void CompareForward(const SystemRow& s, ForwardComparison& c)
{
    const std::string& key = s["key"];
    const auto cs = CreateCoordinateSystem(key.c_str());
    ASSERT_TRUE(cs) << key;
    c.proj = ProjString(s);
    ASSERT_FALSE(c.proj.empty()) << key << ": PROJ gives no definition";
    c.positions = AreaGrid(s, 8);
    c.ours = RunCsconv(key, c.positions);
    c.theirs = coordsystest::RunProj(c.proj, c.positions, false);
    ASSERT_EQ(c.ours.size(), c.positions.size()) << key;
    ASSERT_EQ(c.theirs.size(), c.positions.size()) << key << " " << c.proj;
}

// The ellipsoidal azimuthal equidistant is a series for moderate distances: a system whose area
// reaches far from its centre would convert without error yet kilometres off.
TEST_F(DictionaryAgainstProj, AzimuthalEquidistantSystemsAgreeWithProjAcrossTheirAreas)
{
    int checked = 0;
    for (const SystemRow& s : ReadSystems()) {
        if (s["projection"] != "AZEQD") {
            continue;
        }
        ForwardComparison c;
        ASSERT_NO_FATAL_FAILURE(CompareForward(s, c));
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            const CoordinatePair& p = c.positions[i];
            if (std::isfinite(c.theirs[i][0])) { // PROJ gives nothing next to the centre's antipode
                EXPECT_LT(std::hypot(c.ours[i][0] - c.theirs[i][0], c.ours[i][1] - c.theirs[i][1]), 0.01)
                    << s["key"] << " " << c.proj << " at " << p[0] << " " << p[1];
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 2);
}

// How far a system's area of use reaches from its central meridian, degrees.
double ReachFromCentralMeridian(const SystemRow& s)
{
    double reach = 0;
    for (const CoordinatePair& p : AreaGrid(s, 1)) {
        reach = std::fmax(reach, std::fabs(std::remainder(p[0] - s.Number("lon0"), 360.0)));
    }
    return reach;
}

// Transverse Mercator systems whose area reaches more than 4 degrees from the central meridian,
// where the series in the longitude difference part from the projection by over a millimetre
// (metres at 20 degrees; within 4 the family's own tests cover both sides of their 3-degree seam,
// and PROJ's database takes a tenth of a second a system).
TEST_F(DictionaryAgainstProj, WideTransverseMercatorSystemsAgreeWithExactProjAcrossTheirAreas)
{
    int checked = 0;
    for (const SystemRow& s : ReadSystems()) {
        if (s["projection"] != "TM" || ReachFromCentralMeridian(s) <= 4) {
            continue;
        }
        const std::string& key = s["key"];
        ForwardComparison c;
        ASSERT_NO_FATAL_FAILURE(CompareForward(s, c));
        ASSERT_TRUE(
            c.proj.find("+proj=tmerc") != std::string::npos || c.proj.find("+proj=utm") != std::string::npos)
            << key << " " << c.proj;
        ASSERT_EQ(c.proj.find("+approx"), std::string::npos) << key << " " << c.proj;
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            EXPECT_LT(std::hypot(c.ours[i][0] - c.theirs[i][0], c.ours[i][1] - c.theirs[i][1]), 0.01)
                << key << " " << c.proj << " at " << c.positions[i][0] << " " << c.positions[i][1];
        }
        const std::vector<CoordinatePair> back = RunCsconv("-i " + key, c.theirs);
        ASSERT_EQ(back.size(), c.positions.size()) << key;
        for (std::size_t i = 0; i < back.size(); ++i) {
            // 1e-7 degrees is about 1 cm on the ground.
            EXPECT_NEAR(back[i][1], c.positions[i][1], 1e-7) << key << " at " << c.theirs[i][0];
            EXPECT_NEAR(std::remainder(back[i][0] - c.positions[i][0], 360.0), 0.0, 1e-7) << key;
        }
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

TEST_F(DictionaryAgainstProj, CylindricalSystemsAgreeWithProjAcrossTheirAreas)
{
    int checked = 0;
    for (const SystemRow& s : ReadSystems()) {
        if (s["projection"] != "MERCATOR" && s["projection"] != "MILLER" && s["projection"] != "EQUIRECT") {
            continue;
        }
        const std::string& key = s["key"];
        ForwardComparison c;
        ASSERT_NO_FATAL_FAILURE(CompareForward(s, c));
        const std::string& proj = c.proj;
        const std::vector<CoordinatePair>& positions = c.positions;
        const std::vector<CoordinatePair>& ours = c.ours;
        const std::vector<CoordinatePair>& theirs = c.theirs;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            EXPECT_NEAR(ours[i][0], theirs[i][0], 1e-3)
                << key << " " << proj << " at " << positions[i][0] << " " << positions[i][1];
            EXPECT_NEAR(ours[i][1], theirs[i][1], 1e-3)
                << key << " " << proj << " at " << positions[i][0] << " " << positions[i][1];
        }
        const std::vector<CoordinatePair> oursBack = RunCsconv("-i " + key, theirs);
        const std::vector<CoordinatePair> theirsBack = coordsystest::RunProj(proj, theirs, true);
        ASSERT_EQ(oursBack.size(), theirs.size()) << key;
        ASSERT_EQ(theirsBack.size(), theirs.size()) << key;
        for (std::size_t i = 0; i < theirs.size(); ++i) {
            // 1e-8 degrees is about 1 mm on the ground.
            EXPECT_NEAR(oursBack[i][1], theirsBack[i][1], 1e-8) << key << " at " << theirs[i][0];
            if (std::fabs(theirsBack[i][1]) < 90) {
                EXPECT_NEAR(std::remainder(oursBack[i][0] - theirsBack[i][0], 360.0), 0.0, 1e-8) << key;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

// A system's area grid, the part of it short of the horizon where the family has one.
std::vector<CoordinatePair> ConvertibleAreaGrid(const SystemRow& s, int steps)
{
    std::vector<CoordinatePair> grid = AreaGrid(s, steps);
    if (s["projection"] == "GNOMONIC" || s["projection"] == "ORTHOGRAPHIC") {
        const CoordinatePair centre {s.Number("lon0"), s.Number("lat0")};
        for (CoordinatePair& p : grid) {
            p = WithinReach(centre, p, kHorizonReach);
        }
    }
    return grid;
}

// How closely a system agrees with PROJ: grid coordinates (in the system's unit), and each
// inverse of PROJ's grid back to the position (metres on the ground).
struct Agreement {
    double grid = 1e-3;
    double ourInverse = 1e-3;
    double projInverse = 1e-3;
};

// A dictionary system against PROJ's definition of it at the positions. PROJ must answer for
// every position.
void ExpectSystemAgreesWithProj(
    const SystemRow& s, const std::vector<CoordinatePair>& positions, const Agreement& agreement)
{
    const std::string& key = s["key"];
    const std::string proj = ProjString(s);
    SCOPED_TRACE(key + " " + proj);
    ASSERT_FALSE(proj.empty()) << key << ": PROJ gives no definition";
    CProjectionSettings settings;
    ASSERT_NO_FATAL_FAILURE(DictionarySettings(key, settings));
    int result = 1;
    const CMapProjection projection(settings, result);
    ASSERT_EQ(result, 0) << key;
    const std::vector<CoordinatePair> theirs = coordsystest::RunProj(proj, positions, false);
    ASSERT_EQ(theirs.size(), positions.size()) << key << " " << proj;
    const std::vector<CoordinatePair> theirsBack = coordsystest::RunProj(proj, theirs, true);
    ASSERT_EQ(theirsBack.size(), positions.size()) << key << " " << proj;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        std::ostringstream where;
        where.precision(12);
        where << key << " " << proj << " at " << positions[i][0] << " " << positions[i][1];
        ASSERT_TRUE(std::isfinite(theirs[i][0]) && std::isfinite(theirs[i][1]))
            << where.str() << ": no answer";
        const CoordinatePair ours = coordsystest::ForwardOf(projection, positions[i]);
        EXPECT_NEAR(ours[0], theirs[i][0], agreement.grid) << where.str();
        EXPECT_NEAR(ours[1], theirs[i][1], agreement.grid) << where.str();
        coordsystest::ExpectSamePosition(coordsystest::InverseOf(projection, theirs[i]), positions[i],
            agreement.ourInverse, where.str() + " (our inverse)");
        coordsystest::ExpectSamePosition(
            theirsBack[i], positions[i], agreement.projInverse, where.str() + " (PROJ's inverse)");
    }
}

bool OnAPole(const SystemRow& s)
{
    return std::fabs(s.Number("lat0")) == 90;
}

// The polar stereographic and Lambert azimuthal systems, whose axes the dataset names by
// meridians ("north along 90 degrees east"): PROJ's grids, x east and y north of the pole's frame.
TEST_F(DictionaryAgainstProj, PolarSystemsAgreeWithProjAcrossTheirAreas)
{
    int stereographic = 0, azimuthal = 0;
    for (const SystemRow& s : ReadSystems()) {
        if ((s["projection"] != "STEREO" && s["projection"] != "LAEA") || !OnAPole(s)) {
            continue;
        }
        if (s["key"] == "EPSG2985" || s["key"] == "EPSG2986") {
            continue; // the false origin on the standard parallel, which PROJ does not define: below
        }
        // PROJ's Lambert azimuthal inverse takes the authalic latitude by a short series, which
        // is 2 mm off far from the pole.
        Agreement agreement;
        agreement.projInverse = s["projection"] == "LAEA" ? 3e-3 : 1e-3;
        ASSERT_NO_FATAL_FAILURE(ExpectSystemAgreesWithProj(s, AreaGrid(s, 8), agreement));
        ++(s["projection"] == "STEREO" ? stereographic : azimuthal);
    }
    EXPECT_GE(stereographic, 36);
    EXPECT_GE(azimuthal, 8);
}

// Polar stereographic with its false origin where the standard parallel crosses the central
// meridian: the worked example of the dataset's guidance (Petrels 1972 / Terre Adelie), given
// to the centimetre.
TEST_F(RealDictionaries, PolarStereographicFromTheStandardParallelGivesTheWorkedExample)
{
    CProjectionSettings settings;
    ASSERT_NO_FATAL_FAILURE(DictionarySettings("EPSG2985", settings));
    int result = 1;
    const CMapProjection projection(settings, result);
    ASSERT_EQ(result, 0);
    const CoordinatePair position {140 + 4 / 60.0 + 17.040 / 3600, -(66 + 36 / 60.0 + 18.820 / 3600)};
    const CoordinatePair grid = coordsystest::ForwardOf(projection, position);
    EXPECT_NEAR(grid[0], 303169.52, 0.005);
    EXPECT_NEAR(grid[1], 244055.72, 0.005);
    coordsystest::ExpectSamePosition(coordsystest::InverseOf(projection, grid), position, 1e-6, "EPSG2985");
}

// Every oblique Mercator system, across its area and along its centre's meridian (where PROJ
// defines the Swiss and Hungarian grids by the equivalent double projection).
TEST_F(DictionaryAgainstProj, ObliqueMercatorSystemsAgreeWithProjAcrossTheirAreasAndTheCentresMeridian)
{
    int checked = 0;
    for (const SystemRow& s : ReadSystems()) {
        if (s["projection"] != "HOM-AZ") {
            continue;
        }
        std::vector<CoordinatePair> positions = AreaGrid(s, 8);
        // A metre either side of the centre's meridian: with an azimuth of 90 degrees the
        // forward's arctangent has a vanishing cosine there.
        const std::vector<CoordinatePair> strip = coordsystest::AcrossTheMeridian(
            s.Number("lon0"), {s.Number("south"), s.Number("lat0"), s.Number("north")});
        positions.insert(positions.end(), strip.begin(), strip.end());
        ASSERT_NO_FATAL_FAILURE(ExpectSystemAgreesWithProj(s, positions, Agreement {}));
        ++checked;
    }
    EXPECT_GE(checked, 30);
}

// Systems of the projections defined on a sphere only, and of world projections on datums the
// definitions name in their own words: Miller and Van der Grinten on the authalic sphere of the
// datum's ellipsoid, as PROJ puts them.
TEST_F(DictionaryAgainstProj, WorldProjectionSystemsAgreeWithProj)
{
    const std::set<std::string> families {
        "MILLER", "VANDERGRINTEN", "SINUSOIDAL", "ORTHOGRAPHIC", "GNOMONIC", "EQDC"};
    int checked = 0;
    for (const SystemRow& s : ReadSystems()) {
        if (!families.count(s["projection"])) {
            continue;
        }
        // Across the world the latitude series of both sides part by a few millimetres at 20000 km
        // from the origin, and PROJ's Van der Grinten inverse is a few centimetres off.
        Agreement agreement {0.01, 0.01, s["projection"] == "VANDERGRINTEN" ? 0.1 : 0.01};
        ASSERT_NO_FATAL_FAILURE(ExpectSystemAgreesWithProj(s, ConvertibleAreaGrid(s, 8), agreement));
        ++checked;
    }
    EXPECT_GE(checked, 16);
}

} // namespace
