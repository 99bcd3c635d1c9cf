/*
 * Gives the tests files, scratch folders, shell commands, child processes and number text that
 * does not depend on the current locale. The checks for programs and Python modules run a shell
 * command through RunCommand and look only at its exit code. ChildProcess sends a program's output
 * to a temporary file; Running and Wait both hand the exit status to Ended, which keeps it because
 * the system gives it out only once. FormatInC and ReadCNumber share one C locale per thread.
 */
#include "tests/main/test_support.h"

#include <QLocale>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <locale.h>
#include <random>
#include <stdexcept>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::filesystem::path Fixture(const std::string& relative)
{
    return std::filesystem::path(MAPDESK_FIXTURES) / relative;
}

ScratchDir::ScratchDir()
{
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "mapdesk-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy of
    // the pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        throw std::runtime_error("cannot create a scratch folder");
    path_ = name.data();
}

ScratchDir::~ScratchDir()
{
    // The overload with an error code does not throw when removal fails, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Returns the exit code, or -1 when the pipe cannot be opened or the command did not exit
// normally. Output is appended to what the string already holds; a null pointer discards it.
int RunCommand(const std::string& command, std::string* out)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (out)
            out->append(buffer, n);
    }
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildProcess::ChildProcess(
    const std::vector<std::string>& arguments, const std::vector<std::string>& variables)
{
    const std::string pattern = (std::filesystem::temp_directory_path() / "mapdesk-child-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return;
    output_ = name.data();
    std::vector<std::string> argumentTexts = arguments, environment = variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        // The prefix keeps its "=", so a given "LANG=fr" replaces an inherited "LANG=C" but not
        // "LANGUAGE=de".
        const std::string prefix = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : variables)
            replaced = replaced || given.rfind(prefix, 0) == 0;
        if (!replaced)
            environment.push_back(text);
    }
    // These pointers lead into the strings above, which must not change or move until the program
    // has been started. Both lists end with a null pointer.
    std::vector<char*> argv, envp;
    for (std::string& argument : argumentTexts)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error share one open file and its position, so neither
    // overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    pid_t pid = -1;
    // With no arguments, argv[0] is the closing null and nothing is started. pid_ is set only on
    // success.
    if (!argv.empty() && argv[0]
        && posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
}

ChildProcess::~ChildProcess()
{
    // The child is killed and waited for first, so it does not remain as a zombie or write to the
    // file removed below.
    if (Running()) {
        Signal(SIGKILL);
        Wait();
    }
    std::error_code ignored;
    if (!output_.empty())
        std::filesystem::remove(output_, ignored);
}

void ChildProcess::Ended(int status)
{
    ended_ = true;
    // A child ended by a signal has status -1 and its signal number; one that exited has its code
    // and signal 0.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    endingSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

bool ChildProcess::Running()
{
    if (ended_ || pid_ <= 0)
        return false;
    int status = 0;
    // WNOHANG returns at once, with 0 while the child runs. Once it has ended, this call also
    // collects it, so the status must be stored now.
    if (waitpid(pid_, &status, WNOHANG) != pid_)
        return true;
    Ended(status);
    return false;
}

void ChildProcess::Signal(int signal)
{
    // Once a child has been collected, its process number may go to another process, so nothing is
    // sent after that.
    if (Running())
        kill(pid_, signal);
}

int ChildProcess::Wait()
{
    if (!ended_ && pid_ > 0) {
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_)
            Ended(status);
    }
    return status_;
}

std::string ChildProcess::Output() const
{
    std::ifstream in(output_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool HaveProgram(const std::string& name)
{
    return RunCommand("command -v '" + name + "' >/dev/null 2>&1") == 0;
}

bool HavePythonModule(const std::string& module)
{
    return RunCommand(std::string(kSystemPython) + " -c 'import " + module + "' >/dev/null 2>&1") == 0;
}

bool OraclesRequired()
{
    const char* required = std::getenv("MAPDESK_REQUIRE_ORACLES");
    return required && std::string(required) == "1";
}

namespace {

locale_t CLocaleOfThread()
{
    // Made at the first use in each thread and kept for later calls.
    thread_local const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

} // namespace

std::filesystem::path PictureInLocale(const std::filesystem::path& picture)
{
    const QString locale = QLocale().name();
    if (locale == "C")
        return picture;
    std::filesystem::path named = picture;
    // In the locale de_DE, "map.png" becomes "map.de_DE.png" in the same folder.
    named.replace_filename(
        picture.stem().string() + "." + locale.toStdString() + picture.extension().string());
    return named;
}

bool HaveLocale(const char* name)
{
    const locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
    if (locale)
        freelocale(locale);
    return locale != nullptr;
}

std::string FormatInC(const char* format, ...)
{
    // uselocale changes this thread only, and the previous locale must be put back before
    // returning.
    const locale_t previous = uselocale(CLocaleOfThread());
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    // The measuring pass uses up its argument list, so the writing pass needs a copy of its own.
    va_copy(again, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, arguments);
    // The measured size leaves out the closing null: 42 printed with "%d" gives 2, and the second
    // pass may write 3 bytes. A failed or empty format gives an empty string.
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    va_end(arguments);
    uselocale(previous);
    return text;
}

double ReadCNumber(const std::string& text)
{
    // Reads the number at the start and ignores what follows; text without one gives 0.
    return strtod_l(text.c_str(), nullptr, CLocaleOfThread());
}

} // namespace testsupport
