// Download speed (MB/s) of a 200 MB reply over loopback from the reference data server: the
// program's transaction into a local file, beside the curl program fetching the same body into
// a file in the same run; the ratio of the two is printed at the end (goal: at least 0.9).
#include "datasource/http_request.h"
#include "datasource/services/transfer_host.h"
#include "platform/net/internet_session.h"
#include "tests/datasource/data_server.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

constexpr std::size_t kBodyBytes = 200u << 20;

// The application while downloading: nothing shown, never cancelled.
class QuietHost : public ITransferHost {
public:
    void SetBusy(bool) override { }
    void SetStatusText(const std::string&) override { }
    void SetProgress(int, const std::string&) override { }
    bool IsCancelRequested() override { return false; }
    void PumpMessages() override { }
    bool CreateTempFile(std::string&) override { return false; }
    bool RenameAndRegister(const std::string&, std::string&) override { return false; }
    int RunCredentialsDialog(CredentialsDialogFields&) override { return 2; }
};

testsupport::CDataServer& Server()
{
    static testsupport::CDataServer server;
    return server;
}

std::string Url()
{
    return Server().Url("/large/" + std::to_string(kBodyBytes));
}

std::string Scratch()
{
    static const std::string file = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "download-XXXXXX").string();
        close(mkstemp(pattern.data()));
        return pattern;
    }();
    return file;
}

// Bytes and seconds of every download, by who made it.
std::map<std::string, std::pair<double, double>>& Totals()
{
    static std::map<std::string, std::pair<double, double>> totals;
    return totals;
}

void Record(benchmark::State& state, const char* name, double seconds)
{
    state.SetIterationTime(seconds);
    Totals()[name].first += double(kBodyBytes);
    Totals()[name].second += seconds;
}

double MegabytesPerSecond(const char* name)
{
    const auto& [bytes, seconds] = Totals()[name];
    return seconds > 0 ? bytes / seconds / 1e6 : 0;
}

void BM_HttpRequestDownload(benchmark::State& state)
{
    QuietHost host;
    ScopedTransferHost installed(host);
    OpenInternetSession("MapDesk benchmark");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CHttpRequest request;
        if (request.Execute(Url(), Scratch(), {}, {}, kTransferPlain) != kTransferData
            || std::filesystem::file_size(Scratch()) != kBodyBytes)
            state.SkipWithError("the transfer failed");
        Record(state, "program",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    CloseInternetSession();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBodyBytes));
}

void BM_CurlProgramDownload(benchmark::State& state)
{
    const std::string command = "curl --silent --fail --noproxy '*' -o '" + Scratch() + "' '" + Url() + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0 || std::filesystem::file_size(Scratch()) != kBodyBytes)
            state.SkipWithError("curl failed");
        Record(
            state, "curl", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBodyBytes));
}

// Taken in turns so that both see the same state of the machine.
BENCHMARK(BM_CurlProgramDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HttpRequestDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CurlProgramDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HttpRequestDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double program = MegabytesPerSecond("program"), curl = MegabytesPerSecond("curl");
    if (program > 0 && curl > 0)
        std::printf(
            "download of %zu MiB over loopback: program %.0f MB/s, curl program %.0f MB/s, ratio %.2f "
            "(goal >= 0.9)\n",
            kBodyBytes >> 20, program, curl, program / curl);
    std::error_code ignored;
    std::filesystem::remove(Scratch(), ignored);
    return 0;
}
