// Command line of csconv.
#pragma once

#include <optional>
#include <string>

struct CsconvOptions {
    enum class Mode { convert, listSystems, listProjections };
    Mode mode = Mode::convert;
    bool inverse = false;
    std::string key; // dictionary key, or the -p settings text
    bool direct = false; // key holds -p settings
    std::string directory; // dictionary directory; empty: the data folder beside the program
    std::string format; // printf format of one output number; empty: by direction
};

// Parses argv; none (and a message in error) when the command line is wrong.
std::optional<CsconvOptions> ParseCsconvOptions(int argc, char** argv, std::string& error);

const char* CsconvUsage();
