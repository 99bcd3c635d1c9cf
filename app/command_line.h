// The program's command line: --help, --version, --register, and at most one location (a map
// file, another file or an http/https address).
#pragma once

#include <QStringList>

#include <optional>
#include <string>

struct CommandLine {
    bool help = false;
    bool version = false;
    bool registerDesktop = false;
    bool automation = false; // started by another program: open nothing
    std::optional<std::string> location;
    std::string error; // empty when the line was understood
    std::string helpText;
    std::string versionText;
};

// arguments[0] is the program. A relative file path that exists becomes absolute, so that the
// history and the title name the file wherever the program runs next.
CommandLine ParseCommandLine(const QStringList& arguments);
