// Reading query result sets: 100 000 rows of 6 columns (an integer key, two texts, two doubles,
// an integer), rows per second, beside python3's sqlite3 fetching the same rows from the
// database the result sets were made from, in the same run. A result set counts its rows in
// 16 bits, so the rows come as two result sets of 50 000, as the data server writes them.
// The peer times its own fetches (the interpreter's start is not counted).
#include "datasource/protocol/query_result_set.h"
#include "datasource/protocol/request_base.h"
#include "datasource/protocol/request_scrambler.h"
#include "datasource/protocol/request_text.h"
#include "tests/mapmodel/fake_services.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 100000;
constexpr int kRowsPerSet = 50000;

const char* kMakeDatabase = R"(
import random, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute('CREATE TABLE bench (id INTEGER, name VARCHAR(40), country CHAR(2), longitude DOUBLE, '
           'latitude DOUBLE, population INTEGER)')
r = random.Random(22)
rows = [(i, 'Place %d %s' % (i, 'x' * r.randrange(20)), 'C%d' % r.randrange(10), r.uniform(-180, 180),
         r.uniform(-90, 90), r.randrange(10000000)) for i in range(1, int(sys.argv[2]) + 1)]
db.executemany('INSERT INTO bench VALUES (?, ?, ?, ?, ?, ?)', rows)
db.commit()
)";

const char* kFetch = R"(
import sqlite3, sys, time
db = sqlite3.connect('file:%s?mode=ro' % sys.argv[1], uri=True)
start = time.perf_counter()
rows = db.execute('SELECT * FROM bench').fetchall()
elapsed = time.perf_counter() - start
if len(rows) != int(sys.argv[2]):
    sys.exit(1)
print(elapsed)
)";

std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string Run(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    if (pclose(pipe) != 0)
        throw std::runtime_error("failed: " + command);
    return out;
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Python(const fs::path& script, const std::vector<std::string>& arguments)
{
    std::string command = "/usr/bin/python3 " + Quoted(script.string());
    for (const std::string& argument : arguments)
        command += " " + Quoted(argument);
    return Run(command);
}

// The database, its two result sets written by the data server, and the peer's script.
struct Fixture {
    fs::path folder;
    fs::path database;
    fs::path fetchScript;
    std::vector<std::string> replies;

    Fixture()
    {
        char pattern[] = "/tmp/mapdesk-bench-result-set-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("no scratch folder");
        folder = pattern;
        database = folder / "bench.sqlite";
        WriteText(folder / "make.py", kMakeDatabase);
        Python(folder / "make.py", {database.string(), std::to_string(kRows)});
        WriteText(folder / "fetch.py", kFetch);
        fetchScript = folder / "fetch.py";
        WriteText(folder / "server.ini", "[accounts]\nbench = bench\n[sources]\nbench = bench.sqlite\n");
        const fs::path protocol = fs::path(MAPDESK_SOURCE_DIR) / "tools" / "dataserver" / "protocol.py";
        for (int first = 1; first <= kRows; first += kRowsPerSet) {
            const std::string statement = "SELECT * FROM bench WHERE id BETWEEN " + std::to_string(first)
                + " AND " + std::to_string(first + kRowsPerSet - 1) + " ORDER BY id";
            std::string body = ScrambleRequestText(
                *DataRequestText(DataRequestKind::kQuery, {"1.0.0", "bench", "bench", "bench", statement}));
            CRequestBase().EncodeParameter(body);
            const fs::path bodyFile = folder / ("body" + std::to_string(first));
            const std::string reply = (folder / ("reply" + std::to_string(first))).string();
            WriteText(bodyFile, body);
            if (Python(protocol, {"reply", (folder / "server.ini").string(), bodyFile.string(), reply})
                != "binary\n")
                throw std::runtime_error("the data server sent no result set");
            replies.push_back(reply);
        }
    }
    ~Fixture()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

double g_readerRowsPerSecond = 0;
double g_pythonRowsPerSecond = 0;

void BM_ReadResultSet(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    fakes::FakeHost host(fixture.folder);
    std::int64_t rows = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const std::string& reply : fixture.replies) {
            CQueryResultSet set;
            if (!set.Open(reply)) {
                state.SkipWithError("the result set does not open");
                return;
            }
            std::string name, country;
            double id = 0, longitude = 0, latitude = 0, population = 0;
            while (set.MoveNext() && set.GetValueDouble(id)) {
                set.GetValueText(name);
                set.GetValueText(country);
                set.GetValueDouble(longitude);
                set.GetValueDouble(latitude);
                set.GetValueDouble(population);
                ++rows;
            }
            benchmark::DoNotOptimize(population);
        }
        for (const std::string& created : host.tempFiles.created)
            fs::remove(created);
        host.tempFiles.created.clear();
    }
    if (rows != kRows * static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("rows are missing");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    g_readerRowsPerSecond = seconds > 0 ? double(rows) / seconds : 0;
}
BENCHMARK(BM_ReadResultSet)->Unit(benchmark::kMillisecond);

void BM_PythonSqliteFetch(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    double seconds = 0;
    for (auto _ : state) {
        const double elapsed
            = std::stod(Python(fixture.fetchScript, {fixture.database.string(), std::to_string(kRows)}));
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["rows/s"]
        = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
    g_pythonRowsPerSecond = seconds > 0 ? double(kRows) * double(state.iterations()) / seconds : 0;
}
BENCHMARK(BM_PythonSqliteFetch)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_pythonRowsPerSecond > 0 && g_readerRowsPerSecond > 0)
        std::printf("result set reader: %.0f rows/s; python3 sqlite3 fetchall: %.0f rows/s; ratio %.2f\n",
            g_readerRowsPerSecond, g_pythonRowsPerSecond, g_readerRowsPerSecond / g_pythonRowsPerSecond);
    return 0;
}
