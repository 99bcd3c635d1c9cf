// Points per second of Forward and Inverse for each projection family built in coordsys, with
// one object reused and with construction plus one conversion, beside PROJ doing the same
// conversions in the same run. The PROJ rows carry the largest difference between the two
// (metres forward, degrees inverse); for the transverse Mercator, the family of most systems,
// rows that time both in turn give the ratio of speeds. Also CreateCoordinateSystem over the
// real dictionary.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "coordsys/coordinate_system.h"
#include "coordsys/dictionary_file.h"
#include "coordsys/geodesy.h"
#include "coordsys/map_projection.h"
#include "coordsys/projection_error.h"
#include "coordsys/projection_settings.h"

namespace {

// Semi-axes in metres, the default for a Family. The PROJ definitions repeat them as +a and +b,
// and both places must agree, or the difference counters would show the change of ellipsoid
// instead of the formulas.
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.314140348;

// One row of the table: what our projection is built from, the matching PROJ definition and the
// area to sample. The meaning of parameters goes by position and depends on the key: MERCATOR gets
// its central meridian there (10, 30) and leaves lon0 at 0, while EQUIRECT gets only the parallel
// (30) and takes the meridian from lon0.
struct Family {
    const char* name;
    const char* key;
    std::vector<double> parameters;
    double lon0, lat0;
    const char* proj; // the same conversion in PROJ
    double latLimit; // positions within it of latCentre
    // Where the positions lie (longitudes within lonSpan of lonCentre), the axes and false origin.
    double lonSpan = 165, lonCentre = 10, latCentre = 0;
    // Trailing members may be left out of a row, but they are filled in order, so a row that sets
    // the axes must also give the span and both centres, as new-zealand-map-grid does.
    double a = kA, b = kB;
    double falseEasting = 0, falseNorthing = 0;
};

// The benchmarks are registered with pointers to these rows, so the array must stay in place until
// they have run. In the oblique-mercator row the closing 15, 15, 10, 45 mean latitudes 30 to 60
// and longitudes -5 to 25.
const Family kFamilies[] = {
    {"geographic", "GEO", {}, 0, 0, "+proj=longlat +a=6378137 +b=6356752.314140348", 89},
    {"mercator", "MERCATOR", {10, 30}, 0, 0,
        "+proj=merc +lon_0=10 +lat_ts=30 +a=6378137 +b=6356752.314140348", 85},
    {"miller", "MILLER", {10}, 0, 0, "+proj=mill +lon_0=10 +R=6378137", 89},
    {"equirect", "EQUIRECT", {30}, 10, 5, "+proj=eqc +lat_ts=30 +lon_0=10 +lat_0=5 +R=6378137", 89},
    {"transverse-mercator", "TM", {10}, 0, 0, "+proj=tmerc +approx +lon_0=10 +a=6378137 +b=6356752.314140348",
        80, 3},
    // 30 degrees either side: Krueger's series beyond the first 3 (PROJ's exact form).
    {"transverse-mercator-wide", "TM", {10}, 0, 0, "+proj=tmerc +lon_0=10 +a=6378137 +b=6356752.314140348",
        80, 30},
    // Within the series' reach, and world-wide where the geodesics serve (PROJ keeps to its series).
    {"cassini", "CASSINI", {10}, 0, 0, "+proj=cass +lon_0=10 +a=6378137 +b=6356752.314140348", 80, 1.4},
    {"cassini-world", "CASSINI", {10}, 0, 0, "+proj=cass +lon_0=10 +a=6378137 +b=6356752.314140348", 80},
    {"oblique-mercator", "HOM-AZ", {10, 45, 30}, 0, 0,
        "+proj=omerc +lonc=10 +lat_0=45 +alpha=30 +no_uoff +a=6378137 +b=6356752.314140348", 15, 15, 10, 45},
    {"lambert-conic-1", "LCC1", {}, 10, 45,
        "+proj=lcc +lat_1=45 +lat_0=45 +lon_0=10 +a=6378137 +b=6356752.314140348", 80},
    {"lambert-conic-2", "LCC2", {30, 60}, 10, 45,
        "+proj=lcc +lat_1=30 +lat_2=60 +lat_0=45 +lon_0=10 +a=6378137 +b=6356752.314140348", 80},
    {"albers", "ALBERS", {30, 60}, 10, 45,
        "+proj=aea +lat_1=30 +lat_2=60 +lat_0=45 +lon_0=10 +a=6378137 +b=6356752.314140348", 89},
    {"equidistant-conic", "EQDC", {30, 60}, 10, 45,
        "+proj=eqdc +lat_1=30 +lat_2=60 +lat_0=45 +lon_0=10 +a=6378137 +b=6356752.314140348", 89},
    {"polyconic", "POLYCONIC", {10}, 0, 30, "+proj=poly +lon_0=10 +lat_0=30 +a=6378137 +b=6356752.314140348",
        80, 60},
    {"modified-polyconic", "IMW-POLYCONIC", {10, 12, 48, 44}, 0, 0,
        "+proj=imw_p +lon_0=10 +lon_1=2 +lat_1=48 +lat_2=44 +a=6378137 +b=6356752.314140348", 2, 3, 10, 46},
    {"stereographic", "STEREO", {0, 1}, 10, 45,
        "+proj=stere +lat_0=45 +lon_0=10 +a=6378137 +b=6356752.314140348", 40, 60, 10, 45},
    {"lambert-azimuthal", "LAEA", {0, 1}, 10, 45,
        "+proj=laea +lat_0=45 +lon_0=10 +a=6378137 +b=6356752.314140348", 40, 60, 10, 45},
    {"azimuthal-equidistant", "AZEQD", {0, 1}, 10, 45,
        "+proj=aeqd +lat_0=45 +lon_0=10 +a=6378137 +b=6356752.314140348", 10, 10, 10, 45},
    {"gnomonic", "GNOMONIC", {}, 10, 45, "+proj=gnom +lat_0=45 +lon_0=10 +R=6378137", 40, 60, 10, 45},
    {"orthographic", "ORTHOGRAPHIC", {}, 10, 0, "+proj=ortho +lat_0=0 +lon_0=10 +R=6378137", 80, 80},
    {"robinson", "ROBINSON", {}, 10, 0, "+proj=robin +lon_0=10 +R=6378137", 89},
    {"sinusoidal", "SINUSOIDAL", {10}, 0, 0, "+proj=sinu +lon_0=10 +a=6378137 +b=6356752.314140348", 89},
    {"van-der-grinten", "VANDERGRINTEN", {}, 10, 0, "+proj=vandg +lon_0=10 +R=6378137", 80},
    {"new-zealand-map-grid", "NZMG", {}, 173, -41,
        "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl", 6, 6, 173, -41, 6378388.0,
        6356911.946127947, 2510000, 6023150},
    {"modified-stereographic", "MODSTEREO", {0.9245, 0, 0, 0, 0.01943, 0}, 20, 18, "+proj=mil_os +R=6378137",
        40, 40, 20, 18, kA, kA},
};

CProjectionSettings Settings(const Family& f)
{
    CProjectionSettings s;
    s.projectionKey = f.key;
    // The key is compared as a string because == on two char pointers would compare addresses. The
    // geographic family gives degrees, the others metres.
    s.unitName = f.key == std::string("GEO") ? "DEGREE" : "METER";
    for (std::size_t i = 0; i < f.parameters.size(); ++i) {
        s.parameters[i] = f.parameters[i];
    }
    s.originLongitude = f.lon0;
    s.originLatitude = f.lat0;
    s.a = f.a;
    s.b = f.b;
    s.falseEasting = f.falseEasting;
    s.falseNorthing = f.falseNorthing;
    return s;
}

// 1000 positions spread over the family's useful range (longitude, latitude in degrees), up to
// its span either side of its centre (165 degrees of 10 E unless the family says otherwise).
std::vector<CoordinatePair> Positions(const Family& f)
{
    std::vector<CoordinatePair> points;
    // 37 has no common factor with 1000, so the 1000 longitudes are all different, while the
    // latitudes run through 97 steps with both limits included. With the default span and a limit
    // of 89, i = 1 gives longitude 10 - 165 + 330 * 0.037 = -142.79 and latitude -89 + 178 / 96 =
    // -87.15. The eastern edge itself is not reached, as the largest fraction is 0.999.
    for (int i = 0; i < 1000; ++i) {
        points.push_back({f.lonCentre - f.lonSpan + 2 * f.lonSpan * ((i * 37) % 1000) / 1000.0,
            f.latCentre - f.latLimit + 2 * f.latLimit * (i % 97) / 96.0});
    }
    return points;
}

std::vector<CoordinatePair> OurForward(const CMapProjection& p, const std::vector<CoordinatePair>& in)
{
    std::vector<CoordinatePair> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // A pair holds longitude or easting first, but Forward takes latitude first, hence the
        // swapped indices. The results go back in easting, northing order, as PROJ has them.
        p.Forward(in[i][1], in[i][0], out[i][0], out[i][1]);
    }
    return out;
}

// Owns a PROJ context and one conversion made in it. The context's initialiser runs before the
// constructor body, which needs it. A copy would release both twice, so Workload builds its handle
// in place.
struct ProjHandle {
    PJ_CONTEXT* context = proj_context_create();
    PJ* pj = nullptr;
    explicit ProjHandle(const char* definition) { pj = proj_create(context, definition); }
    ~ProjHandle()
    {
        // The conversion goes first, since it belongs to the context.
        proj_destroy(pj);
        proj_context_destroy(context);
    }
    bool AngularInput(PJ_DIRECTION d) const { return proj_angular_input(pj, d); }
    bool AngularOutput(PJ_DIRECTION d) const { return proj_angular_output(pj, d); }
};

// Coordinates in PROJ's units for one direction: radians where it takes angles.
std::vector<PJ_COORD> ToProj(const ProjHandle& h, PJ_DIRECTION d, const std::vector<CoordinatePair>& in)
{
    std::vector<PJ_COORD> coords(in.size());
    // Asked of PROJ for the direction at hand: going forward from degrees, longitude 10 becomes
    // 0.1745 radians, while metres going into an inverse pass with factor 1.
    const double f = h.AngularInput(d) ? kDegreesToRadians : 1.0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        coords[i] = proj_coord(in[i][0] * f, in[i][1] * f, 0, 0);
    }
    return coords;
}

std::vector<CoordinatePair> FromProj(const ProjHandle& h, PJ_DIRECTION d, const std::vector<PJ_COORD>& coords)
{
    std::vector<CoordinatePair> out(coords.size());
    // The counterpart of ToProj: an inverse result in radians becomes degrees, metres stay as they
    // are. The xy members also serve for angles, since a PJ_COORD is a union and longitude shares
    // its place with x.
    const double f = h.AngularOutput(d) ? kRadiansToDegrees : 1.0;
    for (std::size_t i = 0; i < coords.size(); ++i) {
        out[i] = {coords[i].xy.x * f, coords[i].xy.y * f};
    }
    return out;
}

double LargestDifference(
    const std::vector<CoordinatePair>& a, const std::vector<CoordinatePair>& b, bool angles)
{
    double largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Longitudes are compared around the circle: 179.99 against -179.99 differs by 359.98,
        // which the remainder turns into -0.02, so a point at the date line does not swamp the
        // result.
        const double dx = angles ? std::remainder(a[i][0] - b[i][0], 360.0) : a[i][0] - b[i][0];
        // The figure is the larger difference along one axis, not a distance. A point that PROJ
        // rejects comes back infinite, and where ours is finite the counter then becomes infinite
        // too, so such a point shows.
        largest = std::max({largest, std::fabs(dx), std::fabs(a[i][1] - b[i][1])});
    }
    return largest;
}

void OursForward(benchmark::State& state, const Family* f)
{
    int result = 0;
    // Built before the loop, so the rows time conversion alone; OursConstructForward times the
    // set-up.
    const CMapProjection projection(Settings(*f), result);
    const std::vector<CoordinatePair> in = Positions(*f);
    for (auto _ : state) {
        for (const CoordinatePair& p : in) {
            double x, y;
            // Without these sinks the compiler could drop a conversion whose result is not used.
            benchmark::DoNotOptimize(projection.Forward(p[1], p[0], x, y));
            benchmark::DoNotOptimize(x);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

void OursInverse(benchmark::State& state, const Family* f)
{
    int result = 0;
    const CMapProjection projection(Settings(*f), result);
    // The inverse gets the eastings and northings of our own forward conversion, so its input lies
    // where the family's positions fall on the map. This preparation is outside the timed loop.
    const std::vector<CoordinatePair> grid = OurForward(projection, Positions(*f));
    for (auto _ : state) {
        for (const CoordinatePair& p : grid) {
            double lat, lon;
            benchmark::DoNotOptimize(projection.Inverse(p[0], p[1], lat, lon));
            benchmark::DoNotOptimize(lon);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.size()));
}

void OursConstructForward(benchmark::State& state, const Family* f)
{
    // The settings, with their strings, are prepared once; a round covers the constructor, one
    // conversion at 45 N 20 E and the destructor. ProjConstructForward converts the same position.
    const CProjectionSettings settings = Settings(*f);
    for (auto _ : state) {
        int result = 0;
        const CMapProjection projection(settings, result);
        double x, y;
        benchmark::DoNotOptimize(projection.Forward(45, 20, x, y));
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}

// A family's points for one direction, for ours and in PROJ's terms.
struct Workload {
    Workload(const Family& f, PJ_DIRECTION d)
        : h(f.proj)
        , projection(Settings(f), result)
        , direction(d)
        , positions(Positions(f))
        , grid(OurForward(projection, positions))
        , start(ToProj(h, d, Input()))
    {
    }
    // The inverse starts from our grid for both sides, so PROJ gets exactly the eastings and
    // northings that ours gets.
    const std::vector<CoordinatePair>& Input() const { return direction == PJ_FWD ? positions : grid; }

    // Members are initialised in this order, whatever the constructor's list says, and the order
    // matters: result must exist before the projection's constructor writes to it, and start comes
    // last because Input() reads direction, positions and grid.
    const ProjHandle h;
    int result = 0;
    const CMapProjection projection;
    const PJ_DIRECTION direction;
    const std::vector<CoordinatePair> positions;
    const std::vector<CoordinatePair> grid;
    const std::vector<PJ_COORD> start;
};

void ProjTransform(benchmark::State& state, const Family* f, PJ_DIRECTION direction)
{
    const Workload w(*f, direction);
    const ProjHandle& h = w.h;
    const CMapProjection& projection = w.projection;
    const std::vector<CoordinatePair>& grid = w.grid;
    const std::vector<PJ_COORD>& start = w.start;
    std::vector<PJ_COORD> coords = start;
    // The copy back to the start values (32 KB) is timed too: under 2 % of a round.
    for (auto _ : state) {
        // proj_trans_array overwrites its input, so without this copy the second round would
        // convert the results of the first.
        coords = start;
        proj_trans_array(h.pj, direction, coords.size(), coords.data());
        benchmark::DoNotOptimize(coords.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(coords.size()));
    // The largest difference to ours over the same points.
    std::vector<PJ_COORD> check = start;
    // A separate pass after the timed loop, so that the comparison with ours costs the measured
    // time nothing.
    proj_trans_array(h.pj, direction, check.size(), check.data());
    const std::vector<CoordinatePair> theirs = FromProj(h, direction, check);
    if (direction == PJ_FWD) {
        state.counters["largest_difference_m"] = LargestDifference(grid, theirs, false);
    } else {
        std::vector<CoordinatePair> ours(grid.size());
        for (std::size_t i = 0; i < grid.size(); ++i) {
            // Inverse returns latitude before longitude; the swapped targets store longitude
            // first, as FromProj does, and the wrap in LargestDifference acts on that first value.
            projection.Inverse(grid[i][0], grid[i][1], ours[i][1], ours[i][0]);
        }
        state.counters["largest_difference_deg"] = LargestDifference(ours, theirs, true);
    }
}

void ProjForward(benchmark::State& state, const Family* f)
{
    // Fixes the direction, so that the forward and inverse rows can be registered with the family
    // alone.
    ProjTransform(state, f, PJ_FWD);
}
void ProjInverse(benchmark::State& state, const Family* f)
{
    ProjTransform(state, f, PJ_INV);
}

// Ours and PROJ's over the same points, round by round in turn, so that a busy machine slows
// both alike: points per second of each and their ratio (ours over PROJ's).
void BesideProj(benchmark::State& state, const Family* f, PJ_DIRECTION direction)
{
    const Workload w(*f, direction);
    const CMapProjection& projection = w.projection;
    const std::vector<CoordinatePair>& input = w.Input();
    std::vector<PJ_COORD> coords = w.start;
    double oursSeconds = 0, theirsSeconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (const CoordinatePair& p : input) {
            double u, v;
            // u receives the easting or the longitude and v the other value, so the sink below
            // serves both directions. The choice of direction is made at each point and counts in
            // our time.
            benchmark::DoNotOptimize(direction == PJ_FWD ? projection.Forward(p[1], p[0], u, v)
                                                         : projection.Inverse(p[0], p[1], v, u));
            benchmark::DoNotOptimize(u);
        }
        // This one reading ends our share and begins PROJ's, so the copy back to the start values
        // is counted on PROJ's side.
        const auto middle = std::chrono::steady_clock::now();
        coords = w.start;
        proj_trans_array(w.h.pj, direction, coords.size(), coords.data());
        benchmark::DoNotOptimize(coords.data());
        oursSeconds += std::chrono::duration<double>(middle - begin).count();
        theirsSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - middle).count();
    }
    const double points = static_cast<double>(state.iterations()) * static_cast<double>(input.size());
    state.counters["ours_per_second"] = points / oursSeconds;
    state.counters["proj_per_second"] = points / theirsSeconds;
    // Above 1 ours is faster: 0.1 s for ours and 0.2 s for PROJ's over the same points give 2.
    state.counters["speed_ratio"] = theirsSeconds / oursSeconds;
}

void ProjConstructForward(benchmark::State& state, const Family* f)
{
    // The context is shared by the rounds and its creation is not timed; a round creates the
    // conversion, asks for its units, converts one point and destroys it.
    PJ_CONTEXT* context = proj_context_create();
    for (auto _ : state) {
        PJ* pj = proj_create(context, f->proj);
        const double factor = proj_angular_input(pj, PJ_FWD) ? kDegreesToRadians : 1.0;
        PJ_COORD c = proj_trans(pj, PJ_FWD, proj_coord(20 * factor, 45 * factor, 0, 0));
        benchmark::DoNotOptimize(c);
        proj_destroy(pj);
    }
    proj_context_destroy(context);
    state.SetItemsProcessed(state.iterations());
}

// CreateCoordinateSystem over the first 5000 keys of the real dictionary (systems of families
// not built yet end at the projection table, after their three lookups).
void CreateFromDictionary(benchmark::State& state)
{
    SetDictionaryDirectory(MAPDESK_DATA_DIR);
    SetProjectionErrorOutput(nullptr);
    std::vector<std::string> keys;
    std::ifstream list(std::string(MAPDESK_DATA_DIR) + "/" + kCoordinateSystemListName);
    // Blank lines and section lines starting with [ are passed over. The key is the text before
    // the first =, or the whole line when there is none, because substr then gets npos.
    for (std::string line; std::getline(list, line) && keys.size() < 5000;) {
        if (!line.empty() && line[0] != '[') {
            keys.push_back(line.substr(0, line.find('=')));
        }
    }
    // A list that cannot be opened gives no lines and ends here too. The check also guards the
    // loop below, where the modulo and the index need at least one key.
    if (keys.empty()) {
        state.SkipWithError("no dictionary in the data folder");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CreateCoordinateSystem(keys[next].c_str()));
        // Goes round the keys: 12000 iterations over 5000 keys take the first 2000 three times and
        // the others twice, so a short run measures just the beginning of the list.
        next = (next + 1) % keys.size();
    }
    state.SetItemsProcessed(state.iterations());
    SetProjectionErrorOutput(stderr);
}

void RegisterAll()
{
    // The loop variable must be a reference: &f is kept for the later run, and the address of a
    // copy would be dead by then.
    for (const Family& f : kFamilies) {
        const std::string name = f.name;
        benchmark::RegisterBenchmark(("Forward/ours/" + name).c_str(), OursForward, &f);
        benchmark::RegisterBenchmark(("Forward/proj/" + name).c_str(), ProjForward, &f);
        benchmark::RegisterBenchmark(("Inverse/ours/" + name).c_str(), OursInverse, &f);
        benchmark::RegisterBenchmark(("Inverse/proj/" + name).c_str(), ProjInverse, &f);
        benchmark::RegisterBenchmark(("ConstructForward/ours/" + name).c_str(), OursConstructForward, &f);
        benchmark::RegisterBenchmark(("ConstructForward/proj/" + name).c_str(), ProjConstructForward, &f);
    }
    for (const Family& f : kFamilies) {
        // Chosen by key, not by name, so both transverse Mercator rows get the side by side
        // timing: the one within 3 degrees of the meridian and the one within 30.
        if (std::string(f.key) == "TM") {
            const std::string name = f.name;
            benchmark::RegisterBenchmark(("ForwardBesideProj/" + name).c_str(), BesideProj, &f, PJ_FWD);
            benchmark::RegisterBenchmark(("InverseBesideProj/" + name).c_str(), BesideProj, &f, PJ_INV);
        }
    }
    benchmark::RegisterBenchmark("CreateCoordinateSystem/dictionary", CreateFromDictionary);
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before RunSpecifiedBenchmarks, as benchmarks registered later would not be run.
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
