// Small helpers shared by the tests: fixture paths, scratch folders, running tools.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Path of a file under tests/fixtures.
std::filesystem::path Fixture(const std::string& relative);

// A fresh, empty folder for one test, removed when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Reads and writes whole files as bytes.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

// Runs a shell command; returns its exit status and fills out with its standard output.
int RunCommand(const std::string& command, std::string* out = nullptr);

// A program started on its own, its standard output and error into a file; killed (SIGKILL)
// when the object goes while it still runs.
class ChildProcess {
public:
    // variables ("NAME=value") replace or extend this process's environment.
    ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& variables = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    int Pid() const { return pid_; }
    // False once it has ended.
    bool Running();
    void Signal(int signal);
    // Waits for the end: the exit status, or -1 when a signal ended it.
    int Wait();
    // The signal that ended it, 0 when it exited.
    int EndingSignal() const { return endingSignal_; }
    std::string Output() const;

private:
    void Ended(int status);

    std::filesystem::path output_;
    int pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
    int endingSignal_ = 0;
};

// Debian's own interpreter, which has the Debian python3-* modules (olefile, shapely, fontTools)
// that tests use as oracles; a python3 earlier on PATH may lack them.
inline constexpr const char* kSystemPython = "/usr/bin/python3";

// True when an executable of that name is on PATH.
bool HaveProgram(const std::string& name);

// True when Debian's python3 (kSystemPython) imports the module.
bool HavePythonModule(const std::string& module);

// The file name of a picture a test leaves for people to look at, with the name of the locale the
// tests run under when it is not C ("data-link.png", "data-link.de_DE.png"), so that the runs
// under other locales keep their own.
std::filesystem::path PictureInLocale(const std::filesystem::path& picture);

// True when the system has the locale (e.g. "de_DE.UTF-8"; scripts/setup generates the ones the
// tests run under).
bool HaveLocale(const char* name);

// True where every oracle must be there (MAPDESK_REQUIRE_ORACLES=1, as scripts/test sets).
bool OraclesRequired();

// Numbers as the "C" locale prints and reads them, whatever locale the tests run under: for the
// input and arguments of tools and oracles and for reading what they print. ReadCNumber reads
// the number a text begins with (blanks first skipped), 0 when it begins with none.
std::string FormatInC(const char* format, ...) __attribute__((format(printf, 1, 2)));
double ReadCNumber(const std::string& text);

} // namespace testsupport

// Leaves a test whose independent oracle (a program, a python module, the fonts it compares
// with) is missing: a skip for a developer running single tests by hand, a failure where every
// oracle is required, so that a machine without one cannot pass unchecked.
#define REQUIRE_ORACLE(available, what)                                                                      \
    switch (0)                                                                                               \
    case 0:                                                                                                  \
    default:                                                                                                 \
        if (available) {                                                                                     \
        } else if (::testsupport::OraclesRequired())                                                         \
            FAIL() << (what) << " is missing (scripts/setup installs it)";                                   \
        else                                                                                                 \
            GTEST_SKIP() << (what) << " is missing (scripts/setup installs it)"
