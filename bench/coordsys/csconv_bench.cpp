// csconv beside PROJ's proj program on a million points of one UTM zone, both ways: wall time of each program
// reading a file and writing /dev/null, run alternately so that a busy machine slows both alike. The counters
// give points per second of each, their ratio (ours over PROJ's) and the largest difference between their
// outputs.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 1000000;

struct Conversion {
    const char* name;
    bool inverse;
    const char* format; // the same on both sides: millimetres forward, 1e-9 degrees back
    const char* precise; // for comparing the two outputs
    const char* input; // file of the scratch folder
};

const Conversion kConversions[] = {
    {"forward/utm-32", false, "%.3f", "%.6f", "positions.txt"},
    {"inverse/utm-32", true, "%.9f", "%.12f", "grid.txt"},
};

std::string OurCommand(const Conversion& c, const char* format)
{
    return std::string(MAPDESK_BIN_DIR) + "/csconv " + (c.inverse ? "-i " : "") + "-f " + format
        + " EPSG32632";
}

std::string TheirCommand(const Conversion& c, const char* format)
{
    return std::string("proj ") + (c.inverse ? "-I " : "") + "-f " + format
        + " +proj=utm +zone=32 +ellps=WGS84";
}

// A scratch folder with a million positions in UTM zone 32 and their grid coordinates.
class Scratch {
public:
    Scratch()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/csconv-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            return;
        }
        m_dir = pattern;
        std::ofstream out(Path("positions.txt"));
        std::uint64_t state = 12345;
        auto next = [&state] {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<double>(state >> 11) / 9007199254740992.0;
        };
        char line[64];
        for (int i = 0; i < kPoints; ++i) {
            std::snprintf(line, sizeof(line), "%.9f %.9f\n", 6.0 + 6.0 * next(), 40.0 + 30.0 * next());
            out << line;
        }
        out.close();
        m_ready = Run(std::string(MAPDESK_BIN_DIR) + "/csconv -f %.4f EPSG32632", "positions.txt",
                      Path("grid.txt"))
            == 0;
    }
    ~Scratch()
    {
        if (!m_dir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_dir, ignored);
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    bool Ready() const { return m_ready; }
    std::string Path(const char* name) const { return m_dir + "/" + name; }

    int Run(const std::string& command, const char* input, const std::string& output) const
    {
        return std::system((command + " < '" + Path(input) + "' > '" + output + "'").c_str());
    }

private:
    std::string m_dir;
    bool m_ready = false;
};

const Scratch& TheScratch()
{
    static const Scratch scratch;
    return scratch;
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The two numbers of each line of two outputs: the largest difference (metres or degrees).
double LargestDifference(const std::string& a, const std::string& b)
{
    std::ifstream left(a), right(b);
    double largest = 0;
    std::string l, r;
    while (std::getline(left, l) && std::getline(right, r)) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::istringstream(l) >> x1 >> y1;
        std::istringstream(r) >> x2 >> y2;
        largest = std::max({largest, std::fabs(x1 - x2), std::fabs(y1 - y2)});
    }
    return largest;
}

void CsconvBesideProj(benchmark::State& state, const Conversion* c)
{
    const Scratch& scratch = TheScratch();
    if (!scratch.Ready()) {
        state.SkipWithError("no scratch folder or no csconv");
        return;
    }
    if (scratch.Run(OurCommand(*c, c->precise), c->input, scratch.Path("ours.txt")) != 0
        || scratch.Run(TheirCommand(*c, c->precise), c->input, scratch.Path("theirs.txt")) != 0) {
        state.SkipWithError("csconv or proj failed");
        return;
    }
    const double difference = LargestDifference(scratch.Path("ours.txt"), scratch.Path("theirs.txt"));
    const std::string ours = OurCommand(*c, c->format), theirs = TheirCommand(*c, c->format);
    double oursSeconds = 0, theirsSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scratch.Run(ours, c->input, "/dev/null");
        const auto middle = std::chrono::steady_clock::now();
        scratch.Run(theirs, c->input, "/dev/null");
        oursSeconds += Seconds(middle - start);
        theirsSeconds += Seconds(std::chrono::steady_clock::now() - middle);
    }
    const double points = static_cast<double>(state.iterations()) * kPoints;
    state.counters["csconv_points_per_second"] = points / oursSeconds;
    state.counters["proj_points_per_second"] = points / theirsSeconds;
    state.counters["speed_ratio"] = theirsSeconds / oursSeconds;
    state.counters["largest_difference"] = difference;
}

} // namespace

int main(int argc, char** argv)
{
    for (const Conversion& c : kConversions) {
        benchmark::RegisterBenchmark(
            (std::string("CsconvBesideProj/") + c.name).c_str(), CsconvBesideProj, &c)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
