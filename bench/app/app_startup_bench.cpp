// Start-up to the first painted main window: the program's own start (QApplication, the
// application object's start-up with its profile, temporary files, libraries and main frame)
// beside a bare QMainWindow program, both started the same way as a new process of this program
// and timed from the spawn until the child reports its window's first paint. Both run on empty
// private user folders. And the program started with the sample map, timed until its map view
// has ended its first drawing pass (the map's first pixels in the window), beside maprender's
// whole process drawing the same map at the view's size.
#include "app/map_app.h"
#include "app/view/map_view.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kChildMapDesk = "--child-mapdesk";
constexpr const char* kChildBare = "--child-bare";
constexpr const char* kChildWithMap = "--child-with-map";
const std::string kSampleMap = std::string(MAPDESK_DATA_DIR) + "/sample.mdmap";

// Tells the parent at the window's first paint, then quits.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool reported_ = false;
};

// Tells the parent, with the view's size, when the first map view has ended its first pass.
void ReportTheFirstPass(QMainWindow& frame)
{
    auto* poll = new QTimer(&frame);
    QObject::connect(poll, &QTimer::timeout, [&frame, poll] {
        auto* view = frame.findChild<CMapView*>();
        if (!view || view->GetPassCount() < 1 || view->IsDrawing())
            return;
        poll->stop();
        std::printf("shown %d %d\n", view->width(), view->height());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    poll->start(1);
}

int RunChildWithMap(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName("MapDesk");
    QApplication::setApplicationName("MapDesk");
    QTimer::singleShot(20000, qApp, [] { std::exit(3); });
    CMapApp app;
    AppStartOptions options;
    options.location = kSampleMap;
    if (!app.InitInstance(options))
        return 2;
    ReportTheFirstPass(*app.GetMainFrame());
    int code = QApplication::exec();
    app.ExitInstance();
    return code;
}

int RunChild(int argc, char** argv, bool mapdesk)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName("MapDesk");
    QApplication::setApplicationName("MapDesk");
    FirstPaint watcher;
    QTimer::singleShot(20000, qApp, [] { std::exit(3); });
    if (!mapdesk) {
        QMainWindow window;
        window.resize(500, 500);
        window.installEventFilter(&watcher);
        window.show();
        return QApplication::exec();
    }
    CMapApp app;
    AppStartOptions options;
    if (!app.InitInstance(options))
        return 2;
    app.GetMainFrame()->installEventFilter(&watcher);
    int code = QApplication::exec();
    app.ExitInstance();
    return code;
}

std::string g_self;

// Milliseconds from the spawn of the program with the arguments to its exit, or, when it reports
// on its standard output first, to the report (written into report when given).
double TimeProcess(std::vector<std::string> arguments, std::string* report)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, arguments[0].c_str(), &actions, nullptr, argv.data(), environ) != 0)
        std::abort();
    close(pipeFds[1]);
    char buffer[64] = {};
    ssize_t got = read(pipeFds[0], buffer, sizeof buffer - 1);
    auto shown = std::chrono::steady_clock::now();
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!report)
        shown = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (report) {
        if (got <= 0 || std::strncmp(buffer, "shown", 5) != 0)
            std::abort();
        *report = buffer;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::abort();
    }
    return std::chrono::duration<double, std::milli>(shown - start).count();
}

// Milliseconds from the spawn to the child's report of its first paint.
double TimeChild(const char* mode, std::string* report = nullptr)
{
    std::string ignored;
    return TimeProcess({g_self, mode}, report ? report : &ignored);
}

void BM_StartToFirstShownWindow(benchmark::State& state)
{
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        ours += TimeChild(kChildMapDesk);
        peer += TimeChild(kChildBare);
    }
    const double n = double(state.iterations());
    state.counters["mapdesk_ms"] = ours / n;
    state.counters["bare_qmainwindow_ms"] = peer / n;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_StartToFirstShownWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

// maprender draws at the size of the program's map view, which the first run reports.
void BM_StartWithAMapToItsFirstPixels(benchmark::State& state)
{
    std::string report;
    TimeChild(kChildWithMap, &report);
    int width = 0, height = 0;
    if (std::sscanf(report.c_str(), "shown %d %d", &width, &height) != 2)
        std::abort();
    const std::string maprender = (std::filesystem::path(g_self).parent_path() / "maprender").string();
    const std::string png
        = (std::filesystem::temp_directory_path() / "mapdesk-bench-first-pixels.png").string();
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        ours += TimeChild(kChildWithMap);
        peer += TimeProcess(
            {maprender, kSampleMap, png, std::to_string(width), std::to_string(height)}, nullptr);
    }
    std::filesystem::remove(png);
    const double n = double(state.iterations());
    state.counters["mapdesk_ms"] = ours / n;
    state.counters["maprender_process_ms"] = peer / n;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
    state.counters["view_pixels"] = double(width) * height;
}
BENCHMARK(BM_StartWithAMapToItsFirstPixels)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], kChildMapDesk) == 0)
        return RunChild(argc, argv, true);
    if (argc > 1 && std::strcmp(argv[1], kChildBare) == 0)
        return RunChild(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], kChildWithMap) == 0)
        return RunChildWithMap(argc, argv);
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    // Empty private user folders for the children.
    std::string base = (std::filesystem::temp_directory_path() / "mapdesk-bench-app-XXXXXX").string();
    if (!mkdtemp(base.data()))
        return 1;
    for (const char* name : {"config", "cache", "data", "runtime"})
        std::filesystem::create_directories(std::filesystem::path(base) / name);
    std::filesystem::permissions(std::filesystem::path(base) / "runtime", std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (base + "/runtime").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(base);
    return 0;
}
