// Start-up to the first painted main window: the program's own start (QApplication, the
// application object's start-up with its profile, temporary files, libraries and main frame)
// beside a bare QMainWindow program, both started the same way as a new process of this program
// and timed from the spawn until the child reports its window's first paint. Both run on empty
// private user folders.
#include "app/map_app.h"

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

extern char** environ;

namespace {

constexpr const char* kChildMapDesk = "--child-mapdesk";
constexpr const char* kChildBare = "--child-bare";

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

// Milliseconds from the spawn to the child's report of its first paint.
double TimeChild(const char* mode)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string self = g_self;
    char* arguments[] = {self.data(), const_cast<char*>(mode), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, arguments, environ) != 0)
        std::abort();
    close(pipeFds[1]);
    char buffer[16] = {};
    ssize_t got = read(pipeFds[0], buffer, sizeof buffer - 1);
    auto shown = std::chrono::steady_clock::now();
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (got <= 0 || std::strncmp(buffer, "shown", 5) != 0)
        std::abort();
    return std::chrono::duration<double, std::milli>(shown - start).count();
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], kChildMapDesk) == 0)
        return RunChild(argc, argv, true);
    if (argc > 1 && std::strcmp(argv[1], kChildBare) == 0)
        return RunChild(argc, argv, false);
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
